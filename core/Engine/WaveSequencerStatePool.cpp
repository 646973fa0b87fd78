/*
 * Keeps ownership and use of the blocks apart: `all` owns them for the pool's lifetime, while
 * `free` and one `active` list per slot hold plain pointers. Taking a block moves it from `free`
 * to the end of a slot's list, and both release methods move it back through putBack. The searches
 * walk a slot's list, so its order decides which block counts as first or last. A block must be
 * released under the slot it was taken for, because only that list is searched for it.
 */
#include "Engine/WaveSequencerStatePool.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "MIDI/MidiSyncManager.h"
#include "Sequencing/VeskWaveSequencer.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
WaveSequencerStatePool::WaveSequencerStatePool (const MidiSyncManager& syncManager, std::function<std::int32_t()> counter)
    : sync (syncManager), periodCount (std::move (counter))
{
    // A negative limit counts as 0; the pool then starts empty and makes its first blocks on
    // demand.
    const auto voices = std::max (SynthLimits::getMaxNumVoices(), 0);
    all.reserve (static_cast<std::size_t> (voices));
    free.reserve (static_cast<std::size_t> (voices));
    // Either slot may hold all the initial blocks at once, so each list gets room for the full
    // number and does not reallocate before the pool has grown.
    for (auto& list : active)
        list.reserve (static_cast<std::size_t> (voices));
    makeBlocks (voices);
}

WaveSequencerStatePool::~WaveSequencerStatePool()
{
    for (auto& list : active)
        list.clear();
    free.clear();
    all.clear();
}

void WaveSequencerStatePool::makeBlocks (std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Each block has its own heap allocation, so growth of `all` moves the owning pointers but
        // keeps the addresses handed out earlier valid.
        all.push_back (std::make_unique<WaveSequencerSubRateParams>());
        free.push_back (all.back().get());
    }
}

WaveSequencerSubRateParams& WaveSequencerStatePool::acquire (std::int32_t slot)
{
    if (free.empty())
        makeBlocks (growth);

    auto& block = *free.back();
    free.pop_back();
    // The fields below are written after the reset, so their values stand regardless of what the
    // reset does to them.
    block.reset (&sync);
    block.state = WaveSequencerSubRateParams::idle;
    block.owner = nullptr;
    block.voiceLinks[0] = block.voiceLinks[1] = nullptr;
    block.linkValues[0] = block.linkValues[1] = 0;
    // Without a counter the stamps are all 0, and findForOwner then decides between shared blocks
    // by list order.
    block.stamp = periodCount ? periodCount() : 0;
    active[slotIndex (slot)].push_back (&block);
    return block;
}

WaveSequencerSubRateParams& WaveSequencerStatePool::acquire (std::int32_t slot, VeskWaveSequencer* owner)
{
    auto& block = acquire (slot);
    block.owner = owner;
    // The values a previous run left must not show through the new owner's first tick.
    block.shared = false;
    block.activeLanes = {};
    block.outputs = {};
    block.triggeredLanes = {};
    block.lastTriggerValue = {};
    block.lastGateFlags = {};
    return block;
}

void WaveSequencerStatePool::putBack (std::int32_t slot, WaveSequencerSubRateParams& block)
{
    block.state = WaveSequencerSubRateParams::idle;
    auto& list = active[slotIndex (slot)];
    // Erasing in place keeps the order of the remaining blocks, which the first and last searches
    // depend on.
    if (auto found = std::find (list.begin(), list.end(), &block); found != list.end())
        list.erase (found);
    free.push_back (&block);
}

void WaveSequencerStatePool::releaseFromVoice (std::int32_t slot, WaveSequencerSubRateParams& block)
{
    for (auto*& link : block.voiceLinks)
    {
        // A link may already point at another block, so its back pointer is cleared only while it
        // still names this one.
        if (link != nullptr && link->block == &block)
            link->block = nullptr;
        link = nullptr;
    }
    block.linkValues[0] = block.linkValues[1] = 0;
    putBack (slot, block);
}

void WaveSequencerStatePool::release (std::int32_t slot, WaveSequencerSubRateParams& block)
{
    putBack (slot, block);
}

void WaveSequencerStatePool::notifyTempoChanged (std::int32_t slot)
{
    // An owner must not take or release blocks of this slot from within tempoChanged, because this
    // loop is walking the list.
    for (auto* block : active[slotIndex (slot)])
        if (block->owner != nullptr && block->state == WaveSequencerSubRateParams::running)
            block->owner->tempoChanged (*block);
}

