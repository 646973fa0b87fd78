/*
 * Follows a patch through activation on the engine: taking a patch slot, committing its fixed
 * cost, waiting while something is lacking and giving everything back. The tests call activate and
 * then advance the sounding state and the patch together, because a pending activation moves on in
 * the patch's tick. Further tests cover the limited voice indices a patch hands out, its hash, and
 * an initialisation call that has to pass through an edit queue first. Model settings and voice
 * limits are shared by the whole process, so tests that change them put them back.
 */
#include "LiveTree.h"
#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Mixer/InstrumentTrack.h"
#include "Performance/Program.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoiceModelManager.h"

#include <gtest/gtest.h>

#include <deque>

namespace CorvaneTest
{
namespace
{
struct EngineFixture : ::testing::Test
{
    EngineFixture()
    {
        TestVoiceModel::registerOnce();
        program.setSoundingState (&sounding);
    }
    // A patch still active or pending is deactivated while the sounding state is attached, so it
    // can give back what it holds. The program is then detached because sounding is declared after
    // it and is destroyed first.
    ~EngineFixture() override
    {
        if (patch->getActivationState() != DelayedActivationBase::inactive)
            patch->onDeactivate();
        program.setSoundingState (nullptr);
    }

    /** Ticks the patch's thread `n` times; the activation state after them. */
    DelayedActivationBase::ActivationState tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            sounding.tick();
            patch->subRateTick (0);
        }
        return patch->getActivationState();
    }

    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    TestSoundingState sounding { 1'000'000'000, 1 }; // two patch slots
    std::unique_ptr<ProgramPatchBase> patch = TestVoiceModel::get().createPatch (&program);
};
} // namespace

