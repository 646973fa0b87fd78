/*
 * Exercises a voice's gain stage on four lanes at once, with the running values kept in a
 * VoiceAmpState that sits apart from the VoiceAmp. A start sets a lane's level and release floor
 * to 1, a release picks a lower floor and a step size, and each tick walks the level down by that
 * step. laneGain multiplies the base, velocity, level and modulation factors, and tick turns the
 * result into the output. Modulated tests feed their source through the static
 * ComponentSourceValues::value, which outlives a test and so has to be put back to zero.
 */
#include "AllocationCounter.h"
#include "VoiceComponentFixture.h"

#include "Voice/VoiceAmp/RvxVoiceAmp.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
namespace zpm = ZubiProtocolMessage;
constexpr float tolerance = 1.0e-5f;

struct AmpFixture
{
    // The amp is a member, not a heap object, yet it becomes a child of the owner so that it sits
    // in a real object tree.
    explicit AmpFixture (bool withVelocity = true) : amp (&owner.context, "Amp", 100, withVelocity) { owner.addChild (&amp); }
    // Detaches the amp before the members are destroyed. They go in reverse order, amp before
    // owner, so the owner would otherwise still list a child that is gone.
    ~AmpFixture() { owner.removeChildrenInternal (0, owner.getNumChildren(), false); }

    void startAll (float velocityGain = 1.0f)
    {
        Float4 first {}, second {};
        for (std::int32_t lane = 0; lane < 4; ++lane)
            amp.startNote (&voices, state, lane, { .velocityGain = velocityGain }, first, second, false);
    }

    // Must stay declared before amp, whose constructor takes the address of owner.context.
    ComponentOwner owner;
    VoiceAmp amp;
    ComponentVoices voices;
    VoiceAmpState state;
};

std::vector<std::string> childNames (const ServerObject& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}
} // namespace

TEST (VoiceAmpTest, ReleaseFallsToBetweenTwoThirdsAndAllOfTheLevel)
{
    struct Case
    {
        std::int32_t releaseVelocity;
        float floor;
    };
    for (const auto& [velocity, floor] : { Case { 0, 0.666f }, Case { 127, 1.0f }, Case { 64, 0.666f + 0.334f * 64.0f / 127.0f } })
    {
        VoiceAmpState state;
        // Lane 0 starts below 1 to show that the floor is a fraction of the current level:
        // velocity 64 gives 0.666 + 0.168 = 0.834, and times 0.8 a floor of about 0.667.
        state.level = { 0.8f, 1.0f, 1.0f, 1.0f };
        state.releaseRate = 0.25f;
        VoiceAmp::releaseNote (state, 0, velocity);
        EXPECT_NEAR (state.releaseFloor[0], floor * 0.8f, tolerance) << velocity;
        // The step is the distance to the floor times the release rate, (0.8 - 0.533) * 0.25 =
        // 0.067 for velocity 0. At velocity 127 the distance is 0, so the 2^-24 minimum applies.
        EXPECT_NEAR (state.levelDecrement[0], std::max ((0.8f - floor * 0.8f) * 0.25f, 1.0f / 16777216.0f), 1.0e-7f);
        EXPECT_EQ (state.releaseFloor[1], 1.0f) << "other lanes untouched";
    }

    // A later, slower release never raises the floor; a floor at the level still moves by 2^-24.
    VoiceAmpState state;
    state.level = { 1.0f, 1.0f, 1.0f, 1.0f };
    VoiceAmp::releaseNote (state, 2, 0);
    VoiceAmp::releaseNote (state, 2, 127);
    EXPECT_NEAR (state.releaseFloor[2], 0.666f, tolerance);
    VoiceAmp::releaseNote (state, 3, 127);
    EXPECT_EQ (state.releaseFloor[3], 1.0f);
    EXPECT_EQ (state.levelDecrement[3], 1.0f / 16777216.0f);
}

