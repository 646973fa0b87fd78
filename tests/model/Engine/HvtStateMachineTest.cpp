/*
 * Steps a single transition machine by hand, one tick per period, and checks its state, gain and
 * gain step against exact integers. A fake environment supplies the period count and the hold time
 * and keeps the list in which fading machines register. Deactivating leads to inactive, holding or
 * fading, depending on the notes and on whether a hold is wanted, and a fade ends in stopped once
 * the gain has been silent for two ticks. Activating again turns the gain back up from where it
 * stands.
 */
#include "Engine/HvtStateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Corvane
{
namespace
{
struct FakeEnvironment : HvtStateMachine::Environment
{
    std::int32_t getPeriodCount() const override { return periodCount; }
    std::int32_t getHoldTimeTicks() const override { return holdTicks; }
    // Keeps a machine from being listed twice, since the tests compare the whole list. The
    // pointers are not owned, and the tests declare the environment first so that it outlives the
    // sounds.
    void registerMachine (HvtStateMachine& machine) override
    {
        if (std::find (list.begin(), list.end(), &machine) == list.end())
            list.push_back (&machine);
    }
    void unregisterMachine (HvtStateMachine& machine) override { std::erase (list, &machine); }

    // The sixteenth period takes the count from the largest positive value to the most negative,
    // so a fade of 25 periods runs across the wrap.
    std::int32_t periodCount = 0x7FFFFFF0; // wraps during the tests
    std::int32_t holdTicks = HvtStateMachine::holdTimeToTicks (10);
    std::vector<HvtStateMachine*> list;
};

struct Sound : HvtStateMachine
{
    // Mode 0 starts idle. Mode 1 starts active at unity gain, so those tests can deactivate
    // without activating first.
    explicit Sound (FakeEnvironment& environment, std::int32_t mode = 0) : HvtStateMachine (environment, mode) {}
    CostVector getHeldCost() const override { return {}; }
    std::int32_t getNumHeldTrackSlots() const override { return 0; }
    std::int32_t getNumHeldEffectSlots() const override { return 0; }
    std::int32_t getNumHeldPatchSlots() const override { return 0; }
    bool areAllNotesReleased() const override { return released; }
    bool shouldHoldAfterRelease() const override { return holdWanted; }
    bool released = true, holdWanted = false;
};

// One engine period: the owners tick, then the period counter goes up.
void period (FakeEnvironment& environment, HvtStateMachine& machine)
{
    machine.tick();
    // Adding as unsigned lets the count wrap; the same step on the signed type would be undefined
    // behaviour.
    environment.periodCount = static_cast<std::int32_t> (static_cast<std::uint32_t> (environment.periodCount) + 1u);
}
} // namespace

TEST (HvtStateMachine, DeselectedSoundFadesOverTwentyThreeTicksAndStopsTwoTicksAfterSilence)
{
    FakeEnvironment environment;
    EXPECT_EQ (environment.holdTicks, 3750);

    Sound sound (environment);
    sound.deactivate(); // not Active: nothing, not registered
    EXPECT_EQ (sound.getState(), HvtStateMachine::idle);
    EXPECT_TRUE (environment.list.empty());

    sound.activate();
    EXPECT_EQ (sound.getGain(), HvtStateMachine::kHvtUnityGain); // no fade-in from Idle
    EXPECT_EQ (sound.getOutputGain(), 1.0f);

    sound.deactivate();
    EXPECT_EQ (sound.getState(), HvtStateMachine::fading);
    // Unity is 1073741824, and divided by 23 it gives 46684427 with 3 left over. That rest is why
    // the last tick needs the silence threshold to reach 0.
    EXPECT_EQ (sound.getGainStep(), -46684427);
    EXPECT_EQ (environment.list, (std::vector<HvtStateMachine*> { &sound }));

    for (int tick = 1; tick <= 22; ++tick)
        period (environment, sound);
    EXPECT_GT (sound.getGain(), HvtStateMachine::kHvtSilenceThreshold);
    period (environment, sound); // the 23rd tick: 3 left, below the threshold
    EXPECT_EQ (sound.getGain(), 0);

    period (environment, sound);
    EXPECT_EQ (sound.getState(), HvtStateMachine::fading);
    period (environment, sound);
    EXPECT_EQ (sound.getState(), HvtStateMachine::stopped);
    EXPECT_TRUE (environment.list.empty());
}

TEST (HvtStateMachine, AHoldOfNTicksStartsTheLongFadeAtTickNPlusOne)
{
    for (const std::int32_t holdTicks : { 0, 1, 5 })
    {
        FakeEnvironment environment;
        environment.holdTicks = holdTicks;
        Sound sound (environment, 1);
        sound.holdWanted = true;
        sound.deactivate();
        ASSERT_EQ (sound.getState(), HvtStateMachine::holding);

        // With a hold of 5, five periods leave the machine holding and the sixth starts the fade.
        // With 0 the loop does not run, and the first period starts it.
        for (std::int32_t tick = 1; tick <= holdTicks; ++tick)
            period (environment, sound);
        EXPECT_EQ (sound.getState(), HvtStateMachine::holding) << holdTicks;
        period (environment, sound);
        EXPECT_EQ (sound.getState(), HvtStateMachine::fading) << holdTicks;
        // After a hold the fade is spread over 500 ticks, not the 23 of a fade without one.
        EXPECT_EQ (sound.getGainStep(), -(HvtStateMachine::kHvtUnityGain / 500)) << holdTicks;
    }
}

TEST (HvtStateMachine, HeldNotesKeepASoundInactiveUntilItsOwnerStartsTheHold)
{
    FakeEnvironment environment;
    Sound sound (environment, 1);
    sound.released = false;
    sound.deactivate();
    EXPECT_EQ (sound.getState(), HvtStateMachine::inactive);
    // The machine does not leave inactive by itself here; the owner makes this call.
    sound.startHold();
    EXPECT_EQ (sound.getState(), HvtStateMachine::holding);
    sound.activate(); // Holding: gain unchanged
    EXPECT_EQ (sound.getGain(), HvtStateMachine::kHvtUnityGain);
}

TEST (HvtStateMachine, ReactivatedAtHalfGainItFadesBackInAndStopsAtUnity)
{
    FakeEnvironment environment;
    Sound sound (environment, 1);
    sound.deactivate();
    // Twelve ticks bring the gain to 513528700, the first value below half.
    while (sound.getGain() > HvtStateMachine::kHvtUnityGain / 2)
        period (environment, sound);
    const auto fromGain = sound.getGain();

    sound.reactivate();
    EXPECT_TRUE (environment.list.empty());
    EXPECT_EQ (sound.getState(), HvtStateMachine::active);
    // The missing 560213124 over 75 ticks gives a step of 7469508. Those 75 steps end 24 short of
    // unity, so the 200 periods below also show that the gain does not overshoot.
    EXPECT_EQ (sound.getGainStep(), (HvtStateMachine::kHvtUnityGain - fromGain) / 75);

    // A steeper request replaces the running step; a slower one is ignored.
    Sound half (environment, 1);
    half.deactivate();
    half.startFade (1); // steeper: replaces the 23-tick step
    EXPECT_EQ (half.getGainStep(), -HvtStateMachine::kHvtUnityGain);
    half.startFade (500); // slower: ignored
    EXPECT_EQ (half.getGainStep(), -HvtStateMachine::kHvtUnityGain);

    for (int tick = 0; tick < 200; ++tick)
        period (environment, sound);
    EXPECT_EQ (sound.getGain(), HvtStateMachine::kHvtUnityGain);
}

TEST (HvtStateMachine, FadeInStepFromHalfGain)
{
    FakeEnvironment environment;
    Sound sound (environment, 1);
    // Fade to exactly half gain: two ticks of a quarter each.
    sound.deactivate();
    sound.startFade (2);
    ASSERT_EQ (sound.getGainStep(), -HvtStateMachine::kHvtUnityGain / 2);
    sound.forceFade();
    EXPECT_TRUE (sound.isFadeForced());
    // The fade counts as forced even though the steeper running step is kept.
    EXPECT_EQ (sound.getGainStep(), -HvtStateMachine::kHvtUnityGain / 2); // 18 ticks would be slower
    period (environment, sound);
    ASSERT_EQ (sound.getGain(), HvtStateMachine::kHvtUnityGain / 2);

    sound.activate();
    // Half of unity, 536870912, divided by 75 and rounded down.
    EXPECT_EQ (sound.getGainStep(), 7158278);
    EXPECT_FALSE (sound.isFadeForced());
}

TEST (HvtStateMachine, StopNowCutsWithinOneTickAndLeavesIdleOrStoppedAlone)
{
    FakeEnvironment environment;
    Sound idle (environment);
    // A machine that is not sounding has nothing to cut, so it is not marked as reclaimed either.
    idle.stopNow();
    EXPECT_EQ (idle.getState(), HvtStateMachine::idle);
    EXPECT_FALSE (idle.isCutForReclaim());

    Sound sound (environment, 1);
    sound.deactivate();
    sound.stopNow();
    EXPECT_TRUE (sound.isCutForReclaim());
    // It leaves the list at once, before the tick that brings the gain to 0, so another reclaim
    // cannot count it again.
    EXPECT_TRUE (environment.list.empty());
    period (environment, sound);
    EXPECT_EQ (sound.getGain(), 0);

    sound.stop();
    const auto gain = sound.getGain();
    sound.stopNow();
    EXPECT_EQ (sound.getGain(), gain);
    EXPECT_EQ (sound.getState(), HvtStateMachine::stopped);
}
} // namespace Corvane
