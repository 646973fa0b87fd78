/*
 * Tests the MIDI message value type: how it stores and copies its bytes, how it is cut from a
 * stream, and how meta events and system exclusives are built and read back. Short messages sit
 * inside the object and longer ones on the heap, and both kinds must behave alike when copied. The
 * readers are also given messages of the wrong kind or cut short, for which they return fixed
 * fallback values or just the bytes present. Two helpers convert between messages and byte vectors
 * for the comparisons.
 */
#include "MIDI/MidiMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Corvane::MidiMessage;

TEST (MidiMessage, CopiesOwnTheirBytesInlineOrOnTheHeap)
{
    // One message short enough for inline storage and one that needs the heap, so both ways of
    // copying are run.
    for (const std::vector<std::uint8_t>& bytes : { std::vector<std::uint8_t> { 0x90, 60, 100 },
                                                    std::vector<std::uint8_t> { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 } })
    {
        auto source = std::make_unique<MidiMessage> (bytes.data(), static_cast<std::int32_t> (bytes.size()));
        MidiMessage copy (*source);
        MidiMessage assigned;
        assigned = copy;
        // The source goes before the bytes are compared, so a copy that merely shared its pointer
        // would be caught reading freed memory.
        source.reset();

        for (const auto* message : { &copy, &assigned })
        {
            ASSERT_EQ (message->getRawDataSize(), static_cast<std::int32_t> (bytes.size()));
            EXPECT_EQ (std::vector<std::uint8_t> (message->getRawData(), message->getRawData() + bytes.size()), bytes);
        }
        EXPECT_NE (copy.getRawData(), assigned.getRawData());
        // An index just outside either end gives 0 instead of reading beyond the bytes.
        EXPECT_EQ (copy.getByte (-1), 0);
        EXPECT_EQ (copy.getByte (static_cast<std::int32_t> (bytes.size())), 0);
    }

    // A null pointer yields an empty message, whatever size is claimed.
    MidiMessage empty (nullptr, 3);
    EXPECT_EQ (empty.getRawDataSize(), 0);
}

