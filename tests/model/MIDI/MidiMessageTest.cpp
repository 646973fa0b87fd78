#include "MIDI/MidiMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Corvane::MidiMessage;

TEST (MidiMessage, CopiesOwnTheirBytesInlineOrOnTheHeap)
{
    for (const std::vector<std::uint8_t>& bytes : { std::vector<std::uint8_t> { 0x90, 60, 100 },
                                                    std::vector<std::uint8_t> { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 } })
    {
        auto source = std::make_unique<MidiMessage> (bytes.data(), static_cast<std::int32_t> (bytes.size()));
        MidiMessage copy (*source);
        MidiMessage assigned;
        assigned = copy;
        source.reset();

        for (const auto* message : { &copy, &assigned })
        {
            ASSERT_EQ (message->getRawDataSize(), static_cast<std::int32_t> (bytes.size()));
            EXPECT_EQ (std::vector<std::uint8_t> (message->getRawData(), message->getRawData() + bytes.size()), bytes);
        }
        EXPECT_NE (copy.getRawData(), assigned.getRawData());
        EXPECT_EQ (copy.getByte (-1), 0);
        EXPECT_EQ (copy.getByte (static_cast<std::int32_t> (bytes.size())), 0);
    }

    MidiMessage empty (nullptr, 3);
    EXPECT_EQ (empty.getRawDataSize(), 0);
}
