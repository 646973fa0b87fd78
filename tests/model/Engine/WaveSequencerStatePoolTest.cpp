/*
 * Tests a pool that hands out wave sequencer state blocks to voices. Blocks move between one free
 * list and an active list for each slot, so most tests acquire blocks, change their state or links
 * by hand, and then query or release them. A stub sequencer acts as the owner of the blocks and
 * counts the calls the pool makes to it. The fixture supplies the current period that acquire
 * stamps on a block, which lets a test choose how old a block appears. The last tests cover the
 * distance from a sequence position to a multiple of a number of beats.
 */
#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/WaveSequencerStatePool.h"
#include "MIDI/MidiSyncManager.h"
#include "Sequencing/VeskWaveSequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace Corvane
{
namespace
{
// An owner whose sync and mode answers are fixed at construction, and which records what the pool
// calls on it. The mode decides whether its running block can be measured against the beat.
struct Sequencer : VeskWaveSequencer
{
    Sequencer (bool syncAll, std::int32_t modeValue) : VeskWaveSequencer ("Wave Sequence", 0), syncAllNotes (syncAll), mode (modeValue) {}
    bool isSyncAllNotes() const override { return syncAllNotes; }
    std::int32_t getModeValue() const override { return mode; }
    void tempoChanged (WaveSequencerSubRateParams& block) override { tempoChanges.push_back (&block); }
    void fillFromRunningBlock (const WaveSequencerSubRateParams& block, WaveSequencerSubRateParams& out) override
    {
        // Copying the stamp into reserved lets a test tell which block the values were filled
        // from.
        out.reserved = block.stamp;
        ++fills;
    }

    bool syncAllNotes;
    std::int32_t mode;
    std::vector<WaveSequencerSubRateParams*> tempoChanges;
    int fills = 0;
};

struct PoolFixture : ::testing::Test
{
    MidiSyncManager sync;
    std::atomic<std::int32_t> period { 100 };
    // Declared after sync and period because it refers to both: members are built in this order
    // and destroyed in reverse. The period is read through the lambda, so a later store to it
    // shows up in the next stamp.
    WaveSequencerStatePool pool { sync, [this] { return period.load(); } };
};
} // namespace

TEST_F (PoolFixture, HoldsOneBlockPerVoiceGrowsBySixteenAndHandsOutTheLastFreedFirst)
{
    const auto voices = SynthLimits::getMaxNumVoices();
    ASSERT_EQ (pool.getNumBlocks(), voices);
    ASSERT_EQ (pool.getNumFree(), voices);

    std::vector<WaveSequencerSubRateParams*> taken;
    // Alternating between slots 0 and 1 shows that both draw on the same free blocks.
    for (std::int32_t i = 0; i < voices; ++i)
        taken.push_back (&pool.acquire (i % 2));
    EXPECT_EQ (pool.getNumFree(), 0);
    EXPECT_EQ (pool.getNumBlocks(), voices) << "no growth while blocks are left";

    // This is one block more than the pool holds, so it grows, and one of the new blocks goes
    // straight out. That leaves growth - 1 free.
    pool.acquire (0);
    EXPECT_EQ (pool.getNumBlocks(), voices + WaveSequencerStatePool::growth);
    EXPECT_EQ (pool.getNumFree(), WaveSequencerStatePool::growth - 1);

    // Block 7 was acquired with 7 % 2 = 1, so it is on the active list of slot 1 and has to be
    // released from there.
    auto& block = *taken[7];
    pool.release (1, block);
    // Other blocks are free as well, so getting this one back proves last-in, first-out order. It
    // also changes slot, from 1 to 0.
    EXPECT_EQ (&pool.acquire (0), &block) << "a released block is the next one out";
    EXPECT_EQ (pool.getActive (0).back(), &block);
    EXPECT_EQ (std::count (pool.getActive (1).begin(), pool.getActive (1).end(), &block), 0);
}

TEST_F (PoolFixture, AcquireResetsStampsAndUnlinksAndAReleaseFromAVoiceClearsItsBackPointers)
{
    Sequencer owner (false, 0);
    auto& first = pool.acquire (0, &owner);
    first.state = WaveSequencerSubRateParams::running;
    first.outputs[2].value[1] = 0.5f;
    first.stepChangeCounter = 9;

    // Both sides of each link are set by hand: the link points to the block, and the block keeps
    // the link's address and its integer value.
    WaveSequencerSubRateParams::VoiceLink a { &first, 0 }, b { &first, 0 };
    first.voiceLinks[0] = &a;
    first.voiceLinks[1] = &b;
    first.linkValues[0] = WaveSequencerSubRateParams::linkValueOf (a);
    first.linkValues[1] = WaveSequencerSubRateParams::linkValueOf (b);

    pool.releaseFromVoice (0, first);
    EXPECT_EQ (a.block, nullptr);
    EXPECT_EQ (b.block, nullptr);
    EXPECT_EQ (first.voiceLinks[0], nullptr);
    EXPECT_EQ (first.linkValues[1], 0);
    EXPECT_EQ (first.state, WaveSequencerSubRateParams::idle);
    EXPECT_TRUE (pool.getActive (0).empty());

    // Changed between the two acquires, so a stamp of 250 shows that the period is read at the
    // time of the acquire.
    period.store (250);
    auto& again = pool.acquire (1, &owner);
    // The checks for cleared values mean something only if this is the block that was dirtied
    // above, so the test stops here otherwise.
    ASSERT_EQ (&again, &first);
    EXPECT_EQ (again.stamp, 250);
    EXPECT_EQ (again.owner, &owner);
    EXPECT_EQ (again.outputs[2].value[1], 0.0f) << "the last run's values are cleared";
    EXPECT_EQ (again.stepChangeCounter, 0u);

    // A plain release leaves the links to the voice code.
    WaveSequencerSubRateParams::VoiceLink c { &again, 1 };
    again.voiceLinks[0] = &c;
    pool.release (1, again);
    EXPECT_EQ (c.block, &again);
}

TEST_F (PoolFixture, OwnersFindTheirOwnBlockFirstThenTheOldestSharedOne)
{
    Sequencer own (false, 0), sharedOld (true, 1), sharedNew (true, 1), notInStep (true, 0);

    // With -5 as the older stamp and 10 as the newer, 10 - (-5) = 15 is positive, so -5 counts as
    // older. Compared as unsigned numbers, -5 would look like the newest.
    period.store (-5); // stamps wrap; the signed difference still orders them
    auto& oldest = pool.acquire (0, &sharedOld);
    period.store (10);
    pool.acquire (0, &sharedNew);
    pool.acquire (0, &notInStep);
    EXPECT_EQ (pool.findForOwner (0, &own), &oldest);
    EXPECT_EQ (pool.findForOwner (1, &own), nullptr) << "the other slot has none";

    // This block is newer than the shared ones and its owner does not sync all notes, yet it wins
    // because the owner itself is asking.
    auto& mine = pool.acquire (0, &own);
    EXPECT_EQ (pool.findForOwner (0, &own), &mine);
}

TEST_F (PoolFixture, TempoChangesAndVoiceLookupsReachOnlyRunningBlocks)
{
    Sequencer owner (true, 1);
    auto& running = pool.acquire (1, &owner);
    auto& waiting = pool.acquire (1, &owner);
    running.state = WaveSequencerSubRateParams::running;
    running.stamp = 77;

    // Both blocks in slot 1 have the same owner, so one recorded pointer shows that the waiting
    // block was skipped. Slot 0 is empty and adds nothing.
    pool.notifyTempoChanged (1);
    pool.notifyTempoChanged (0);
    EXPECT_EQ (owner.tempoChanges, (std::vector<WaveSequencerSubRateParams*> { &running }));

    // The voice's own block pointer stays null, so a match can come only from the linkValues of
    // the blocks.
    WaveSequencerSubRateParams::VoiceLink voice { nullptr, 1 };
    WaveSequencerSubRateParams out;
    EXPECT_FALSE (pool.findRunningForVoice (voice, out, false));
    waiting.linkValues[0] = WaveSequencerSubRateParams::linkValueOf (voice);
    EXPECT_FALSE (pool.findRunningForVoice (voice, out, false)) << "linked but not running";
    // The second link position is used here, so the search has to look beyond position 0. The
    // waiting block still carries the same value and must not be picked.
    running.linkValues[1] = WaveSequencerSubRateParams::linkValueOf (voice);
    EXPECT_TRUE (pool.findRunningForVoice (voice, out, true));
    EXPECT_EQ (out.reserved, 77);
    // The two failed lookups did not ask the owner to fill anything.
    EXPECT_EQ (owner.fills, 1);
}

TEST (WaveSequencerStatePool, DistanceToTheNextBeatMultiple)
{
    struct Case
    {
        double clocks;
        std::int32_t beats;
        double distance;
    };
    // From 5.5 the next multiple of 4 is 8, so the distance is 2.5. Shortly after a multiple the
    // result is negative and points back: 4.5 gives -0.5 and 1.1 gives -1.1, while 1.25 already
    // looks ahead to 4. With 3 beats, 13 is one past 12 and still looks ahead to 15.
    const Case cases[] = {
        { 5.5, 4, 2.5 }, { 7.9, 4, 0.1 }, { 4.5, 4, -0.5 }, { 0.0, 4, 0.0 }, { -1.5, 4, 1.5 }, { 2.8, 4, 1.2 }, { 1.25, 4, 2.75 }, { 1.1, 4, -1.1 }, { 13.0, 3, 2.0 },
    };
    // The position is passed as a 64-bit integer with 32 fraction bits, hence the factor 2^32.
    for (const auto& c : cases)
        EXPECT_NEAR (WaveSequencerStatePool::distanceToNextMultiple (std::llround (c.clocks * 4294967296.0), c.beats), c.distance, 1e-6)
            << c.clocks << " clocks, " << c.beats << " beats";
}

TEST_F (PoolFixture, TheDistanceIsMeasuredFromTheRunningBlockInStepWithTheTempo)
{
    Sequencer free (true, 0), inStep (true, 1);
    // Starts at a value no result would have, so the check below shows that a failed call also
    // writes 0.
    double distance = 9.0;
    EXPECT_FALSE (pool.getDistanceToNextBeatMultiple (4, 0, distance, false));
    EXPECT_EQ (distance, 0.0);

    auto& other = pool.acquire (0, &free);
    other.state = WaveSequencerSubRateParams::running;
    EXPECT_FALSE (pool.getDistanceToNextBeatMultiple (4, 0, distance, false)) << "mode 0 is not measured";

    // The slot stands at clock 0: a start 5.5 clocks back puts the sequence at 5.5.
    auto& block = pool.acquire (0, &inStep);
    block.state = WaveSequencerSubRateParams::running;
    // The two parts add up to -5.5. The next multiple of 4 after 5.5 is 8, which gives 2.5, and
    // the mode 0 block still running in this slot is passed over.
    block.startPosition = { -5.0, -0.5 };
    ASSERT_TRUE (pool.getDistanceToNextBeatMultiple (4, 0, distance, true));
    EXPECT_NEAR (distance, 2.5, 1e-6);
    EXPECT_FALSE (pool.getDistanceToNextBeatMultiple (0, 0, distance, true)) << "no multiple of 0 beats";
}
} // namespace Corvane
