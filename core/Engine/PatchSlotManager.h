#pragma once

#include "Mixer/SlotAllocator.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
/** The patch slots of the two performances that may sound at once: which are taken, and for each
    the record of the patch that holds it. Take and give-back run under the resource-accounting mutex.
    Stand-in: the patch engine completes it with the per-slot engine states and their initialisation. */
class PatchSlotManager : public SlotAllocator<320, -1>
{
public:
    /** Who holds a slot: two owner bytes (255 when free), an id and a reference (0 when free). */
    struct SlotRecord
    {
        /** First owner byte. */
        std::uint8_t owner1 = 255;
        /** Second owner byte. */
        std::uint8_t owner2 = 255;
        /** The holder's id. */
        std::int32_t id = 0;
        /** A reference the holder computes. */
        std::uint64_t reference = 0;
    };

    /** Slots for two performances of `maxPatchesPerPerformance` patches each (320 when 0 or too many). */
    explicit PatchSlotManager (std::int32_t maxPatchesPerPerformance);

    /** Fills the record of a slot; ignored for an index outside the records. */
    void setSlotRecord (std::int32_t index, std::int32_t id, std::uint64_t reference, std::uint8_t owner1, std::uint8_t owner2) noexcept;
    /** Clears the record of a slot; ignored for an index outside the records (-1 among them). */
    void clearSlotRecord (std::int32_t index) noexcept;
    /** The record of a slot below `numSlots`. */
    const SlotRecord& getSlotRecord (std::int32_t index) const noexcept { return records[static_cast<std::size_t> (index)]; }

private:
    std::vector<SlotRecord> records;
};
} // namespace Corvane
