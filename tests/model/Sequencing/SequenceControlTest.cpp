/*
 * Checks how a sequence control walks the steps of a lane: start, end and loop points, loop types,
 * repeats, probability, solo step and random order. Most walks run on a timing lane with one
 * parameter block, whose position record keeps the current step, the repeats left and whether the
 * walk is still running. Random order comes from rows that the block borrows from a pool and gives
 * back at reset. Other tests cover the limits that the indices place on each other, storage, and
 * the pool on its own.
 */
#include "Sequencing/RandomStepOrderPool.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Sequencing/SequenceControl.h"
#include "Sequencing/TimingLane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

namespace
{
// Sets an integer with a direct change unless told otherwise. The test of the limits between the
// indices passes the internal change type instead.
void set (Object& parameter, std::int32_t value, std::int32_t changeType = ChangeType::direct)
{
    parameter.setValue (Value::makeInt (value), changeType);
}

/** A lane of n steps whose sequence control is walked on one block. */
struct Walk
{
    // The list gets its steps before a test sets any index, because without steps the indices are
    // "None". The seed fixes the random order of the walk.
    explicit Walk (std::int32_t steps, std::uint32_t seed = 1234)
    {
        lane.getStepList().setNumChildren (steps);
        params.pool = &pool;
        params.seed (seed);
    }

    SequenceControl& control() { return lane.getSequenceControl(); }
    SequenceControlledStepList& list() { return lane.getStepList(); }
    // The list and the control keep their position in this record, so tests read it after a walk
    // or fill it in by hand before one.
    SequencePositionRecord& record() { return params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot); }

    void loop (std::int32_t loopStart, std::int32_t loopEnd, std::int32_t end, std::int32_t type, std::int32_t count)
    {
        // The indices are set from the top down, end first, so that each one finds the index that
        // bounds it already in place.
        set (control().getEndStepParameter(), end);
        set (control().getLoopEndStepParameter(), loopEnd);
        set (control().getLoopStartStepParameter(), loopStart);
        set (control().getLoopTypeParameter(), type);
        set (control().getLoopRepeatCountParameter(), count);
    }

    /** The first step of a note and the next `count - 1` steps. */
    std::vector<std::int32_t> play (std::size_t count)
    {
        // Clearing this flag makes the call begin a new note, even when an earlier walk has left a
        // position in the record. The first step is in the result in any case, so a count of 0
        // still returns one step.
        record().started = 0;
        std::vector<std::int32_t> steps { list().startVoiceSequence (nullptr, 0, params) };
        while (steps.size() < count)
            steps.push_back (list().advanceToPlayableStep (nullptr, 0, params));
        return steps;
    }

    TimingLane lane { "Timing Lane", nullptr, false };
    RandomStepOrderPool pool { 8 };
    // The block points to the pool and may hold one of its rows. Being declared after the pool, it
    // is destroyed before it.
    RhythmicStepGeneratorSubRateParams params;
};

using Steps = std::vector<std::int32_t>;
} // namespace

