#pragma once

#include "Sequencing/WaveSequencerSubRateParams.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Corvane
{
class MidiSyncManager;
class VeskWaveSequencer;

/** The engine-side states of running wave sequences: one block per voice made up front, handed
    out per performance slot (0 or 1) and taken back, so that note rate never allocates. It also
    finds the block a new voice can join, passes tempo changes on to the running blocks' owners
    and measures how far a shared sequence is from the next multiple of a beat count.

    Every operation runs on the engine thread; there is no lock. */
class WaveSequencerStatePool
{
public:
    /** The blocks made at a time once the free list runs dry. */
    static constexpr std::int32_t growth = 16;

    /** One free block per voice of the synthesis limits; `sync` gives the slots' positions and
        `periodCount` the engine period counter that stamps the blocks. */
    WaveSequencerStatePool (const MidiSyncManager& sync, std::function<std::int32_t()> periodCount);
    /** Deletes every block. */
    ~WaveSequencerStatePool();

    WaveSequencerStatePool (const WaveSequencerStatePool&) = delete;
    WaveSequencerStatePool& operator= (const WaveSequencerStatePool&) = delete;

    /** The last free block (16 more are made first when none is), reset, unlinked, stamped and
        appended to the slot's active list. */
    WaveSequencerSubRateParams& acquire (std::int32_t slot);
    /** As above, run by `owner`, with the block's output values cleared. */
    WaveSequencerSubRateParams& acquire (std::int32_t slot, VeskWaveSequencer* owner);
    /** Unlinks the block from its voices (clearing their back pointers) and frees it. */
    void releaseFromVoice (std::int32_t slot, WaveSequencerSubRateParams& block);
    /** Frees the block; its links stay as they are. */
    void release (std::int32_t slot, WaveSequencerSubRateParams& block);

    /** Tells the owner of every running block of the slot that the tempo changed. */
    void notifyTempoChanged (std::int32_t slot);
    /** The slot's first block of `owner`; else the oldest running shared block (owner with "Sync
        All Notes" and mode 1); else null. */
    WaveSequencerSubRateParams* findForOwner (std::int32_t slot, const VeskWaveSequencer* owner) const;
    /** The first (or, `fromEnd`, the last) running block of the record's slot that is linked to
        the record; its owner fills `out` from it. False when there is none. */
    bool findRunningForVoice (const WaveSequencerSubRateParams::VoiceLink& record, WaveSequencerSubRateParams& out, bool fromEnd) const;
    /** The clocks from the first (or last) running block's position in the slot to its next
        multiple of `beats`, in (-0.3 x beats, 0.7 x beats]; false, and 0, without such a block. */
    bool getDistanceToNextBeatMultiple (std::int32_t beats, std::int32_t slot, double& distance, bool fromEnd) const;

    /** Every block made so far. */
    std::int32_t getNumBlocks() const noexcept { return static_cast<std::int32_t> (all.size()); }
    /** The free blocks. */
    std::int32_t getNumFree() const noexcept { return static_cast<std::int32_t> (free.size()); }
    /** The slot's active blocks in the order they were taken. */
    const std::vector<WaveSequencerSubRateParams*>& getActive (std::int32_t slot) const noexcept { return active[slotIndex (slot)]; }

    /** The clocks to the next multiple of `beats` from position `x` (clocks): a - (x mod a), moved
        down by a when above 0.7 x a. */
    static double distanceToNextMultiple (std::int64_t position, std::int32_t beats) noexcept;

private:
    static std::size_t slotIndex (std::int32_t slot) noexcept { return slot == 1 ? 1u : 0u; }
    void makeBlocks (std::int32_t count);
    void putBack (std::int32_t slot, WaveSequencerSubRateParams& block);

    const MidiSyncManager& sync;
    std::function<std::int32_t()> periodCount;
    std::vector<std::unique_ptr<WaveSequencerSubRateParams>> all;
    std::vector<WaveSequencerSubRateParams*> free;
    std::array<std::vector<WaveSequencerSubRateParams*>, 2> active;
};
} // namespace Corvane
