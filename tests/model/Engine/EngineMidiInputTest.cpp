/*
 * Feeds MIDI bytes through two input devices, an internal keyboard and an external port, into an
 * EngineMidiInput and compares what comes out with expected byte lists. Keyboard notes and
 * identity replies reach the capturing output as soon as they arrive, while channel messages wait
 * in a queue until processNextMidiMessage hands them to the fake host. The tests steer the input
 * by changing the host's public fields between messages, so the order of those changes, the sends
 * and the processing matters. The curve tables behind velocity and pressure are checked on their
 * own first.
 */
#include "Engine/EngineMidiInput.h"
#include "Engine/MidiCurves.h"
#include "Engine/SharedTimerThreadManager.h"
#include "MIDI/MidiOutputDevice.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace Corvane
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf (const MidiMessage& message) { return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize()); }

MidiMessage message (const Bytes& bytes) { return MidiMessage (bytes.data(), static_cast<std::int32_t> (bytes.size())); }

TEST (MidiCurves, TabledValuesAndShapes)
{
    // Each table row is a curve and each column the input at the same index here: velocity curve 0
    // at 64 is row 0, column 5, which is 22. Input 0 gives velocity 1 in every row, whereas
    // pressure keeps 0.
    constexpr std::int32_t inputs[] = { 0, 1, 16, 32, 48, 64, 80, 96, 112, 127 };
    const std::uint8_t velocity[9][10] = { { 1, 1, 4, 10, 16, 22, 30, 48, 86, 127 },   { 1, 1, 7, 13, 21, 30, 45, 68, 98, 127 },
                                           { 1, 1, 9, 19, 30, 45, 62, 85, 106, 127 },  { 1, 1, 16, 32, 48, 64, 80, 96, 112, 127 },
                                           { 1, 2, 20, 39, 63, 79, 95, 108, 118, 127 }, { 1, 3, 26, 55, 81, 96, 109, 118, 125, 127 },
                                           { 1, 2, 36, 63, 82, 93, 101, 108, 117, 127 }, { 1, 3, 48, 70, 83, 93, 101, 108, 117, 127 },
                                           { 1, 1, 6, 8, 32, 59, 78, 97, 113, 127 } };
    const std::uint8_t pressure[8][10] = { { 0, 0, 0, 0, 0, 2, 11, 43, 85, 127 },     { 0, 0, 0, 4, 14, 28, 50, 77, 105, 127 },
                                           { 0, 1, 16, 32, 48, 64, 80, 96, 112, 127 }, { 0, 2, 32, 63, 81, 92, 103, 112, 120, 127 },
                                           { 0, 3, 48, 84, 103, 112, 117, 121, 124, 127 }, { 0, 5, 16, 32, 48, 64, 80, 95, 111, 127 },
                                           { 0, 10, 21, 32, 53, 64, 85, 95, 116, 127 }, { 0, 28, 3, 76, 55, 15, 43, 25, 5, 127 } };
    for (std::int32_t i = 0; i < 10; ++i)
    {
        for (std::int32_t curve = 0; curve < 9; ++curve)
            EXPECT_EQ (MidiCurves::velocity (curve, inputs[i]), velocity[curve][i]) << "velocity " << curve << " at " << inputs[i];
        for (std::int32_t curve = 0; curve < 8; ++curve)
            EXPECT_EQ (MidiCurves::pressure (curve, inputs[i]), pressure[curve][i]) << "pressure " << curve << " at " << inputs[i];
    }

    // Starts at 1 because each value is compared with the one before, and because velocity 0 maps
    // to 1, which would break the "at most x" check of curves 0 to 2. Pressure is not tested for
    // rising: its curve 7 jumps about, from 28 at input 1 to 3 at 16.
    for (std::int32_t x = 1; x < 128; ++x)
    {
        for (std::int32_t curve = 0; curve < 9; ++curve)
        {
            EXPECT_GE (MidiCurves::velocity (curve, x), MidiCurves::velocity (curve, x - 1)) << curve << " rises at " << x;
            EXPECT_GE (MidiCurves::velocity (curve, x), 1);
            if (curve < 3)
            {
                EXPECT_LE (MidiCurves::velocity (curve, x), x);
            }
            else if (curve > 3 && curve < 8)
            {
                EXPECT_GE (MidiCurves::velocity (curve, x), x);
            }
        }
        // 127 is left out because the curve ends on the identity there, at 127, and so is not
        // above it. Below that, 80 gives 78 and 96 gives 97, on either side of the crossing.
        if (x < 127)
        {
            EXPECT_EQ (MidiCurves::velocity (8, x) <= x, x <= 87) << "the S-curve crosses the identity between 87 and 88, at " << x;
        }
        EXPECT_EQ (MidiCurves::pressure (2, x), x);
    }

    // The pair is the pressure curve and the number of different values it yields over all 128
    // inputs.
    for (const auto& [curve, steps] : { std::pair { 5, 25 }, std::pair { 6, 13 } })
    {
        std::set<std::uint8_t> distinct;
        for (std::int32_t x = 0; x < 128; ++x)
            distinct.insert (MidiCurves::pressure (curve, x));
        EXPECT_EQ (distinct.size(), static_cast<std::size_t> (steps)) << "staircase " << curve;
    }
}

