/*
 * Runs a ball in a field of 100 by 100 units and checks its motion, its outputs and the ways a pad
 * can take hold of it. All state of the ball lives in one block: a launch sets it going, each tick
 * advances it, and the static pad and MIDI functions change the same block without needing the
 * physics object. Outputs follow at the next tick, so a test that moves the pad has to tick before
 * it reads them. The tests run lane 0 alone.
 */
#include "LiveTree.h"

#include "Modulation/OrreryPhysics/OrreryPhysics.h"
#include "Performance/Performance.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace CorvaneTest
{
namespace
{
struct PadVoices : SoundingVoiceVector
{
    explicit PadVoices (Performance& owner) : performance (owner) {}
    Performance* getPerformance() const override { return &performance; }
    Performance& performance;
};

constexpr ModulatorBase::Mask laneZero { -1, 0, 0, 0 };

struct Physics : ::testing::Test
{
    Physics() { block = static_cast<OrreryPhysicsSubRateParams*> (physics.createSubRateParams (storage)); }

    void set (IntParameter& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }
    void set (BoolParameter& parameter, bool value) { parameter.setValue (Value::makeInt (value ? 1 : 0), ChangeType::direct); }
    // Force and direction have to be set before the trigger, which is the moment the ball takes
    // them over. Directions are in degrees: 0 moves towards higher x, 270 towards lower y.
    void launch (std::int32_t force, std::int32_t direction)
    {
        set (physics.getLaunchForce(), force);
        set (physics.getLaunchDirection(), direction);
        physics.onLaneTriggered (voices, *block, 0);
    }
    void tick() { physics.process (voices, *block, laneZero); }
    float output (std::size_t k) const { return block->outputs[k].value[0]; }

    TestProductContext product;
    Performance performance { "Performance", product };
    PadVoices voices { performance };
    OrreryPhysics physics { true, &performance };
    alignas (std::max_align_t) std::byte storage[sizeof (OrreryPhysicsSubRateParams)] {};
    OrreryPhysicsSubRateParams* block = nullptr;
};
} // namespace

TEST_F (Physics, ADefaultLaunchMovesAFifthOfAUnitATickAndBouncesForEver)
{
    EXPECT_STREQ (physics.getModulatorTypeName(), "Orrery Physics");
    EXPECT_EQ (physics.getFixedCost(), 1300);
    EXPECT_EQ (physics.getOutputName (3), " Theta");
    EXPECT_EQ (physics.getKind(), 2);

    launch (50, 0);
    auto previous = block->outputPosition[0];
    std::int32_t turns = 0;
    // Starts as if moving right, matching direction 0, so the first step is not counted as a turn.
    float lastStep = 0.2f;
    for (int i = 0; i < 20000; ++i)
    {
        tick();
        const auto step = block->outputPosition[0] - previous;
        previous = block->outputPosition[0];
        // A turn is a change of sign between two steps; steps of zero are skipped, or a pause at a
        // wall would count as well.
        if ((step > 0.0f) != (lastStep > 0.0f) && step != 0.0f)
            ++turns;
        if (step != 0.0f)
            lastStep = step;
        ASSERT_GE (block->outputPosition[0], 0.0f);
        ASSERT_LE (block->outputPosition[0], 100.0f);
        // Direction 0 has no vertical part, so y must not drift in all that time.
        ASSERT_EQ (block->outputPosition[1], 50.0f);
    }
    // 20000 ticks of 0.2 over a width of 100: a turn every 500 ticks.
    EXPECT_GE (turns, 38);
    // The speed is unchanged after all the bounces, so the default settings take nothing from the
    // ball.
    EXPECT_NEAR (std::fabs (block->velocity[0]), 0.2f, 1.0e-6f);
    EXPECT_EQ (block->velocity[1], 0.0f);
    EXPECT_NEAR (std::fabs (lastStep), 0.2f, 1.0e-3f);
}

TEST_F (Physics, EdgeReflectionScalesBothComponentsAtTheWall)
{
    struct Case
    {
        std::int32_t reflection;
        float speedAfter;
    };
    // The speed is multiplied by 1 + reflection / 100: -100 stops the ball, 0 keeps the 2.0, 50
    // gives 3.0 and 100 gives 4.0.
    for (const auto& c : { Case { -100, 0.0f }, Case { 0, 2.0f }, Case { 100, 4.0f }, Case { 50, 3.0f } })
    {
        SCOPED_TRACE (c.reflection);
        set (physics.getEdgeReflectionRight(), c.reflection);
        set (physics.getLaunchPointX(), 90);
        launch (100, 0);
        // Replaces the launch speed by an exact one. From x = 90 at 2 units a tick the wall is
        // reached after about five ticks, and the rest are too few to reach another wall.
        block->velocity = { 2.0f, 0.0f };
        for (int i = 0; i < 10; ++i)
            tick();
        EXPECT_NEAR (std::fabs (block->velocity[0]), std::min (c.speedAfter, OrreryPhysics::maxSpeed), 1.0e-5f);
    }
    // Doubling stops at the frame limit of 16/3.
    set (physics.getEdgeReflectionRight(), 100);
    launch (100, 0);
    // 5.0 doubled would be 10, well over the limit of about 5.33.
    block->velocity = { 5.0f, 0.0f };
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_LE (std::fabs (block->velocity[0]), OrreryPhysics::maxSpeed);
}

TEST_F (Physics, WithoutWallsTheBallComesBackOnTheOtherSide)
{
    set (physics.getRemoveWalls(), true);
    set (physics.getLaunchPointX(), 99);
    launch (100, 0);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_LT (block->position[0], 2.0f);
    // The velocity keeps its sign, which tells a wrap from a bounce.
    EXPECT_GT (block->velocity[0], 0.0f);

    set (physics.getLaunchPointX(), 50);
    set (physics.getLaunchPointY(), 1);
    // Direction 270 takes the ball from y = 1 down past 0, and it comes back near 100.
    launch (100, 270);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_GT (block->position[1], 98.0f);
}

TEST_F (Physics, TimeZeroFreezesTheBallAndItsOutputs)
{
    launch (50, 45);
    for (int i = 0; i < 10; ++i)
        tick();
    set (physics.getTime(), 0);
    const auto where = block->outputPosition;
    const auto x = output (0);
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_EQ (block->outputPosition, where);
    EXPECT_EQ (output (0), x);

    // Time 10 runs one frame every ten ticks.
    set (physics.getTime(), 10);
    // The frame index runs on from the earlier ticks, so the difference is what counts.
    const auto frames = block->frameIndex;
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_EQ (block->frameIndex - frames, 10);
}

TEST_F (Physics, OutputsAreThePositionInPolarFormWithLag)
{
    // The pad takes positions from 0 to 1, with 0.5 as the centre. There the angle has no
    // direction to point in and is given as 0.
    OrreryPhysics::setPadState (*block, true, 0.5f, 0.5f, 0.0f, 0.0f);
    tick();
    EXPECT_EQ (output (0), 0.0f);
    EXPECT_EQ (output (3), 0.0f);
    OrreryPhysics::setPadState (*block, true, 1.0f, 1.0f, 0.0f, 0.0f);
    tick();
    EXPECT_NEAR (output (2), std::sqrt (2.0f), 1.0e-6f);
    // The angle is a share of half a turn: the upper right corner is at 45 degrees, 45 / 180 =
    // 0.25, and the left edge at 180 degrees gives 1.0.
    EXPECT_NEAR (output (3), 0.25f, 1.0e-6f);
    OrreryPhysics::setPadState (*block, true, 0.0f, 0.5f, 0.0f, 0.0f);
    tick();
    EXPECT_NEAR (output (3), 1.0f, 1.0e-6f);

    // 1000 ms of lag reaches 99 % of a jump in one second.
    set (physics.getLagTime(), 1000);
    OrreryPhysics::setPadState (*block, true, 1.0f, 0.5f, 0.0f, 0.0f);
    // 750 ticks make one second. The output starts at -1 from the pad position before and has 2.0
    // to go, so 99 % of the way is 0.98.
    for (int i = 0; i < 750; ++i)
        tick();
    EXPECT_NEAR (output (0), -1.0f + 2.0f * 0.99f, 1.0e-3f);
}

TEST_F (Physics, PadInputThatIsNotFiniteChangesNothingAndTheRestIsClamped)
{
    launch (50, 0);
    tick();
    // A full copy, so each bad call can be compared with the state before it.
    const auto before = *block;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Each set has one bad value in a different place; the valid values beside it must not be
    // applied either.
    for (const auto& args : { std::array { nan, 0.5f, 0.0f, 0.0f }, std::array { 0.5f, inf, 0.0f, 0.0f }, std::array { 0.5f, 0.5f, nan, 0.0f },
                              std::array { 0.5f, 0.5f, 0.0f, -inf } })
    {
        OrreryPhysics::setPadState (*block, true, args[0], args[1], args[2], args[3]);
        EXPECT_EQ (block->position, before.position);
        EXPECT_EQ (block->velocity, before.velocity);
        EXPECT_FALSE (block->padPressed);
    }

    // Position and velocity are limited separately: 2.0 ends at 100, -1.0 at 0, and both speeds at
    // the frame limit with their signs kept.
    OrreryPhysics::setPadState (*block, true, 2.0f, -1.0f, 1000.0f, -1000.0f);
    EXPECT_EQ (block->position, (OrreryPhysicsSubRateParams::Pair { 100.0f, 0.0f }));
    EXPECT_EQ (block->velocity, (OrreryPhysicsSubRateParams::Pair { OrreryPhysics::maxSpeed, -OrreryPhysics::maxSpeed }));

    // On release the ball continues with the pad's velocity.
    OrreryPhysics::setPadState (*block, false, 0.5f, 0.5f, 1.5f, 0.0f);
    tick();
    tick();
    EXPECT_NEAR (block->velocity[0], 0.2f, 1.0e-6f);
    EXPECT_GT (block->position[0], 50.0f);
}

TEST_F (Physics, MidiControllersMoveThePadInEachLayout)
{
    // 7-bit: controller 19 is y.
    struct SevenBit
    {
        std::uint8_t value;
        float y;
    };
    // 64 has to land exactly on the centre, where a plain 64 / 127 would give 50.4. This layout
    // has no press message, so the move itself presses the pad.
    for (const auto& c : { SevenBit { 127, 100.0f }, SevenBit { 64, 50.0f }, SevenBit { 0, 0.0f } })
    {
        // Status 0xb3 is a control change on the fourth MIDI channel, while the layouts below use
        // the first, so the pad listens on both.
        OrreryPhysics::handleMidiMessage (*block, OrreryPhysics::midi18To19AndSysEx, 0xb3, 19, c.value);
        EXPECT_FLOAT_EQ (block->position[1], c.y);
        EXPECT_TRUE (block->padPressed);
    }

    struct Layout
    {
        std::int32_t protocol;
        std::uint8_t pad, xHigh, xLow;
    };
    for (const auto& c : { Layout { OrreryPhysics::midi18To20And105To110, 20, 18, 105 }, Layout { OrreryPhysics::midi18To20And114To119, 20, 18, 114 },
                           Layout { OrreryPhysics::midi102To110, 104, 102, 105 }, Layout { OrreryPhysics::midi111To119, 113, 111, 114 } })
    {
        SCOPED_TRACE (c.protocol);
        block->reset();
        // Moves before the press are collected but not applied.
        OrreryPhysics::handleMidiMessage (*block, c.protocol, 0xb0, c.xHigh, 127);
        EXPECT_EQ (block->position[0], 50.0f);
        OrreryPhysics::handleMidiMessage (*block, c.protocol, 0xb0, c.pad, 127);
        EXPECT_TRUE (block->padPressed);
        // x high alone: 127 × 128 of 16383.
        EXPECT_FLOAT_EQ (block->position[0], 100.0f + (16256.0f - 16383.0f) * 100.0f / 16382.0f);
        OrreryPhysics::handleMidiMessage (*block, c.protocol, 0xb0, c.xHigh, 64);
        OrreryPhysics::handleMidiMessage (*block, c.protocol, 0xb0, c.xLow, 0);
        // 64 × 128 + 0 = 8192 lies exactly in the middle of that range.
        EXPECT_FLOAT_EQ (block->position[0], 50.0f);
        OrreryPhysics::handleMidiMessage (*block, c.protocol, 0xb0, c.xHigh, 127);
        OrreryPhysics::handleMidiMessage (*block, c.protocol, 0xb0, c.xLow, 127);
        EXPECT_FLOAT_EQ (block->position[0], 100.0f);
        OrreryPhysics::handleMidiMessage (*block, c.protocol, 0xb0, c.pad, 0);
        EXPECT_FALSE (block->padPressed);
        // Letting go changes the pressed state alone; the ball stays where the pad left it.
        EXPECT_FLOAT_EQ (block->position[0], 100.0f);
    }

    // Not a control change, or no layout: nothing.
    block->reset();
    // 0x90 is a note-on, so the same two data bytes that would press the pad must be ignored.
    OrreryPhysics::handleMidiMessage (*block, OrreryPhysics::midi18To20And105To110, 0x90, 20, 127);
    OrreryPhysics::handleMidiMessage (*block, OrreryPhysics::midiNone, 0xb0, 20, 127);
    EXPECT_FALSE (block->padPressed);
}

TEST_F (Physics, AnAttractedBallSettlesAndAStrongRepellerPushes)
{
    // Negative strength pulls towards the gravity point at the centre, positive strength pushes
    // away from it.
    set (physics.getInverseGravityStrength(), -100);
    set (physics.getFriction(), 0);
    set (physics.getLaunchPointX(), 20);
    launch (0, 0);
    for (int i = 0; i < 20000; ++i)
        tick();
    EXPECT_NEAR (block->position[0], 50.0f, 2.0f);
    EXPECT_NEAR (block->position[1], 50.0f, 2.0f);
    // The count shows that the ball was caught, not merely passing the centre at the last tick.
    EXPECT_GT (block->captureTicks, 0);

    set (physics.getInverseGravityStrength(), 100);
    set (physics.getLaunchPointX(), 40);
    launch (0, 0);
    for (int i = 0; i < 200; ++i)
        tick();
    // The ball starts at rest left of the centre, so being pushed away means a smaller x.
    EXPECT_LT (block->position[0], 40.0f);
    EXPECT_EQ (block->captureTicks, 0);
}

TEST_F (Physics, DisabledPhysicsCentresUnlessHeld)
{
    launch (50, 0);
    for (int i = 0; i < 10; ++i)
        tick();
    // Hold has to be on before the physics goes off, or the next tick would already centre the
    // ball.
    set (physics.getHoldPosition(), true);
    set (physics.getEnablePhysics(), false);
    tick();
    EXPECT_GT (block->position[0], 50.0f);
    set (physics.getHoldPosition(), false);
    tick();
    EXPECT_EQ (block->position, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f }));
}

