/*
 * Follows the pad through a whole performance: activation in a slot, the physics switch, and MIDI
 * controllers that arrive as messages. The pad block belongs to slot 1 and stays readable when the
 * performance is not sounding, which lets the tests show that switches and controllers then leave
 * it alone. In the MIDI tests a layout parameter decides which controllers count, and it is read
 * anew as messages come in.
 */
#include "LiveTree.h"
#include "TestProduct.h"

#include "Catalogue/SystemDescriptors.h"
#include "MIDI/MidiMessage.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
struct PerformancePad : ::testing::Test
{
    // The sub-rate and output blocks handed over at activation are destroyed before the
    // performance, so the machine is set to idle while they still exist.
    ~PerformancePad() override { performance.getMachine().resetToIdle(); }

    void activate() { performance.activateInSlot (1, 0, subRate, output); }
    // Position, output position and velocity all get values away from rest, so a reset that misses
    // one of them shows.
    void moveBall (OrreryPhysicsSubRateParams& pad)
    {
        pad.position = { 90.0f, 10.0f };
        pad.outputPosition = { 90.0f, 10.0f };
        pad.velocity = { 1.0f, -1.0f };
    }
    void switchPhysics (std::int32_t on)
    {
        performance.getOrreryPhysics().getEnablePhysics().setValue (Value::makeInt (on), ChangeType::direct);
    }

    TestProductContext product;
    Performance performance { "Performance", product };
    HvtManager::SlotSubRateBlock subRate;
    HvtManager::SlotOutputBlock output;
};
} // namespace

TEST_F (PerformancePad, ASlotStartsWithItsBallCentredAndSwitchingPhysicsOffCentresTheSoundingBall)
{
    auto& pad = performance.getPadBlock (1);
    moveBall (pad);
    activate();
    EXPECT_EQ (&performance.getPadBlock (1), &pad) << "the slot's block is reset in place";
    EXPECT_EQ (pad.outputPosition, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f })) << "activation resets the slot's pad";

    moveBall (pad);
    // Switching on first makes sure that the 0 below is a real change, and that only this
    // direction centres the ball.
    switchPhysics (1);
    EXPECT_EQ (pad.position, (OrreryPhysicsSubRateParams::Pair { 90.0f, 10.0f })) << "switching on moves nothing";
    switchPhysics (0);
    // No tick has run in between: the switch itself centres the ball and stops it.
    EXPECT_EQ (pad.position, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f }));
    EXPECT_EQ (pad.outputPosition, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f }));
    EXPECT_EQ (pad.velocity, (OrreryPhysicsSubRateParams::Pair { 0.0f, 0.0f }));

    // A performance that does not sound leaves its pads alone.
    performance.deactivateFromSlot();
    moveBall (pad);
    switchPhysics (1);
    switchPhysics (0);
    // The same switching as above now has no effect, since the performance has left its slot.
    EXPECT_EQ (pad.position, (OrreryPhysicsSubRateParams::Pair { 90.0f, 10.0f }));
}

namespace
{
/** A sounding performance in slot 1 of a product with the pad, following a layout preference. */
struct PadMidi : ::testing::Test
{
    struct PadProduct : TestProduct
    {
        bool hasOrreryPhysics() override { return true; }
    };

    PadMidi()
    {
        layout.initialise ("Orrery Physics CC Assignment", &SystemDescriptors::orreryPhysicsMidiProtocol(), Value::makeInt (1), 1);
        // Only the pad layout is attached; the other two settings stay null.
        performance.attachSystemMidiSettings (nullptr, nullptr, &layout);
        performance.activateInSlot (1, 0, subRate, output);
    }
    ~PadMidi() override { performance.getMachine().resetToIdle(); }

    // Sends a control change on the fourth MIDI channel. Kind 2 reaches the pad, while kind 0 is
    // the keyboard's.
    void controller (std::uint8_t number, std::uint8_t value, std::int32_t kind = 2)
    {
        MidiMessageContext origin;
        origin.kind = kind;
        const std::uint8_t bytes[] = { 0xB3, number, value };
        performance.receiveMidi (origin, MidiMessage (bytes, 3), 0);
    }
    OrreryPhysicsSubRateParams& pad() { return performance.getPadBlock (1); }