TEST (VoiceAmpTest, TickLowersTheLevelAndALaneGoesSilentAfterItsDelay)
{
    AmpFixture f (false);
    // With velocity 0 the floor is 0.666, so each tick takes off (1 - 0.666) * 0.5 = 0.167 and the
    // second tick already reaches the floor.
    f.state.releaseRate = 0.5f;
    f.state.releaseDelayTicks = 3;
    f.startAll();
    VoiceAmp::releaseNote (f.state, 0, 0);
    auto gains = f.amp.tick (&f.voices, f.state, 10, false);
    EXPECT_NEAR (f.state.level[0], 1.0f - 0.167f, tolerance);
    EXPECT_NEAR (gains[0], 1.0f - 0.167f, tolerance);
    for (int i = 0; i < 5; ++i)
        f.amp.tick (&f.voices, f.state, 11 + i, false);
    EXPECT_NEAR (f.state.level[0], 0.666f, tolerance) << "held at the floor";
    // A lane resting on a floor above 0 does not count as silent, however late the tick.
    EXPECT_FALSE (VoiceAmp::isLaneSilent (f.state, 0, 100));

    // A lane stopped to 0 is silent once the period counter has passed its delay.
    f.state.releaseFloor[1] = 0.0f;
    // A step larger than the level shows that one tick stops at the floor instead of going
    // negative.
    f.state.levelDecrement[1] = 2.0f;
    f.amp.tick (&f.voices, f.state, 20, false);
    EXPECT_EQ (f.state.level[1], 0.0f);
    // Tick 20 plus the delay of 3. The comparison is strict, so the lane still sounds at 23 and is
    // silent from 24.
    EXPECT_EQ (f.state.laneSilentFromTick[1], 23);
    EXPECT_FALSE (VoiceAmp::isLaneSilent (f.state, 1, 23));
    EXPECT_TRUE (VoiceAmp::isLaneSilent (f.state, 1, 24));
    f.amp.tick (&f.voices, f.state, 30, false);
    EXPECT_EQ (f.state.laneSilentFromTick[1], 23) << "set once, when the level reaches 0";

    Float4 levels {};
    // This overload hands the level back separately in levels, so a caller can apply it apart from
    // the tick output.
    f.amp.tick (&f.voices, f.state, 31, { 0.5f, 0.5f, 0.5f, 0.5f }, levels);
    EXPECT_NEAR (levels[0], 0.666f, tolerance);
    EXPECT_NEAR (f.state.tickOutput[2], 1.0f, tolerance) << "1.5 without the level, held to 1";
}

TEST (VoiceAmpTest, GainStagesAreHeldToTwoAndTheOutputToOne)
{
    AmpFixture f (false);
    f.startAll (0.5f);
    setInt (f.amp.getLevel(), 50);
    // Velocity gain 0.5 times level 50 of 100.
    EXPECT_NEAR (f.amp.laneGain (&f.voices, f.state, true, {})[0], 0.25f, tolerance);

    const Float4 base { 3.0f, 1.0f, 1.0f, 0.0f };
    // The state keeps a pointer, not a copy, so base has to outlive each call that reads it. It is
    // set back to nullptr further down.
    f.state.baseGains = &base;
    setInt (f.amp.getLevel(), 100);
    f.state.velocityGain = { 4.0f, 4.0f, 1.0f, 1.0f };
    const auto gains = f.amp.laneGain (&f.voices, f.state, true, { 0.0f, 0.0f, 1.0f, 0.0f });
    // Lane 0 would be 3 * 4 = 12 and lane 1 would be 1 * 4 = 4, and both stop at 2. Lane 2 gets
    // there through 1 * (1 + 1).
    EXPECT_NEAR (gains[0], 2.0f, tolerance);
    EXPECT_NEAR (gains[1], 2.0f, tolerance);
    EXPECT_NEAR (gains[2], 2.0f, tolerance) << "(1 + q) doubles";
    EXPECT_NEAR (gains[3], 0.0f, tolerance);
    EXPECT_NEAR (f.amp.tick (&f.voices, f.state, 1, false)[0], 1.0f, tolerance);

    // The LFO built-in scales last and is held to 2 as well.
    selectTestSource (f.amp.getLfoModulation().getSourceSelector());
    setInt (f.amp.getLfoModulation().getIntensityParameter(), 100);
    ComponentSourceValues::value = { -0.5f, 3.0f, 0.0f, 0.0f };
    f.state.baseGains = nullptr;
    f.state.velocityGain = { 1.0f, 1.0f, 1.0f, 1.0f };
    const auto modulated = f.amp.laneGain (&f.voices, f.state, false, {});
    ComponentSourceValues::value = {};
    // At full intensity the factor is 1 + source: 1 - 0.5 = 0.5 on lane 0, and 1 + 3 = 4 held to 2
    // on lane 1.
    EXPECT_NEAR (modulated[0], 0.5f, tolerance);
    EXPECT_NEAR (modulated[1], 2.0f, tolerance);
}

