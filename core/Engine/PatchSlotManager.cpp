#include "Engine/PatchSlotManager.h"

namespace Corvane
{
PatchSlotManager::PatchSlotManager (std::int32_t maxPatchesPerPerformance)
    : SlotAllocator (maxPatchesPerPerformance), records (static_cast<std::size_t> (numSlots))
{
}

void PatchSlotManager::setSlotRecord (std::int32_t index, std::int32_t id, std::uint64_t reference, std::uint8_t owner1,
                                      std::uint8_t owner2) noexcept
{
    if (index < 0 || index >= static_cast<std::int32_t> (records.size()))
        return;
    records[static_cast<std::size_t> (index)] = { owner1, owner2, id, reference };
}

void PatchSlotManager::clearSlotRecord (std::int32_t index) noexcept
{
    if (index < 0 || index >= static_cast<std::int32_t> (records.size()))
        return;
    auto& record = records[static_cast<std::size_t> (index)];
    record.owner1 = 255;
    record.id = 0;
    record.reference = 0;
}
} // namespace Corvane
