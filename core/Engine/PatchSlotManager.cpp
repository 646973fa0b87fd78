/*
 * Keeps the records, processing states and gate flags of the patch slots, while the base class
 * tracks which slots are taken. A slot's record names its performance and track entry, and
 * isGateOpen uses these two indices to find the flags that decide whether the slot is processed.
 * The flags are atomics, so the gate is read without a lock, whereas asking whether a slot is
 * taken needs the resource-accounting mutex.
 */
#include "Engine/PatchSlotManager.h"

#include "Catalogue/ResourceAccountingMutex.h"

#include <mutex>

namespace Corvane
{
// The base is constructed first, so numSlots is set before it sizes both arrays. Records hold
// atomics and can't be moved, so the vector has to get its full size here.
PatchSlotManager::PatchSlotManager (std::int32_t maxPatchesPerPerformance)
    : SlotAllocator (maxPatchesPerPerformance), records (static_cast<std::size_t> (numSlots)),
      states (std::make_unique<PatchSlotProcessingState[]> (static_cast<std::size_t> (numSlots)))
{
}

void PatchSlotManager::fillSlotRecord (std::int32_t index, std::int32_t modelIndex, void* modelState, std::uint8_t performanceIndex,
                                       std::uint8_t trackIndex) noexcept
{
    if (index < 0 || index >= static_cast<std::int32_t> (records.size()))
        return;
    auto& record = records[static_cast<std::size_t> (index)];
    record.performanceIndex = performanceIndex;
    record.trackIndex = trackIndex;
    record.modelIndex = modelIndex;
    record.modelState = modelState;
}

void PatchSlotManager::clearSlotRecord (std::int32_t index) noexcept
{
    if (index < 0 || index >= static_cast<std::int32_t> (records.size()))
        return;
    auto& record = records[static_cast<std::size_t> (index)];
    // 255 lies beyond the two performance entries, so this value alone closes the gate for the
    // slot.
    record.performanceIndex = 255;
    record.modelIndex = 0;
    record.modelState = nullptr;
}

bool PatchSlotManager::isSlotInUse (std::int32_t index) const
{
    std::lock_guard lock (resourceAccountingMutex());
    return isTaken (index);
}

void PatchSlotManager::allocateProcessingBuffers (const VoiceModelManager& registry)
{
    // A state that already has a buffer keeps it, so a repeated call does not replace buffers in
    // use.
    for (std::int32_t i = 0; i < numSlots; ++i)
        states[static_cast<std::size_t> (i)].allocateBuffer (registry);
}

void PatchSlotManager::setPerformanceFlags (std::int32_t performance, bool first, bool second) noexcept
{
    if (performance < 0 || performance >= static_cast<std::int32_t> (performanceFlags.size()))
        return;
    performanceFlags[static_cast<std::size_t> (performance)].first.store (first);
    performanceFlags[static_cast<std::size_t> (performance)].second.store (second);
}

void PatchSlotManager::setTrackFlags (std::int32_t track, bool first, bool second) noexcept
{
    if (track < 0 || track >= numTrackEntries)
        return;
    trackFlags[static_cast<std::size_t> (track)].first.store (first);
    trackFlags[static_cast<std::size_t> (track)].second.store (second);
}

bool PatchSlotManager::isGateOpen (const PatchSlotRecord& record) const noexcept
{
    // Checked before the arrays are indexed; a free record with performance 255 ends here.
    if (record.performanceIndex >= performanceFlags.size() || record.trackIndex >= trackFlags.size())
        return false;
    const auto& performance = performanceFlags[record.performanceIndex];
    const auto& track = trackFlags[record.trackIndex];
    return performance.first.load() && ! performance.second.load() && track.first.load() && ! track.second.load();
}
} // namespace Corvane