TEST (VoiceAmpTest, VelocityIntensityReadsTheExponentialTable)
{
    EXPECT_NEAR (VoiceAmp::exponentialVelocityAt (0.0f), 0.00366f, 1.0e-5f);
    EXPECT_NEAR (VoiceAmp::exponentialVelocityAt (64.0f), 0.13265f, 1.0e-5f);
    EXPECT_NEAR (VoiceAmp::exponentialVelocityAt (127.0f), 1.0f, tolerance);
    // A fractional velocity is interpolated linearly between its neighbours, here entries 63 and
    // 64.
    EXPECT_NEAR (VoiceAmp::exponentialVelocityAt (63.5f), (0.126741f + 0.132647f) / 2.0f, 1.0e-5f);

    AmpFixture f;
    f.voices.velocities = { 64, 64, 0, 127 };
    struct Case
    {
        std::int32_t intensity;
        std::array<float, 4> expected;
    };
    // Negative intensity reads the table at 127 - velocity: 64 becomes 63 (0.126741), 0 becomes
    // 127 (1.0) and 127 becomes 0 (0.00366). Intensity 0 leaves the gain at 1.
    for (const auto& [intensity, expected] : { Case { 0, { 1.0f, 1.0f, 1.0f, 1.0f } }, Case { 100, { 0.132647f, 0.132647f, 0.00366f, 1.0f } },
                                               Case { -100, { 0.126741f, 0.126741f, 1.0f, 0.00366f } } })
    {
        setInt (f.amp.getVelocityIntensity(), intensity);
        // The state holds a velocity intensity per lane, so the lanes are started again after the
        // parameter changes.
        f.startAll();
        const auto gains = f.amp.laneGain (&f.voices, f.state, true, {});
        for (std::size_t lane = 0; lane < 4; ++lane)
            EXPECT_NEAR (gains[lane], expected[lane], 1.0e-4f) << intensity << " lane " << lane;
    }

    // A blended start moves the intensity toward 1 or 0.
    setInt (f.amp.getVelocityIntensity(), 50);
    Float4 first {}, second {};
    f.amp.startNoteBlended (&f.voices, f.state, 1, {}, 0.5f, 0.0f, first, second);
    // 0.5 + 0.5 * (1 - 0.5) = 0.75. The second start goes from the parameter's 0.5 again, not from
    // 0.75, and lands on 0.5 - 0.5 * 0.5 = 0.25.
    EXPECT_NEAR (f.state.velocityIntensity[1], 0.75f, tolerance);
    EXPECT_EQ (second[1], 1.0f);
    f.amp.startNoteBlended (&f.voices, f.state, 1, {}, -0.5f, 0.0f, first, second);
    EXPECT_NEAR (f.state.velocityIntensity[1], 0.25f, tolerance);
}

TEST (VoiceAmpTest, StartNoteAndThePianosNoteGain)
{
    AmpFixture f (false);
    // The 9s mark lanes that startNote must leave alone, and lane 2 carries a leftover level and
    // floor that it must reset.
    Float4 first { 9.0f, 9.0f, 9.0f, 9.0f }, second { 9.0f, 9.0f, 9.0f, 9.0f };
    f.state.level[2] = 0.1f;
    f.state.releaseFloor[2] = 0.2f;
    f.amp.startNote (&f.voices, f.state, 2, { .velocityGain = 0.4f }, first, second, true);
    EXPECT_EQ (f.state.level[2], 1.0f);
    EXPECT_EQ (f.state.releaseFloor[2], 1.0f);
    EXPECT_EQ (f.state.velocityGain[2], 0.4f);
    EXPECT_NEAR (first[2], 0.4f, tolerance);
    EXPECT_EQ (second[2], 0.0f);
    EXPECT_EQ (first[1], 9.0f) << "only the lane started";

    ComponentOwner owner;
    RvxVoiceAmp piano (&owner.context, "Amp");
    EXPECT_EQ (piano.getLevel().getStoredInt(), 100);
    EXPECT_TRUE (piano.hasVelocityIntensity());
    // The piano multiplies in its own factor, 0.5 * 0.8 = 0.4, and the one-shot factor just when
    // oneShot is set, 0.4 * 0.5 = 0.2. The plain amp ignores both and returns 0.5.
    EXPECT_NEAR (piano.noteVelocityGain ({ .velocityGain = 0.5f, .pianoFactor = 0.8f, .oneShotFactor = 0.5f, .oneShot = false }), 0.4f, tolerance);
    EXPECT_NEAR (piano.noteVelocityGain ({ .velocityGain = 0.5f, .pianoFactor = 0.8f, .oneShotFactor = 0.5f, .oneShot = true }), 0.2f, tolerance);
    EXPECT_NEAR (f.amp.noteVelocityGain ({ .velocityGain = 0.5f, .pianoFactor = 0.8f, .oneShotFactor = 0.5f, .oneShot = true }), 0.5f, tolerance);
}