TEST_F (Physics, StoresEverySetting)
{
    set (physics.getTiltX(), -40);
    set (physics.getGravityPointY(), 70);
    set (physics.getGravityContour(), 3);
    set (physics.getRemoveWalls(), true);
    set (physics.getTime(), 30);
    set (physics.getLaunchDirection(), 270);
    set (physics.getLagTime(), 1500);
    ZubiProtocolMessage::OrreryPhysics message;
    physics.writeToMessage (message);
    // The message uses other units than the parameters: 70 % becomes 0.7, Time 30 becomes 0.3 and
    // 1500 ms become 1.5 seconds.
    EXPECT_FLOAT_EQ (message.gravity_point_y().value(), 0.7f);
    EXPECT_FLOAT_EQ (message.frame_rate().value(), 0.3f);
    EXPECT_FLOAT_EQ (message.lag_time_seconds().value(), 1.5f);
    EXPECT_EQ (message.gravity_point_contour_table().value(), ZubiProtocolMessage::OrreryPhysics::DEEP);

    OrreryPhysics loaded { false, &performance };
    loaded.readFromMessage (message);
    ZubiProtocolMessage::OrreryPhysics again;
    loaded.writeToMessage (again);
    // Writing the loaded object again and comparing the bytes also covers the settings without a
    // check of their own, such as the tilt.
    EXPECT_EQ (again.SerializeAsString(), message.SerializeAsString());
    EXPECT_EQ (loaded.getLagTime().getStoredInt(), 1500);
    EXPECT_TRUE (loaded.getEnablePhysics().getStoredValue());
}
} // namespace CorvaneTest