TEST_F (EngineFixture, AnUnpausedPatchTakesASlotAtOnceAndGivesEverythingBack)
{
    patch->activate (0, false);
    EXPECT_EQ (patch->getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (patch->getPatchSlot(), 0);
    EXPECT_EQ (sounding.slots.getNumUsed(), 1);
    EXPECT_EQ (sounding.slots.pendingActivations, 0);
    EXPECT_EQ (patch->getCostTracker().getState(), FixedCostAllocationTrackerBase::State::committed);

    patch->onDeactivate();
    EXPECT_EQ (patch->getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (patch->getPatchSlot(), -1);
    EXPECT_EQ (sounding.slots.getNumUsed(), 0);
    EXPECT_EQ (patch->getCostTracker().getState(), FixedCostAllocationTrackerBase::State::none);
}

TEST_F (EngineFixture, APausedSlotActivatesTwoTicksLater)
{
    patch->activate (0, true);
    EXPECT_EQ (patch->getActivationState(), DelayedActivationBase::pendingActivation);
    EXPECT_EQ (sounding.slots.pendingActivations, 1);
    EXPECT_EQ (tick(), DelayedActivationBase::pendingActivation);
    EXPECT_EQ (tick(), DelayedActivationBase::active);
    EXPECT_EQ (sounding.slots.pendingActivations, 0);
}

TEST_F (EngineFixture, WithEverySlotTakenThePatchRetriesEachTick)
{
    sounding.slots.take();
    sounding.slots.take();
    patch->activate (0, false);
    EXPECT_EQ (patch->getActivationState(), DelayedActivationBase::pendingActivation);
    EXPECT_EQ (tick (10), DelayedActivationBase::pendingActivation);

    // Slots 0 and 1 were taken by the test, and returning 1 leaves it as the one free slot the
    // next tick can find.
    sounding.slots.giveBack (1);
    EXPECT_EQ (tick(), DelayedActivationBase::active);
    EXPECT_EQ (patch->getPatchSlot(), 1);
}

TEST_F (EngineFixture, ARefusedFixedCostSwitchesTheTrackOff)
{
    // A cost of 2'000'000'000 exceeds the 1'000'000'000 the sounding state was built with. The
    // outcome is a plain inactive patch and a disabled track, not a pending retry.
    TestVoiceModel::get().fixedCost = 2'000'000'000;
    patch->activate (0, false);
    // The cost belongs to the shared model, so it is reset before any expectation runs.
    TestVoiceModel::get().fixedCost = 0;

    EXPECT_EQ (patch->getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (track.getEnable().getStoredInt(), 0);
    EXPECT_EQ (sounding.slots.pendingActivations, 0);
    EXPECT_EQ (patch->getFixedCostReport()[1], 0);
}

TEST_F (EngineFixture, TheVoiceIndexBeyondTheCapacityIsMinusOne)
{
    SoundingVoiceVector vector;
    // The patch is given references to these voices, and a deque keeps them valid while it grows
    // at the end.
    std::deque<Voice> voices;
    // The bound is inclusive to make one voice more than the capacity: with indices 0 to max - 1
    // given out, the last voice finds none left.
    for (std::int32_t i = 0; i <= SynthLimits::getMaxNumVoices(); ++i)
        patch->startVoice (voices.emplace_back (vector, i));
    EXPECT_EQ (voices.front().patchVoiceIndex, 0);
    EXPECT_EQ (voices[voices.size() - 2].patchVoiceIndex, SynthLimits::getMaxNumVoices() - 1);
    EXPECT_EQ (voices.back().patchVoiceIndex, -1);
    // An index of -1 enters the hash as the byte 0xFF.
    EXPECT_EQ (voices.back().patchVoiceTag, ProgramPatchBase::pearsonHash (patch->getPatchHash(), 0xFF));

    // Freeing the voice without index leaves the set alone; a freed index is taken again.
    patch->freeVoiceIndex (voices.back());
    EXPECT_EQ (patch->getNumVoiceIndices(), SynthLimits::getMaxNumVoices());
    patch->freeVoiceIndex (voices[5]);
    EXPECT_EQ (voices[5].patchVoiceTag, 0);
    Voice again (vector, 0);
    patch->startVoice (again);
    EXPECT_EQ (again.patchVoiceIndex, 5);
}

TEST (PatchVoiceIndices, AtTheLargestVoiceLimitThe129thVoiceGetsNoIndex)
{
    SynthLimits::Configuration limits;
    limits.maxNumVoices = SynthLimits::UpperBounds::NumVoices;
    SynthLimits::setConfiguration (limits);
    TestVoiceModel::registerOnce();
    InstrumentTrack track;
    Program program ("Program", nullptr, &track);
    auto patch = TestVoiceModel::get().createPatch (&program);
    // Restored right after the patch is created, so later tests see the default limits; the voices
    // below start under the restored configuration.
    SynthLimits::setConfiguration (SynthLimits::Configuration {});

    SoundingVoiceVector vector;
    std::deque<Voice> voices;
    for (std::int32_t i = 0; i < 129; ++i)
        patch->startVoice (voices.emplace_back (vector, i));
    EXPECT_EQ (voices[127].patchVoiceIndex, 127);
    EXPECT_EQ (voices[128].patchVoiceIndex, -1);
}

TEST_F (EngineFixture, TheHashTableIsAPermutationWithItsFixedHead)
{
    std::vector<bool> seen (256);
    for (int i = 0; i < 256; ++i)
        seen[ProgramPatchBase::pearsonHash (0, static_cast<std::uint8_t> (i))] = true;
    EXPECT_EQ (std::count (seen.begin(), seen.end(), true), 256);
    // P(0, b) = T[T[0] ^ b]; T[0] = 43, so P(0, 43) = T[0] = 43 and P(0, 43 ^ 1) = T[1] = 48.
    EXPECT_EQ (ProgramPatchBase::pearsonHash (0, 43), 43);
    EXPECT_EQ (ProgramPatchBase::pearsonHash (0, 43 ^ 1), 48);
}
} // namespace CorvaneTest

namespace CorvaneTest
{
namespace
{
/** A patch that must be initialised on the engine before it activates. */
struct InitialisedPatch : OneVoiceTestPatch
{
    using OneVoiceTestPatch::OneVoiceTestPatch;
    bool needsEngineInitialisation() const override { return true; }
    void initialiseOnEngine (void*, std::int32_t) override { ++initialisations; }
    int initialisations = 0;
};
} // namespace

TEST (PatchEngineInitialisation, ARefusedPostIsPostedAgainOnALaterTick)
{
    TestVoiceModel::registerOnce();
    TestProductContext product;
    product.getSynchronousCallQueue().shutdown(); // no engine runs: engine calls run here
    InstrumentTrack track;
    Program program { "Program", &product, &track };
    TestSoundingState sounding;
    program.setSoundingState (&sounding);
    InitialisedPatch patch (&program, &TestVoiceModel::get());
    patch.initialise();

    auto& fifo = product.getEditTransactionFifo();
    int pushed = 0;
    // Empty calls are pushed until the queue refuses one, which makes the patch's own post fail
    // later. The bound ends the loop if the queue never refuses.
    while (pushed < 100'000 && fifo.push (nullptr, [] {}))
        ++pushed;
    if (pushed == 100'000)
    {
        fifo.processAll();
        // GTEST_SKIP returns from the test, so the program is detached here, before sounding is
        // destroyed ahead of it.
        program.setSoundingState (nullptr);
        GTEST_SKIP() << "the calling thread's edit queue never fills";
    }

    patch.activate (0, false);
    EXPECT_EQ (patch.getActivationState(), DelayedActivationBase::pendingActivation);
    // Pending describes the activation, while no initialisation is under way, since the full queue
    // refused the post.
    EXPECT_FALSE (patch.isEngineInitialisationPending());

    for (int i = 0; i < 3; ++i)
    {
        sounding.tick();
        patch.subRateTick (0);
    }
    EXPECT_EQ (patch.initialisations, 0);

    fifo.processAll(); // the queue drains; the next tick posts again
    sounding.tick();
    patch.subRateTick (0);
    EXPECT_TRUE (patch.isEngineInitialisationPending());
    fifo.processAll();
    // Running the queue performs the initialisation, but the patch turns active on its next tick.
    EXPECT_EQ (patch.initialisations, 1);
    sounding.tick();
    patch.subRateTick (0);
    EXPECT_EQ (patch.getActivationState(), DelayedActivationBase::active);

    patch.onDeactivate();
    program.setSoundingState (nullptr);
}
} // namespace CorvaneTest