TEST (VoiceAmpTest, ChildrenAndStoredForm)
{
    AmpFixture with;
    // The comparison covers order as well as names, and the velocity child is absent when the amp
    // is built without it.
    EXPECT_EQ (childNames (with.amp), (std::vector<std::string> { "Level", "Velocity Intensity", "Level Key Track Modulation", "Level LFO Modulation" }));
    AmpFixture without (false);
    EXPECT_EQ (childNames (without.amp), (std::vector<std::string> { "Level", "Level Key Track Modulation", "Level LFO Modulation" }));

    setInt (with.amp.getLevel(), 70);
    setInt (with.amp.getVelocityIntensity(), -40);
    selectTestSource (with.amp.getKeyTrackModulation().getSourceSelector());
    with.amp.getLfoModulation().getIntensityModulations().setNumChildren (1);
    zpm::VoiceAmp message;
    with.amp.writeToMessage (message);
    EXPECT_FALSE (message.has_gain_curve());

    AmpFixture copy;
    copy.amp.readFromMessage (message);
    EXPECT_EQ (copy.amp.getLevel().getStoredInt(), 70);
    EXPECT_EQ (copy.amp.getVelocityIntensity().getStoredInt(), -40);
    EXPECT_EQ (copy.amp.getKeyTrackModulation().getSourceId(), 311);
    EXPECT_EQ (copy.amp.getLfoModulation().getIntensityModulations().getNumChildren(), 1);

    // A message written with a velocity intensity still loads into an amp that has no such
    // parameter.
    without.amp.readFromMessage (message);
    EXPECT_EQ (without.amp.getLevel().getStoredInt(), 70);
}

TEST (VoiceAmpTest, LevelControlPositionAsItSounds)
{
    AmpFixture f (false);
    setInt (f.amp.getLevel(), 80);
    // A null amplitude gives the plain parameter position. With one, the lane's value scales it:
    // 0.8 * 0.5 = 0.4.
    EXPECT_NEAR (f.amp.levelControlPosition (&f.voices, 0, nullptr), 0.8f, 1.0e-3f);
    const Float4 amplitude { 0.5f, 0.0f, 1.0f, 1.0f };
    EXPECT_NEAR (f.amp.levelControlPosition (&f.voices, 0, &amplitude), 0.4f, 1.0e-3f) << "a sounding lane takes its amplitude";
    EXPECT_NEAR (f.amp.levelControlPosition (&f.voices, 1, &amplitude), 0.0f, 1.0e-3f);
}

TEST (VoiceAmpTest, TicksAllocateNothing)
{
    AmpFixture f;
    selectTestSource (f.amp.getLfoModulation().getSourceSelector());
    f.startAll();
    // Created after the setup, so that the loop's work is what gets measured. The selected LFO
    // source brings the modulation path into it.
    AllocationCounter counter;
    Float4 levels {};
    for (int i = 0; i < 100; ++i)
    {
        // i & 3 cycles through the four lanes, so releases keep arriving between ticks.
        VoiceAmp::releaseNote (f.state, i & 3, 64);
        f.amp.tick (&f.voices, f.state, i, true);
        f.amp.tick (&f.voices, f.state, i, { 0.1f, 0.1f, 0.1f, 0.1f }, levels);
    }
    EXPECT_EQ (counter.getCount(), 0);
}
} // namespace CorvaneTest