struct FakeHost : EngineMidiInput::Host
{
    std::int32_t getGlobalChannel() const override { return globalChannel; }
    std::int32_t getConvertPosition() const override { return convertPosition; }
    std::int32_t getVelocityCurvePreference() const override { return 0; }
    std::int32_t getAftertouchCurvePreference() const override { return 4; }
    bool isExternalMidiInputEnabled() const override { return externalEnabled; }
    // The return value tells whether a performance is active; the transposition is written either
    // way.
    bool getCurrentTransposition (std::int32_t& value) override
    {
        value = transposition;
        return performanceActive;
    }
    void forwardMidiEvent (const EngineMidiInput::MidiSourceInfo& info, const MidiMessage& forwarded) override
    {
        heard.push_back (bytesOf (forwarded));
        routes.push_back (info.route);
    }
    bool buildIdentityReply (std::vector<std::uint8_t>& body) override
    {
        // The 13 bytes are the body without its frame; the input adds 0xF0 and 0xF7, which makes a
        // reply of 15 bytes.
        body.assign (13, 0x11);
        return true;
    }
    void handleSettingsSystemExclusive (const MidiMessage& sysex) override { settings.push_back (bytesOf (sysex)); }

    // Channels count from 0, so global channel 2 shows up as status 0x92 for a note-on.
    std::int32_t globalChannel = 2, convertPosition = 0, transposition = 0;
    bool performanceActive = true, externalEnabled = true;
    std::vector<Bytes> heard, settings;
    std::vector<std::int32_t> routes;
};

struct CapturingOutput : MidiOutputDevice
{
    CapturingOutput() : MidiOutputDevice (nullptr, "Capture") {}
    void sendMessage (const MidiMessage& sent) override
    {
        // Active sensing is left out so that the lists of expected messages hold only what a test
        // caused.
        if (sent.getByte (0) != 0xFE) // active sensing
            messages.push_back (bytesOf (sent));
    }
    std::vector<Bytes> messages;
};

class EngineMidiInputTest : public ::testing::Test
{
protected:
    EngineMidiInputTest()
    {
        input.getInternalMidi().addInputDevice (&keyboard);
        input.getExternalMidi().addInputDevice (&port);
        input.getExternalMidi().addOutputDevice (&output);
    }

    void fromKeyboard (const Bytes& bytes) { keyboard.handleIncomingMidiMessage (&keyboard, message (bytes), 0); }
    void fromPort (const Bytes& bytes) { port.handleIncomingMidiMessage (&port, message (bytes), 0); }
    void processAll()
    {
        // Runs until the input reports that no message was processed, which empties the queue.
        while (input.processNextMidiMessage())
        {
        }
    }

    // Declared before the devices and the input, which hold on to it, and therefore destroyed
    // after them.
    SharedTimerThreadManager timers;
    FakeHost host;
    MidiInputDevice keyboard { timers, nullptr, "Keyboard", 0 };
    MidiInputDevice port { timers, nullptr, "Port", 0 };
    CapturingOutput output;
    EngineMidiInput input { host, timers }; // goes first, taking itself off the devices
};

TEST_F (EngineMidiInputTest, KeyboardNotesGoOutTransposedAndEndOnTheNoteTheyStartedOn)
{
    // Notes that leave the MIDI range are folded back by octaves: 2 - 5 = -3 becomes 9, and 125 +
    // 10 = 135 becomes 123. Both go out on the global channel, whatever channel the key was played
    // on.
    host.transposition = -5;
    fromKeyboard ({ 0x90, 2, 100 });
    host.transposition = 10;
    fromKeyboard ({ 0x91, 125, 200 & 0x7F });
    fromKeyboard ({ 0x90, 125, 50 }); // the same key again
    // The transposition is now 10, yet the note-off goes to 9, the note this key started, and
    // keeps its release velocity of 30.
    fromKeyboard ({ 0x80, 2, 30 });
    // Key 125 was struck twice, so its single release sends two note-offs for 123, each with
    // velocity 64 in place of the 0. No processAll is needed before the comparison, as forwarding
    // does not wait for the queue.
    fromKeyboard ({ 0x90, 125, 0 });  // velocity 0: a note-off
    fromKeyboard ({ 0x80, 99, 10 });  // never forwarded: nothing
    fromPort ({ 0x92, 60, 100 });     // not internal: not forwarded

    EXPECT_EQ (output.messages, (std::vector<Bytes> { { 0x92, 9, 100 }, { 0x92, 123, 72 }, { 0x92, 123, 50 }, { 0x82, 9, 30 },
                                                       { 0x82, 123, 64 }, { 0x82, 123, 64 } }));
}

