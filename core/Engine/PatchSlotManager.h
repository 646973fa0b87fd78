#pragma once

#include "Engine/PatchSlotProcessingState.h"
#include "Mixer/MixerChannelRequest.h"
#include "Mixer/SlotAllocator.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class VoiceModelManager;

/** Who holds a patch slot and what its processing reads. */
struct PatchSlotRecord
{
    /** The patch's performance in the sound-transition manager (255 when free). */
    std::uint8_t performanceIndex = 255;
    /** The patch's track entry in the engine's track table (255 when free). */
    std::uint8_t trackIndex = 255;
    /** The model index of the patch (0 when free). */
    std::int32_t modelIndex = 0;
    /** The model's state of the slot, or null. */
    void* modelState = nullptr;
    /** The sub-rate tick the slot was last updated in. */
    std::uint32_t tickStamp = 0;
    /** The synthesis thread that runs the patch before its voices; -1 before any. It stays when
        the slot is given back, as the slot's last thread. Read without a lock by the meters. */
    std::atomic<std::int32_t> synthesisThread { -1 };
    /** The synthesis thread that processes the slot after the voices; -1 before any. */
    std::atomic<std::int32_t> processingThread { -1 };
};

/** The patch slots of the two performances that may sound at once: which are taken, the record
    of the patch that holds each, and each slot's processing state. Take and give-back run under
    the resource-accounting mutex. It also keeps, for the gate of slot processing, two flags per
    sounding performance (set by the sound-transition manager) and per track entry: a live sound's
    mixer slot, set while the sound holds it. */
class PatchSlotManager : public SlotAllocator<320, -1>
{
public:
    /** Track entries the gate knows: one per mixer slot. */
    static constexpr std::int32_t numTrackEntries = MixerSlotTable::maxChannels;

    /** Slots for two performances of `maxPatchesPerPerformance` patches each (320 when 0 or too many). */
    explicit PatchSlotManager (std::int32_t maxPatchesPerPerformance);

    /** Fills the record of a slot with the model, its state and the owners; ignored outside the records. */
    void fillSlotRecord (std::int32_t index, std::int32_t modelIndex, void* modelState, std::uint8_t performanceIndex,
                         std::uint8_t trackIndex) noexcept;
    /** Clears the record of a slot; ignored for an index outside the records (-1 among them). */
    void clearSlotRecord (std::int32_t index) noexcept;
    /** The record of a slot below `numSlots`. */
    PatchSlotRecord& getSlotRecord (std::int32_t index) noexcept { return records[static_cast<std::size_t> (index)]; }
    /** The record of a slot below `numSlots`. */
    const PatchSlotRecord& getSlotRecord (std::int32_t index) const noexcept { return records[static_cast<std::size_t> (index)]; }
    /** The processing state of a slot below `numSlots`. */
    PatchSlotProcessingState& getProcessingState (std::int32_t index) noexcept { return states[static_cast<std::size_t> (index)]; }
    /** Gives every slot's processing state a buffer for the registry's largest processor. */
    void allocateProcessingBuffers (const VoiceModelManager& registry);

    /** Sets the two gate flags of a sounding performance (0 or 1). */
    void setPerformanceFlags (std::int32_t performance, bool first, bool second) noexcept;
    /** Sets the two gate flags of a track entry. */
    void setTrackFlags (std::int32_t track, bool first, bool second) noexcept;
    /** True when the record's performance and track entries have their first flag set and their
        second clear. */
    bool isGateOpen (const PatchSlotRecord& record) const noexcept;

    /** Whether a slot is taken; reads the slot table under the resource-accounting mutex, for
        readers off the engine thread. */
    bool isSlotInUse (std::int32_t index) const;

    /** Activations counted but not served yet. */
    std::int32_t pendingActivations = 0;

private:
    struct Flags
    {
        std::atomic<bool> first { false };
        std::atomic<bool> second { false };
    };

    std::vector<PatchSlotRecord> records;
    std::unique_ptr<PatchSlotProcessingState[]> states;
    std::array<Flags, 2> performanceFlags;
    std::array<Flags, numTrackEntries> trackFlags;
};
} // namespace Corvane
