/*
 * Sends MIDI messages into a track and compares what its sounds receive with what its channel
 * values record. A Reset All Controllers message is expanded into a full run of default messages
 * before it is passed on itself, and a track that is not active still updates its channel values
 * while its sounds hear nothing.
 */
#include "MIDI/MidiMessage.h"
#include "Mixer/Track.h"
#include "Modulation/ControlChangeDescriptorTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A sounding track that writes down what reaches its sounds.
struct ListeningTrack : Track
{
    ListeningTrack() { initialise (true); }
    bool isActive() const override { return active; }
    void handleMidiMessage (std::int32_t source, const MidiMessage& message) override
    {
        // The source is kept beside the bytes, so a test can check that generated messages carry
        // the number of the one that caused them.
        sources.push_back (source);
        heard.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
    }

    bool active = true;
    std::vector<std::int32_t> sources;
    std::vector<Bytes> heard;
};

MidiMessage messageOf (const Bytes& bytes)
{
    return MidiMessage (bytes.data(), static_cast<std::int32_t> (bytes.size()));
}
} // namespace

TEST (TrackMidi, ResetAllControllersSendsEveryDefaultOnItsChannelBeforeTheResetItself)
{
    ListeningTrack track;
    // 0xB5 is a control change on the sixth channel, so every expected status byte below ends in
    // 5.
    track.processMidiMessage (2, messageOf ({ 0xB5, 121, 0 }));

    std::vector<Bytes> expected;
    // Controllers 1 to 119 without 32 make 118. The two bank select controllers, 0 and 32, are
    // left out.
    for (std::uint8_t controller = 1; controller < 120; ++controller)
        if (controller != 32)
            expected.push_back (
                { 0xB5, controller, ControlChangeDescriptorTable::getInstance().getEntry (controller).initialValue });
    ASSERT_EQ (expected.size(), 118u);
    // Data bytes 0 and 64 are 64 * 128 = 8192, the pitch bend centre.
    expected.push_back ({ 0xE5, 0, 64 });
    expected.push_back ({ 0xD5, 0 });
    for (std::uint8_t key = 0; key < 128; ++key)
        expected.push_back ({ 0xA5, key, 0 });
    expected.push_back ({ 0xB5, 121, 0 });

    EXPECT_EQ (track.heard, expected);
    EXPECT_EQ (track.sources, std::vector<std::int32_t> (expected.size(), 2));
}

TEST (TrackMidi, EveryMessageReachesTheChannelValuesButTheSoundsOnlyWhileActive)
{
    ListeningTrack track;
    track.active = false;
    track.processMidiMessage (0, messageOf ({ 0xB0, 7, 10 }));
    EXPECT_EQ (track.getChannelValues().controllers[7].value, 10);
    EXPECT_TRUE (track.heard.empty());

    // The reset reaches the channel values even while nothing sounds.
    track.processMidiMessage (0, messageOf ({ 0xB0, 121, 0 }));
    EXPECT_EQ (track.getChannelValues().controllers[7].value,
               ControlChangeDescriptorTable::getInstance().getEntry (7).initialValue);
    EXPECT_TRUE (track.heard.empty());
}
