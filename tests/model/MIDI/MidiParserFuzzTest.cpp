#include "MIDI/MidiMessage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using Corvane::MidiMessage;

namespace
{
/** Every query of a message, so that the sanitizers see each of them read only its own bytes. */
void queryEverything (const MidiMessage& message)
{
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    (void) message.getMetaEventType();
    (void) message.getMetaEventLength();
    const auto* payload = message.getMetaEventData();
    EXPECT_LE (payload, message.getRawData() + message.getRawDataSize());
    (void) message.getTextFromTextMetaEvent();
    (void) message.getTempoSecondsPerQuarterNote();
    (void) message.getTempoMetaEventTickLength (96);
    (void) message.getTempoMetaEventTickLength (-0x1901);
    message.getTimeSignatureInfo (a, b);
    (void) message.getKeySignatureNumberOfSharpsOrFlats();
    (void) message.isMidiChannelMetaEvent();
    (void) message.getMidiChannelMetaEventChannel();
    (void) message.isFullFrame();
    message.getFullFrameParameters (a, b, c, d, e);
    (void) message.isMidiMachineControlMessage();
    (void) message.isMidiMachineControlGoto (a, b, c, d);
}
} // namespace

TEST (MidiParserFuzz, RandomAndTruncatedStreamsAreReadWithinTheirBytes)
{
    std::mt19937 random (2026);
    std::uniform_int_distribution<int> byte (0, 255);
    std::uniform_int_distribution<int> length (0, 40);
    for (int round = 0; round < 10000; ++round)
    {
        // Bias towards status bytes so that every branch of the reader is taken.
        std::vector<std::uint8_t> stream (static_cast<std::size_t> (length (random)));
        for (auto& b : stream)
            b = static_cast<std::uint8_t> (round % 3 == 0 ? 0xF0 | (byte (random) & 0x0F) : byte (random));

        // Each prefix is a truncated stream; the buffer is exactly its length so that a read past
        // the end shows under AddressSanitizer.
        for (std::size_t cut = 0; cut <= stream.size(); cut += 1 + stream.size() / 4)
        {
            std::vector<std::uint8_t> bytes (stream.begin(), stream.begin() + static_cast<std::ptrdiff_t> (cut));
            std::uint8_t lastStatus = static_cast<std::uint8_t> (byte (random));
            std::int32_t position = 0;
            while (position < static_cast<std::int32_t> (bytes.size()))
            {
                std::int32_t consumed = 0;
                const MidiMessage message (bytes.data() + position, static_cast<std::int32_t> (bytes.size()) - position, consumed, lastStatus);
                ASSERT_LE (consumed, static_cast<std::int32_t> (bytes.size()) - position);
                queryEverything (message);
                queryEverything (MidiMessage (message));
                if (consumed <= 0)
                    break;
                position += consumed;
                if (message.getRawDataSize() > 0 && message.getByte (0) < 0xF0)
                    lastStatus = message.getByte (0);
            }
            queryEverything (MidiMessage (bytes.data(), static_cast<std::int32_t> (bytes.size())));
        }
    }
}
