// A step generator in a live tree: while one value slot changes its type, no lane of the
// generator moves on.
#include "LiveTree.h"
#include "StepGeneratorHarness.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
// Compares the step change counter before, during and after a pause of one value slot. The ticks
// inside the pause must leave it unchanged, and those outside must raise it.
TEST (RhythmicStepGeneratorEngine, NothingAdvancesWhileASlotIsPaused)
{
    LiveTree tree;
    TestGenerator generator (TestGenerator::Owner::stepSequencer);
    // The performance is not live while the generator is added, and the ticker starts only once
    // the tree is complete.
    tree.performance.live.store (false);
    tree.performance.addChild (&generator);
    tree.performance.live.store (true);
    tree.ticker.start();

    auto& timing = generator.getTimingLane();
    timing.getModeParameter().setValue (Value::makeInt (TimingLane::time), ChangeType::direct);
    timing.getCrossfadeTypeParameter().setValue (Value::makeInt (0), ChangeType::direct);
    timing.getStepList().setNumChildren (4);
    // Steps this short make sure that ten ticks cross a step boundary.
    for (std::int32_t i = 0; i < 4; ++i)
        timing.getStepList().getStep (i)->getDurationTime().setValue (Value::makeInt (2), ChangeType::direct);
    timing.getSequenceControl().getEndStepParameter().setValue (Value::makeInt (3), ChangeType::direct);
    timing.getSequenceControl().getLoopEndStepParameter().setValue (Value::makeInt (3), ChangeType::direct);
    timing.getSequenceControl().getLoopRepeatCountParameter().setValue (Value::makeInt (101), ChangeType::direct);

    SettableSyncSource sync;
    SeededBlock block (sync);
    generator.resetBlock (block.params, &block.pool);
    block.params.syncSources = { &sync.position, &sync.position };
    generator.restartSequences (nullptr, block.params, 0);

    // Returns the running total of step changes, not the number from this call, so each check
    // compares it with an earlier total.
    const auto tick = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
            generator.processSubRateTick (nullptr, block.params, { -1, 0, 0, 0 });
        return block.params.stepChangeCounter;
    };

    const auto start = block.params.stepChangeCounter;
    EXPECT_GT (tick (10), start);

    auto& slot = *generator.getValueLanes().getLane (0);
    // This starts as false and is set only in the callback, so the check below also proves that
    // the callback ran.
    bool paused = false;
    std::uint32_t before = 0, after = 0;
    slot.runWithEngineSafety ([&]
    {
        paused = slot.isPaused();
        before = block.params.stepChangeCounter;
        after = tick (10);
    });
    EXPECT_TRUE (paused);
    EXPECT_EQ (before, after) << "no lane ticks while a slot is paused";
    EXPECT_GT (tick (10), after);

    // The generator is a local object, so it is taken out of the tree before it goes out of scope,
    // after the ticker has stopped and the performance is no longer live.
    tree.ticker.stopThread (-1);
    tree.performance.live.store (false);
    tree.performance.removeChildren (tree.performance.indexOfChild (&generator), 1, false);
}
} // namespace CorvaneTest