namespace
{
std::vector<std::uint8_t> bytesOf (const MidiMessage& message)
{
    return std::vector<std::uint8_t> (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

MidiMessage fromBytes (const std::vector<std::uint8_t>& bytes)
{
    return MidiMessage (bytes.data(), static_cast<std::int32_t> (bytes.size()));
}
} // namespace

TEST (MidiMessage, FourBytesStayInlineAndFiveGoToTheHeap)
{
    const std::uint8_t bytes[] = { 0xF0, 1, 2, 3, 4 };
    const MidiMessage four (bytes, 4);
    EXPECT_TRUE (four.isInline());
    EXPECT_EQ (four.getFirstInlineByte(), 0xF0);

    const MidiMessage five (bytes, 5);
    EXPECT_FALSE (five.isInline());
    // 0 does not mean that the message starts with 0: its first byte is 0xF0, but it lies on the
    // heap, so `isInline` has to be asked first.
    EXPECT_EQ (five.getFirstInlineByte(), 0);

    const MidiMessage copy (four);
    EXPECT_TRUE (copy.isInline());
    EXPECT_NE (copy.getRawData(), four.getRawData());

    const std::uint8_t two[] = { 0x11, 0x22 };
    EXPECT_EQ (bytesOf (MidiMessage::createSysExMessage (two, 2)), (std::vector<std::uint8_t> { 0xF0, 0x11, 0x22, 0xF7 }));
    // The added F0 and F7 count towards the limit: two bytes become four and stay inline, three
    // become five and do not.
    EXPECT_TRUE (MidiMessage::createSysExMessage (two, 2).isInline());
    EXPECT_FALSE (MidiMessage::createSysExMessage (bytes, 3).isInline());

    // `std::move` prevents the temporary from being elided, so a constructor really runs. The
    // temporary is gone by the next line, and `moved` must own its bytes.
    MidiMessage moved (std::move (MidiMessage (bytes, 5)));
    EXPECT_EQ (bytesOf (moved), (std::vector<std::uint8_t> { 0xF0, 1, 2, 3, 4 }));
}

TEST (MidiMessage, ReadsAStreamWithRunningStatus)
{
    struct Case
    {
        std::vector<std::uint8_t> stream;
        // The running status, used when the stream starts with a data byte; 0 means that none is
        // known.
        std::uint8_t lastStatus;
        std::vector<std::uint8_t> expected;
        // Bytes taken from the stream, where a status supplied by `lastStatus` does not count: 45
        // 7F after 0x90 gives three bytes but consumes two. -1 reports data without a status. A
        // system exclusive takes its closing F7 along, but leaves another status such as 0x90 for
        // the next message.
        std::int32_t consumed;
    };
    const Case cases[] = {
        { { 0x45, 0x7F }, 0x90, { 0x90, 0x45, 0x7F }, 2 },
        { { 0x45 }, 0x00, {}, -1 },
        { { 0xC3, 0x10, 0x20 }, 0x00, { 0xC3, 0x10 }, 2 },
        { { 0xF0, 0x7E, 0x7F, 0xF7, 0x90 }, 0x00, { 0xF0, 0x7E, 0x7F, 0xF7 }, 4 },
        { { 0xF0, 0x7E, 0x7F, 0x90 }, 0x00, { 0xF0, 0x7E, 0x7F }, 3 },
        { { 0xF0, 0xF8, 0x01, 0x90 }, 0x00, { 0xF0, 0xF8, 0x01 }, 3 }, // a status before any data belongs to it
        { { 0xFF, 0x01, 0x05, 'a', 'b' }, 0x00, { 0xFF, 0x01, 0x05, 'a', 'b' }, 5 }, // cut to the bytes there
        { { 0xFF, 0x2F, 0x00, 0x90 }, 0x00, { 0xFF, 0x2F, 0x00 }, 3 },
        { { 0x90, 0x3C }, 0x00, { 0x90, 0x3C }, 2 }, // cut short by the end of the stream
        { { 0xF8 }, 0x90, { 0xF8 }, 1 },
    };
    for (const auto& c : cases)
    {
        // Starts at a value that no case expects, so a constructor that failed to set it would be
        // noticed.
        std::int32_t consumed = 99;
        const MidiMessage message (c.stream.data(), static_cast<std::int32_t> (c.stream.size()), consumed, c.lastStatus);
        // The failure text reads the first byte, so a case with an empty stream cannot be added as
        // the loop stands.
        EXPECT_EQ (bytesOf (message), c.expected) << "stream starting " << int (c.stream[0]);
        EXPECT_EQ (consumed, c.consumed) << "stream starting " << int (c.stream[0]);
    }

    const std::uint8_t sysEx[] = { 0xF0, 0x01, 0xF7 };
    std::int32_t consumed = 0;
    // Three bytes would fit inline, but a system exclusive read from a stream is on the heap
    // regardless; size alone does not decide where the bytes are.
    EXPECT_FALSE (MidiMessage (sysEx, 3, consumed, 0).isInline());
}

TEST (MidiMessage, BuildsAndReadsMetaEventsAndSystemExclusives)
{
    // The denominator is stored as a power of two: 8 is 2 to the 3rd, hence the second 0x03, and 1
    // in the next line gives 0x00.
    EXPECT_EQ (bytesOf (MidiMessage::timeSignatureMetaEvent (3, 8)), (std::vector<std::uint8_t> { 0xFF, 0x58, 0x04, 0x03, 0x03, 0x01, 0x60 }));
    EXPECT_EQ (bytesOf (MidiMessage::timeSignatureMetaEvent (4, 1)), (std::vector<std::uint8_t> { 0xFF, 0x58, 0x04, 0x04, 0x00, 0x01, 0x60 }));
    // 500000 microseconds is 0x07A120, written with the highest byte first.
    EXPECT_EQ (bytesOf (MidiMessage::tempoMetaEvent (500000)), (std::vector<std::uint8_t> { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }));
    EXPECT_EQ (bytesOf (MidiMessage::midiChannelMetaEvent (0)), (std::vector<std::uint8_t> { 0xFF, 0x20, 0x01, 0x00 }));
    EXPECT_EQ (bytesOf (MidiMessage::endOfTrack()), (std::vector<std::uint8_t> { 0xFF, 0x2F, 0x00 }));

    std::int32_t numerator = 0, denominator = 0;
    MidiMessage::timeSignatureMetaEvent (3, 8).getTimeSignatureInfo (numerator, denominator);
    EXPECT_EQ (numerator, 3);
    EXPECT_EQ (denominator, 8);
    // A message that is no time signature reads as 4/4, overwriting the 3/8 from before.
    fromBytes ({ 0x90, 0x40, 0x40 }).getTimeSignatureInfo (numerator, denominator);
    EXPECT_EQ (numerator, 4);
    EXPECT_EQ (denominator, 4);

    const auto tempo = MidiMessage::tempoMetaEvent (500000);
    EXPECT_TRUE (tempo.isTempoMetaEvent());
    EXPECT_DOUBLE_EQ (tempo.getTempoSecondsPerQuarterNote(), 0.5);
    EXPECT_DOUBLE_EQ (tempo.getTempoMetaEventTickLength (96), 0.5 / 96);
    EXPECT_DOUBLE_EQ (fromBytes ({ 0x90, 1, 1 }).getTempoSecondsPerQuarterNote(), 0.0);
    EXPECT_DOUBLE_EQ (tempo.getTempoMetaEventTickLength (static_cast<std::int16_t> (0xE740)), 0.04 / 64);
    EXPECT_DOUBLE_EQ (tempo.getTempoMetaEventTickLength (static_cast<std::int16_t> (0xE380)), (1001.0 / 30000.0) / 128);

    const auto text = fromBytes ({ 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd' });
    EXPECT_TRUE (text.isTrackNameEvent());
    EXPECT_TRUE (text.isTextMetaEvent());
    EXPECT_EQ (text.getTextFromTextMetaEvent(), "Lead");
    EXPECT_EQ (fromBytes ({ 0xFF, 0x01, 0x7F, 'x' }).getTextFromTextMetaEvent(), "x"); // a length past the end
    // The count is a signed byte: 0xFD is -3, three flats.
    EXPECT_EQ (fromBytes ({ 0xFF, 0x59, 0x02, 0xFD, 0x00 }).getKeySignatureNumberOfSharpsOrFlats(), -3);
    EXPECT_EQ (MidiMessage::midiChannelMetaEvent (10).getMidiChannelMetaEventChannel(), 10);
    EXPECT_EQ (fromBytes ({ 0x90, 1, 1 }).getMetaEventType(), -1);

    std::int32_t hours = 0, minutes = 0, seconds = 0, frames = 0, type = 0;
    // Hours and type share one byte in a full frame message, so 23 and 3 together show that
    // reading separates them again.
    const auto frame = MidiMessage::fullFrame (23, 59, 58, 29, 3);
    ASSERT_TRUE (frame.isFullFrame());
    frame.getFullFrameParameters (hours, minutes, seconds, frames, type);
    EXPECT_EQ (std::vector<std::int32_t> ({ hours, minutes, seconds, frames, type }), std::vector<std::int32_t> ({ 23, 59, 58, 29, 3 }));

    const auto go = MidiMessage::midiMachineControlGoto (25, 2, 3, 4);
    ASSERT_TRUE (go.isMidiMachineControlMessage());
    ASSERT_TRUE (go.isMidiMachineControlGoto (hours, minutes, seconds, frames));
    // Hour 25 comes back as 1: the hours wrap at 24.
    EXPECT_EQ (std::vector<std::int32_t> ({ hours, minutes, seconds, frames }), std::vector<std::int32_t> ({ 1, 2, 3, 4 }));
    EXPECT_EQ (MidiMessage::midiMachineControlCommand (2).getMidiMachineControlCommand(), 2);
    EXPECT_FALSE (MidiMessage::midiMachineControlCommand (2).isMidiMachineControlGoto (hours, minutes, seconds, frames));
}

TEST (MidiMessage, NamesNotes)
{
    // The last argument is the octave number given to note 60. Octaves follow from it: note 70 is
    // in the same octave as 60, so with 4 it is A#4, and note 0 is five octaves lower, 3 - 5 = -2.
    EXPECT_EQ (MidiMessage::getMidiNoteName (60, true, true, 3), "C3");
    EXPECT_EQ (MidiMessage::getMidiNoteName (0, true, true, 3), "C-2");
    EXPECT_EQ (MidiMessage::getMidiNoteName (61, false, false, 3), "Db");
    EXPECT_EQ (MidiMessage::getMidiNoteName (70, true, true, 4), "A#4");
    // Notes outside 0 to 127 have no name and give an empty string.
    EXPECT_EQ (MidiMessage::getMidiNoteName (128, true, true, 3), "");
    EXPECT_EQ (MidiMessage::getMidiNoteName (-1, true, true, 3), "");
}
