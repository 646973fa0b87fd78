#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{

/** One MIDI message on the instrument side, owning its bytes: a channel or system message, a
    system-exclusive message or a standard-MIDI-file meta event. Up to four bytes are held inline,
    longer messages in a heap block of exactly their size; the first byte is the status byte.
    It carries no time stamp. Every query stays within the message's own bytes. */
class MidiMessage
{
public:
    /** An empty message. */
    MidiMessage() noexcept;

    /** A copy of `size` bytes (none when `size` is 0 or less); inline when `size` is at most 4. */
    MidiMessage (const std::uint8_t* bytes, std::int32_t size);

    /** Reads one message from a byte stream with running status. `consumed` is set to the number
        of bytes taken (counting from -1 when the first byte is a data byte that continues
        `lastStatus`); a data byte with no status before it gives an empty message and -1.
        System-exclusive and meta messages are kept on the heap. Nothing is read past `available`. */
    MidiMessage (const std::uint8_t* bytes, std::int32_t available, std::int32_t& consumed, std::uint8_t lastStatus);

    /** Duplicates the bytes, inline or on the heap. */
    MidiMessage (const MidiMessage& other);

    /** Takes the other message's bytes; the other is left empty. */
    MidiMessage (MidiMessage&& other) noexcept;

    /** Replaces the bytes by a duplicate of the other message's. */
    MidiMessage& operator= (const MidiMessage& other);

    /** Replaces the bytes by the other message's; the other is left empty. */
    MidiMessage& operator= (MidiMessage&& other) noexcept;

    /** Frees the heap block when there is one; an inline message frees nothing. */
    ~MidiMessage();

    /** The bytes, status byte first. */
    const std::uint8_t* getRawData() const noexcept { return data; }

    /** The number of bytes. */
    std::int32_t getRawDataSize() const noexcept { return size; }

    /** The byte at `index`, 0 beyond the end. */
    std::uint8_t getByte (std::int32_t index) const noexcept { return index >= 0 && index < size ? data[index] : 0; }

    /** The first inline byte: the status byte of every message of 1 to 4 bytes, 0 for longer ones. */
    std::uint8_t getFirstInlineByte() const noexcept { return inlineBytes[0]; }

    /** True while the bytes are held inline. */
    bool isInline() const noexcept { return data == inlineBytes; }

    /** The length of a channel or system common message from its status byte. */
    static std::int32_t getMessageLengthFromStatusByte (std::uint8_t status) noexcept;

    //==============================================================================
    // Builders

    /** F0, the bytes, F7. */
    static MidiMessage createSysExMessage (const std::uint8_t* bytes, std::int32_t size);
    /** FF 2F 00. */
    static MidiMessage endOfTrack();
    /** FF 51 03 and the microseconds per quarter note in 3 bytes, most significant first. */
    static MidiMessage tempoMetaEvent (std::int32_t microsecondsPerQuarterNote);
    /** FF 58 04 numerator, the exponent of the denominator rounded up to a power of 2, 01, 60. */
    static MidiMessage timeSignatureMetaEvent (std::int32_t numerator, std::int32_t denominator);
    /** FF 20 01 and the channel (1 to 256) less 1. */
    static MidiMessage midiChannelMetaEvent (std::int32_t channel);
    /** The MIDI time code full frame. */
    static MidiMessage fullFrame (std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames, std::int32_t timecodeType);
    /** A MIDI machine control command. */
    static MidiMessage midiMachineControlCommand (std::int32_t command);
    /** A MIDI machine control goto. */
    static MidiMessage midiMachineControlGoto (std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames);

    //==============================================================================
    // Meta events

    /** The meta type (second byte) of a meta event, else -1. */
    std::int32_t getMetaEventType() const noexcept;
    /** The length field of a meta event capped at the bytes present, else 0. */
    std::int32_t getMetaEventLength() const noexcept;
    /** The payload of a meta event: the bytes after its length field (never past the end). */
    const std::uint8_t* getMetaEventData() const noexcept;
    /** Meta type 0. */
    bool isTrackMetaEvent() const noexcept { return getMetaEventType() == 0; }
    /** Meta type 3. */
    bool isTrackNameEvent() const noexcept { return getMetaEventType() == 3; }
    /** Meta types 1 to 15. */
    bool isTextMetaEvent() const noexcept;
    /** The payload as text; empty for a message that is not a meta event. */
    std::string getTextFromTextMetaEvent() const;
    /** Meta type 0x2F. */
    bool isEndOfTrackMetaEvent() const noexcept { return getMetaEventType() == 0x2F; }
    /** Meta type 0x51. */
    bool isTempoMetaEvent() const noexcept { return getMetaEventType() == 0x51; }
    /** Seconds per quarter note of a tempo event; 0 for any other message. */
    double getTempoSecondsPerQuarterNote() const noexcept;
    /** Seconds per tick of a standard MIDI file time format (ticks per quarter note, or SMPTE
        frames when 0 or less); messages other than tempo events count as 120 BPM. */
    double getTempoMetaEventTickLength (std::int16_t timeFormat) const noexcept;
    /** Meta type 0x58. */
    bool isTimeSignatureMetaEvent() const noexcept { return getMetaEventType() == 0x58; }
    /** The time signature; 4/4 for any other message. */
    void getTimeSignatureInfo (std::int32_t& numerator, std::int32_t& denominator) const noexcept;
    /** Meta type 0x59. */
    bool isKeySignatureMetaEvent() const noexcept { return getMetaEventType() == 0x59; }
    /** Sharps (positive) or flats (negative) of a key signature. */
    std::int32_t getKeySignatureNumberOfSharpsOrFlats() const noexcept;
    /** Bytes FF 20 01. */
    bool isMidiChannelMetaEvent() const noexcept;
    /** The channel (from 1) of a channel meta event. */
    std::int32_t getMidiChannelMetaEventChannel() const noexcept { return getByte (3) + 1; }

    //==============================================================================
    // System exclusive

    /** A MIDI time code full frame. */
    bool isFullFrame() const noexcept;
    /** The fields of a full frame. */
    void getFullFrameParameters (std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds, std::int32_t& frames, std::int32_t& timecodeType) const noexcept;
    /** A MIDI machine control message. */
    bool isMidiMachineControlMessage() const noexcept;
    /** The command of a MIDI machine control message. */
    std::int32_t getMidiMachineControlCommand() const noexcept { return getByte (4); }
    /** True for a MIDI machine control goto, whose position is then filled in. */
    bool isMidiMachineControlGoto (std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds, std::int32_t& frames) const noexcept;

    /** The name of a note (0 to 127), with sharps or flats and optionally its octave; empty for a
        note outside 0..127. */
    static std::string getMidiNoteName (std::int32_t note, bool useSharps, bool includeOctave, std::int32_t octaveForMiddleC);

private:
    void allocateData();
    void freeData() noexcept;
    void releaseData() noexcept;
    void copyFrom (const std::uint8_t* bytes, std::int32_t count);
    void takeFrom (MidiMessage& other) noexcept;
    std::int32_t getMetaEventDataOffset() const noexcept;
    std::uint8_t getPayloadByte (std::int32_t index) const noexcept;

    std::uint8_t* data;
    std::int32_t size = 0;
    std::uint8_t inlineBytes[4] = {};
};

} // namespace Corvane