    TestProductContext product;
    PadProduct productBase; // made last, so the product the performance asks
    Performance performance { "Performance", product };
    IntParameter layout;
    HvtManager::SlotSubRateBlock subRate;
    HvtManager::SlotOutputBlock output;
};
} // namespace

// The preference's choice order: 0 none, 1 "18-20, 105-110", 2 "18-20, 114-119", 3 "102-110",
// 4 "111-119", 5 "18-19 + SysEx".
TEST_F (PadMidi, TheChosenLayoutMovesThePadOfTheSoundingSlotFromTheArpeggiatorsKindOfMessages)
{
    struct Case
    {
        std::int32_t layout;
        std::array<std::uint8_t, 5> controllers; // pad on/off, x high, x low, y high, y low
    };
    for (const auto& c : { Case { 1, { 20, 18, 105, 19, 106 } }, Case { 2, { 20, 18, 114, 19, 115 } }, Case { 3, { 104, 102, 105, 103, 106 } },
                           Case { 4, { 113, 111, 114, 112, 115 } } })
    {
        // The layout changes while the slot sounds, and the next message already follows it
        // without a new activation.
        layout.setValue (Value::makeInt (c.layout), ChangeType::direct);
        pad().reset();
        // The press comes first, because moves are applied to the ball only while the pad is
        // pressed.
        controller (c.controllers[0], 127);
        controller (c.controllers[1], 64);
        controller (c.controllers[2], 0);
        controller (c.controllers[3], 127);
        controller (c.controllers[4], 127);
        EXPECT_TRUE (pad().padPressed) << c.layout;
        // x is 64 × 128 + 0 = 8192, the exact centre, and y is 127 × 128 + 127 = 16383, the upper
        // edge.
        EXPECT_EQ (pad().position, (OrreryPhysicsSubRateParams::Pair { 50.0f, 100.0f })) << c.layout;

        controller (c.controllers[0], 0);
        EXPECT_FALSE (pad().padPressed) << c.layout << ": the release lets go of the pad";
    }

    layout.setValue (Value::makeInt (5), ChangeType::direct);
    pad().reset();
    // No press was sent: in this layout the y controller presses the pad on its own.
    controller (19, 127);
    EXPECT_TRUE (pad().padPressed);
    EXPECT_EQ (pad().position[1], 100.0f) << "the 7-bit layout places y at once";

    layout.setValue (Value::makeInt (0), ChangeType::direct);
    pad().reset();
    // The same message that just pressed the pad under layout 5.
    controller (19, 127);
    EXPECT_FALSE (pad().padPressed) << "no layout, no pad input";
}

TEST_F (PadMidi, KeyboardMessagesLeaveThePadAloneAndAResetInputIsNoLongerPressed)
{
    // The same press and x high that move the pad when they come with kind 2.
    controller (20, 127, 0);
    controller (18, 127, 0);
    EXPECT_FALSE (pad().padPressed) << "the keyboard's kind does not reach the pad";
    EXPECT_EQ (pad().position, (OrreryPhysicsSubRateParams::Pair { 50.0f, 50.0f }));

    // Pressed and moved, then the input is reset (the preference changed): no longer pressed, a
    // later x low applies nothing.
    controller (20, 127);
    // 100 × 128 = 12800 puts x at about 78.1.
    controller (18, 100);
    const auto moved = pad().position;
    // Without a real move first, the comparison after the reset would prove nothing.
    ASSERT_NE (moved[0], 50.0f);
    performance.resetPadMidiInput (1);
    // Were the pad still pressed, the value would become 12927 and x would go to about 78.9.
    controller (105, 127);
    EXPECT_EQ (pad().position, moved);

    // A performance that does not sound leaves its pads alone.
    performance.deactivateFromSlot();
    pad().reset();
    // The block is fresh and the layout still set, so the press is missing only because the
    // performance no longer sounds.
    controller (20, 127);
    EXPECT_FALSE (pad().padPressed);
}
} // namespace CorvaneTest