TEST (SequenceControl, HasItsChildrenInOrderAndFollowsItsSteps)
{
    TimingLane lane ("Timing Lane", nullptr, false);
    auto& control = lane.getSequenceControl();
    EXPECT_STREQ (control.getTypeName(), "SequenceControlParams");

    const std::vector<std::string> names { "Start Step", "End Step", "Loop Start Step", "Loop End Step", "Loop Repeat Count",
                                           "Loop Type", "Note On Advance", "Randomization", "Solo Step Index" };
    ASSERT_EQ (control.getNumChildren(), static_cast<std::int32_t> (names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ (control.getChild (static_cast<std::int32_t> (i))->getName(), names[i]);

    // No steps: the indices are "None"; the first steps make them 0, deleting all makes them "None" again.
    auto& end = control.getEndStepParameter();
    EXPECT_EQ (end.getStoredInt(), -1);
    EXPECT_EQ (end.getValueAsString (false), "None");
    lane.getStepList().setNumChildren (4);
    EXPECT_EQ (end.getStoredInt(), 0);
    set (end, 3);
    lane.getStepList().deleteChildren (0, 4, ChangeType::direct);
    EXPECT_EQ (end.getStoredInt(), -1);
    lane.getStepList().setNumChildren (1);
    EXPECT_EQ (end.getStoredInt(), 0);

    // The master control's indices range over 0..63 without a list.
    SequenceControl master ("Sequence Control", RhythmicStepGeneratorSubRateParams::masterSlot, true, false);
    EXPECT_EQ (master.getEndStepParameter().getStoredInt(), 0);
    // Values outside the range are limited, not refused: 70 becomes 63 here, and -1 becomes 0
    // further down.
    set (master.getEndStepParameter(), 70);
    EXPECT_EQ (master.getEndStepParameter().getStoredInt(), 63);
    EXPECT_EQ (master.getStepCount(), 64) << "without a list: end - start + 1";
    set (master.getEndStepParameter(), -1);
    EXPECT_EQ (master.getEndStepParameter().getStoredInt(), 0);
}

TEST (SequenceControl, WalksLoopsByTypeAndCount)
{
    // The count is the number of repeats after the first pass, so 0 walks straight through.
    // Forward with count 1 jumps once from 4 back to 2. Backward turns at 4, walks down to 2 and
    // goes on at 5; with count 2 it jumps from 2 up to 4 for a second way down. Backward-forward
    // counts the way down and up again as one repeat. After step 7 the walk stays there.
    struct Case
    {
        std::int32_t type, count;
        Steps expected;
    };
    // Loop 2..4, end 7, from step 0.
    const std::vector<Case> cases {
        { SequenceControl::forward, 1, { 0, 1, 2, 3, 4, 2, 3, 4, 5, 6, 7, 7, 7 } },
        { SequenceControl::backwardForward, 1, { 0, 1, 2, 3, 4, 3, 2, 3, 4, 5, 6, 7, 7 } },
        { SequenceControl::backward, 1, { 0, 1, 2, 3, 4, 3, 2, 5, 6, 7, 7 } },
        { SequenceControl::backward, 2, { 0, 1, 2, 3, 4, 3, 2, 4, 3, 2, 5, 6, 7, 7 } },
        { SequenceControl::forward, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 7 } },
        { SequenceControl::forward, 2, { 0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 5, 6, 7 } },
    };

    for (const auto& c : cases)
    {
        Walk walk (8);
        walk.loop (2, 4, 7, c.type, c.count);
        EXPECT_EQ (walk.play (c.expected.size()), c.expected) << "type " << c.type << " count " << c.count;
        EXPECT_EQ (walk.record().running, 0) << "the walk ends on the end step";
    }
}

TEST (SequenceControl, EndlessLoopsAndEdgePositions)
{
    {
        Walk walk (8);
        walk.loop (2, 4, 7, SequenceControl::forward, 101);
        // Forty steps are enough to go round the loop of three more than ten times, so a walk that
        // left the loop early would show a step above 4.
        const auto steps = walk.play (40);
        EXPECT_EQ (walk.record().repeatsLeft > 1000000, true) << "\"Inf\" loads as endless";
        EXPECT_TRUE (std::none_of (steps.begin() + 5, steps.end(), [] (std::int32_t s) { return s > 4; }));
        EXPECT_EQ (walk.record().running, 1);
    }
    {
        // End step equal to the loop end: after the repeats the walk stays at the end.
        Walk walk (8);
        walk.loop (1, 3, 3, SequenceControl::forward, 1);
        EXPECT_EQ (walk.play (10), (Steps { 0, 1, 2, 3, 1, 2, 3, 3, 3, 3 }));
    }
    {
        // A start step after the loop end with a count: the first step is the loop end.
        Walk walk (8);
        walk.loop (1, 2, 7, SequenceControl::forward, 1);
        set (walk.control().getStartStepParameter(), 5);
        EXPECT_EQ (walk.play (1), Steps { 2 });
    }
    // Without steps, or with just one, the walk has nowhere to go and keeps returning step 0.
    for (const std::int32_t n : { 0, 1 })
    {
        Walk walk (n);
        EXPECT_EQ (walk.play (4), (Steps { 0, 0, 0, 0 })) << n << " steps";
    }
}

TEST (SequenceControl, ProbabilityNoteOnAdvanceAndSoloStep)
{
    {
        // Probability 0 everywhere: three steps are walked and the third is played.
        Walk walk (8);
        set (walk.control().getEndStepParameter(), 7);
        for (std::int32_t i = 0; i < 8; ++i)
            set (walk.lane.getStepList().getStep (i)->getProbabilityParameter(), 0);
        // The record is filled in by hand as a running walk on step 0, so the call advances at
        // once: it passes 1 and 2 and takes 3. The limit on skipping is what ends the search when
        // every step is silent.
        walk.record().started = 1;
        walk.record().step = 0;
        walk.record().running = 1;
        EXPECT_EQ (walk.list().advanceToPlayableStep (nullptr, 0, walk.params), 3);
    }
    {
        // One silent step is skipped, never played.
        Walk walk (4);
        set (walk.control().getEndStepParameter(), 3);
        set (walk.lane.getStepList().getStep (2)->getProbabilityParameter(), 0);
        // Step 2 is passed over within one advance, and the last entry repeats step 3 because the
        // walk has reached its end.
        EXPECT_EQ (walk.play (4), (Steps { 0, 1, 3, 3 }));
    }
    {
        Walk walk (4);
        set (walk.control().getEndStepParameter(), 3);
        set (walk.control().getNoteOnAdvanceParameter(), 1);
        Steps starts;
        for (int note = 0; note < 6; ++note)
        {
            // The note start has to be handled before the walk begins, as it chooses the first
            // step. The first note still starts on step 0, each later one starts a step further,
            // and after step 3 it wraps to 0. This position survives the cleared flag in the
            // record.
            walk.control().handleNoteStart (nullptr, 0, walk.params);
            starts.push_back (walk.play (1).front());
        }
        EXPECT_EQ (starts, (Steps { 0, 1, 2, 3, 0, 1 }));
    }
    {
        Walk walk (4);
        set (walk.control().getEndStepParameter(), 3);
        // The solo index lies past the last of the four steps, so the last step, 3, is the one
        // held.
        set (walk.control().getSoloStepIndexParameter(), 10);
        EXPECT_EQ (walk.play (3), (Steps { 3, 3, 3 }));

        // Loading a sound clears the solo step.
        walk.control().readFromMessage (zpm::SequenceControlParams());
        EXPECT_EQ (walk.control().getSoloStepIndexParameter().getStoredInt(), -1);
    }
}

TEST (SequenceControl, RandomOrderIsSeededAndRedrawnAtEachWrap)
{
    // Every call builds a new walk, so two calls share nothing but the seed. The 24 steps are
    // three passes over the eight steps of an endless loop.
    const auto firstPasses = [] (std::uint32_t seed)
    {
        Walk walk (8, seed);
        walk.loop (0, 7, 7, SequenceControl::forward, 101);
        set (walk.control().getRandomizationParameter(), 1);
        return walk.play (24);
    };

    const auto steps = firstPasses (99);
    EXPECT_EQ (steps, firstPasses (99)) << "the same seed gives the same order";

    Steps pass1 (steps.begin(), steps.begin() + 8), pass2 (steps.begin() + 8, steps.begin() + 16);
    for (auto* pass : { &pass1, &pass2 })
    {
        // Sorting a copy shows that the pass is a permutation, with no step missing or doubled,
        // and leaves the drawn order intact for the comparison below.
        auto sorted = *pass;
        std::sort (sorted.begin(), sorted.end());
        EXPECT_EQ (sorted, (Steps { 0, 1, 2, 3, 4, 5, 6, 7 })) << "each pass plays every step once";
    }
    EXPECT_NE (pass1, pass2) << "a new order at the wrap";

    // With every row lent, randomization plays in order.
    Walk walk (8, 99);
    walk.loop (0, 7, 7, SequenceControl::forward, 101);
    set (walk.control().getRandomizationParameter(), 1);
    // Taking all the rows leaves none for the walk, which then has to use the plain order instead
    // of failing.
    for (std::int32_t i = 0; i < walk.pool.getNumRows(); ++i)
        walk.pool.acquireRow (walk.params.randomState, 0, 0);
    EXPECT_EQ (walk.play (8), (Steps { 0, 1, 2, 3, 4, 5, 6, 7 }));

    // The block returns its row at reset.
    walk.pool.releaseRow (0);
    // The walk takes the one free row, so the count drops to 0. The block holds it until it is
    // reset; without the reset the row would stay out of the pool.
    walk.play (2);
    EXPECT_EQ (walk.pool.getNumFreeRows(), 0);
    walk.params.reset();
    EXPECT_EQ (walk.pool.getNumFreeRows(), 1);
}

TEST (SequenceControl, ConstraintsBetweenTheIndices)
{
    TimingLane lane ("Timing Lane", nullptr, false);
    lane.getStepList().setNumChildren (8);
    auto& c = lane.getSequenceControl();
    set (c.getEndStepParameter(), 7, ChangeType::internal);
    set (c.getLoopEndStepParameter(), 6, ChangeType::internal);
    set (c.getLoopStartStepParameter(), 5, ChangeType::internal);

    // A lower end pulls the loop points above it down.
    set (c.getEndStepParameter(), 3, ChangeType::internal);
    EXPECT_EQ (c.getLoopStartStepParameter().getStoredInt(), 3);
    EXPECT_EQ (c.getLoopEndStepParameter().getStoredInt(), 3);

    // A start above the end stores the end; an end below the start stores the start.
    set (c.getStartStepParameter(), 6, ChangeType::internal);
    EXPECT_EQ (c.getStartStepParameter().getStoredInt(), 3);
    set (c.getEndStepParameter(), 1, ChangeType::internal);
    EXPECT_EQ (c.getEndStepParameter().getStoredInt(), 3);

    // A loop start above the loop end raises the loop end.
    set (c.getStartStepParameter(), 0, ChangeType::internal);
    set (c.getEndStepParameter(), 7, ChangeType::internal);
    set (c.getLoopEndStepParameter(), 4, ChangeType::internal);
    set (c.getLoopStartStepParameter(), 6, ChangeType::internal);
    EXPECT_EQ (c.getLoopEndStepParameter().getStoredInt(), 6);

    // Indices follow their steps without being held back by a sibling that has not moved yet.
    set (c.getStartStepParameter(), 7, ChangeType::internal);
    // The new step goes in at the front, so start and end both move from 7 to 8. If the start were
    // checked against an end still at 7, it would be held back and lose its step.
    lane.getStepList().createChildren (0, 1, ChangeType::direct);
    EXPECT_EQ (c.getStartStepParameter().getStoredInt(), 8);
    EXPECT_EQ (c.getEndStepParameter().getStoredInt(), 8);
}

TEST (SequenceControl, StorageRoundTripsAndReadsEndFirst)
{
    TimingLane lane ("Timing Lane", nullptr, false);
    lane.getStepList().setNumChildren (10);
    auto& c = lane.getSequenceControl();
    // The old range of 6 to 8 lies wholly above the one in the message. An end of 2 checked
    // against the old start would become 6, so this shows whether old values get in the way of new
    // ones.
    set (c.getStartStepParameter(), 6);
    set (c.getEndStepParameter(), 8);

    zpm::SequenceControlParams message;
    message.mutable_start_step()->set_value (1);
    message.mutable_end_step()->set_value (2);
    message.mutable_loop_start_step()->set_value (5);
    message.mutable_loop_end_step()->set_value (9);
    message.mutable_loop_repeat_count()->set_value (101);
    message.mutable_loop_type()->set_value (2);
    message.mutable_randomization()->set_value (true);
    c.readFromMessage (message);

    EXPECT_EQ (c.getEndStepParameter().getStoredInt(), 2) << "not raised to the start it replaces";
    EXPECT_EQ (c.getStartStepParameter().getStoredInt(), 1);
    EXPECT_EQ (c.getLoopStartStepParameter().getStoredInt(), 2) << "loop points within the end";
    EXPECT_EQ (c.getLoopEndStepParameter().getStoredInt(), 2);
    EXPECT_EQ (c.getLoopRepeatCountParameter().getStoredInt(), 101);
    EXPECT_EQ (c.getLoopTypeParameter().getStoredInt(), 2);
    EXPECT_TRUE (c.getRandomizationParameter().getValue().toInt() != 0);

    std::string first, second;
    ASSERT_TRUE (c.writeToBuffer (first));
    // The copy has no step list, so its indices range over 0 to 63 and the stored ones fit without
    // being changed.
    SequenceControl copy ("Sequence Control", 0, true, false);
    ASSERT_TRUE (copy.readFromBuffer (first));
    ASSERT_TRUE (copy.writeToBuffer (second));
    EXPECT_EQ (first, second);
}

TEST (RandomStepOrderPool, LendsFilledRowsLastInFirstOut)
{
    RandomStepOrderPool pool (RandomStepOrderPool::rowsForVoices (4));
    EXPECT_EQ (pool.getNumRows(), 16);

    RandomStepOrderPool::RandomState a { 7, 0, 0, 0 }, b { 7, 0, 0, 0 };
    // Acquiring a row also fills it for the range given. A lookup outside that range, or in a row
    // that does not exist, returns the step it was asked for, so callers need no check of their
    // own.
    const auto row = pool.acquireRow (a, 5, 5);
    EXPECT_EQ (row, 15) << "the last row is lent first";
    EXPECT_EQ (pool.lookupStep (row, 5), 5) << "a range of one step";
    EXPECT_EQ (pool.lookupStep (row, 9), 9) << "outside the range";
    EXPECT_EQ (pool.lookupStep (99, 3), 3) << "an unknown row";

    // Filling a row uses up random numbers, so the state is put back to its first value to match
    // the other one, which has not been used yet.
    a = { 7, 0, 0, 0 };
    pool.fillRow (a, row, 0, 63);
    const auto other = pool.acquireRow (b, 0, 63);
    for (std::int32_t step = 0; step < 64; ++step)
        EXPECT_EQ (pool.lookupStep (row, step), pool.lookupStep (other, step)) << "the same state gives the same order";

    pool.releaseRow (other);
    EXPECT_EQ (pool.acquireRow (b, 0, 3), other) << "the row returned last is lent next";
    while (pool.getNumFreeRows() > 0)
        pool.acquireRow (b, 0, 3);
    // An empty pool answers -1, so a caller must be ready to go on without a row.
    EXPECT_EQ (pool.acquireRow (b, 0, 3), -1);
}