WaveSequencerSubRateParams* WaveSequencerStatePool::findForOwner (std::int32_t slot, const VeskWaveSequencer* owner) const
{
    const auto& list = active[slotIndex (slot)];
    for (auto* block : list)
        if (block->owner == owner)
            return block;

    // Reached only when the owner has no block in the slot. A stamp of 2147483647 counts as older
    // than the following -2147483648, because their difference wraps to -1; of equal stamps, the
    // block taken first stays.
    WaveSequencerSubRateParams* oldest = nullptr;
    for (auto* block : list)
    {
        auto* other = block->owner;
        if (other == nullptr || ! other->isSyncAllNotes() || other->getModeValue() != 1)
            continue;
        // Stamps are period counts: compared by signed difference, so that wrapping keeps the order.
        if (oldest == nullptr || static_cast<std::int32_t> (static_cast<std::uint32_t> (block->stamp) - static_cast<std::uint32_t> (oldest->stamp)) < 0)
            oldest = block;
    }
    return oldest;
}

bool WaveSequencerStatePool::findRunningForVoice (const WaveSequencerSubRateParams::VoiceLink& record, WaveSequencerSubRateParams& out,
                                                  bool fromEnd) const
{
    const auto& list = active[slotIndex (record.slot)];
    // The record is reduced to the value a block stores for each of its two links, so matching
    // needs no access to the links themselves.
    const auto value = WaveSequencerSubRateParams::linkValueOf (record);
    auto matches = [value] (const WaveSequencerSubRateParams* block)
    {
        return block->state == WaveSequencerSubRateParams::running && (block->linkValues[0] == value || block->linkValues[1] == value);
    };

    const WaveSequencerSubRateParams* found = nullptr;
    if (fromEnd)
    {
        if (auto at = std::find_if (list.rbegin(), list.rend(), matches); at != list.rend())
            found = *at;
    }
    else if (auto at = std::find_if (list.begin(), list.end(), matches); at != list.end())
    {
        found = *at;
    }

    if (found == nullptr)
        return false;
    // A match without an owner still answers true, with `out` left untouched.
    if (found->owner != nullptr)
        found->owner->fillFromRunningBlock (*found, out);
    return true;
}

double WaveSequencerStatePool::distanceToNextMultiple (std::int64_t position, std::int32_t beats) noexcept
{
    // The position is 32.32 fixed point and `beats` must not be 0. The shift rounds down, so -0.5
    // splits into whole -1 and fraction 0.5; with 4 beats the cycle becomes 3 and the distance
    // 0.5.
    const auto whole = position >> 32;
    const auto fraction = static_cast<double> (static_cast<std::uint32_t> (position)) / 4294967296.0;
    auto cycle = whole % beats;
    if (cycle < 0)
        cycle += beats;
    auto distance = static_cast<double> (beats) - (static_cast<double> (cycle) + fraction);
    // With 4 beats the limit is 2.8: position 5.5 gives 2.5 and stays, while 4.5 gives 3.5 and
    // becomes -0.5, a multiple just passed. An exact multiple gives 4, which becomes 0.
    if (distance > 0.7 * beats)
        distance -= beats;
    return distance;
}

bool WaveSequencerStatePool::getDistanceToNextBeatMultiple (std::int32_t beats, std::int32_t slot, double& distance, bool fromEnd) const
{
    distance = 0.0;
    const auto& list = active[slotIndex (slot)];
    auto matches = [] (const WaveSequencerSubRateParams* block)
    { return block->state == WaveSequencerSubRateParams::running && block->owner != nullptr && block->owner->getModeValue() == 1; };

    const WaveSequencerSubRateParams* found = nullptr;
    if (fromEnd)
    {
        if (auto at = std::find_if (list.rbegin(), list.rend(), matches); at != list.rend())
            found = *at;
    }
    else if (auto at = std::find_if (list.begin(), list.end(), matches); at != list.end())
    {
        found = *at;
    }

    // No beat count gives no multiple to reach.
    if (found == nullptr || beats <= 0)
        return false;

    // The distance counts from where the sequence started, not from the slot's zero: both parts of
    // the start are added, scaled to 32.32 and taken off the slot position.
    const auto start = found->startPosition[0] + found->startPosition[1];
    const auto position = sync.getSlotPosition (slot).position - static_cast<std::int64_t> (std::llround (start * 4294967296.0));
    distance = distanceToNextMultiple (position, beats);
    return true;
}
} // namespace Corvane