TEST_F (EngineMidiInputTest, NothingIsForwardedWithoutAnActivePerformanceOrWhileSuspended)
{
    host.performanceActive = false;
    fromKeyboard ({ 0x90, 60, 100 });
    EXPECT_TRUE (output.messages.empty());
    processAll();
    EXPECT_EQ (host.heard, (std::vector<Bytes> { { 0x90, 60, 100 } })) << "the performances still hear it";

    host.heard.clear();
    input.setSuspended (true);
    fromPort ({ 0xB0, 7, 100 });
    processAll();
    EXPECT_TRUE (host.heard.empty());
}

TEST_F (EngineMidiInputTest, ThePeriodAppliesTheCurvesAndMakesZeroVelocityANoteOffWith64)
{
    input.updateCurves(); // "Convert Position" 0: the identity curves
    fromPort ({ 0x90, 60, 0 });
    fromPort ({ 0xD2, 40 });
    fromPort ({ 0x92, 61, 0x30 });
    // Changing the preference alone does nothing yet: the queued velocity 0x30 still passes
    // unchanged, where curve 0 would make it 16. The new curves apply from the next updateCurves
    // call.
    host.convertPosition = 1;
    processAll();
    input.updateCurves(); // now the preferences' curves 0 and 4
    fromPort ({ 0xA2, 61, 48 });
    fromPort ({ 0x92, 61, 64 });
    processAll();

    // With curve 4, pressure 48 becomes 103, and with curve 0, velocity 64 becomes 22. The port's
    // message on channel 0 has route 1, those on the global channel 2 have route 2.
    EXPECT_EQ (host.heard, (std::vector<Bytes> { { 0x80, 60, 64 }, { 0xD2, 40 }, { 0x92, 61, 0x30 }, { 0xA2, 61, 103 }, { 0x92, 61, 22 } }));
    EXPECT_EQ (host.routes, (std::vector<std::int32_t> { 1, 2, 2, 2, 2 }));

    host.externalEnabled = false;
    fromPort ({ 0x92, 61, 64 });
    fromKeyboard ({ 0xB0, 64, 127 });
    processAll();
    EXPECT_EQ (host.routes.back(), 0) << "with external input off only the keyboard is heard";
    EXPECT_EQ (host.heard.size(), 6u);
}

TEST_F (EngineMidiInputTest, TheQueueHolds128MessagesAndDropsTheNext)
{
    // The loop index doubles as the controller value, so the last message heard shows which ones
    // were kept: 127 means the refused message did not replace an earlier one. Once the queue is
    // drained, it accepts messages again.
    for (int i = 0; i < EngineMidiInput::queueCapacity; ++i)
        EXPECT_TRUE (input.queueMidiMessage (&port, message ({ 0xB2, 1, static_cast<std::uint8_t> (i) })));
    EXPECT_FALSE (input.queueMidiMessage (&port, message ({ 0xB2, 1, 0 })));
    processAll();
    ASSERT_EQ (host.heard.size(), 128u);
    EXPECT_EQ (host.heard.back(), (Bytes { 0xB2, 1, 127 }));
    EXPECT_TRUE (input.queueMidiMessage (&port, message ({ 0xB2, 1, 0 })));
}

TEST_F (EngineMidiInputTest, IdentityRequestsForThisDeviceAreAnsweredAndOthersGoToTheSettings)
{
    // The third byte is the device number: 0x02 matches the host's global channel and 0x7F
    // addresses all devices, while 0x05 matches neither and is passed to the settings whole. The
    // replies are there before processAll runs.
    fromPort ({ 0xF0, 0x7E, 0x02, 0x06, 0x01, 0xF7 }); // the global channel
    fromPort ({ 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }); // every device
    fromPort ({ 0xF0, 0x7E, 0x05, 0x06, 0x01, 0xF7 }); // another device
    ASSERT_EQ (output.messages.size(), 2u);
    EXPECT_EQ (output.messages[0].size(), 15u);
    EXPECT_EQ (output.messages[0].front(), 0xF0);
    EXPECT_EQ (output.messages[0].back(), 0xF7);
    EXPECT_EQ (host.settings, (std::vector<Bytes> { { 0xF0, 0x7E, 0x05, 0x06, 0x01, 0xF7 } }));
    processAll();
    EXPECT_TRUE (host.heard.empty()) << "System Exclusive is not queued";
}
} // namespace
} // namespace Corvane
