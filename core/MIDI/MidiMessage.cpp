#include "MIDI/MidiMessage.h"

#include <algorithm>
#include <cstring>

namespace Corvane
{
namespace
{
constexpr std::int32_t inlineCapacity = 4;

/** A variable-length number of 7-bit groups, most significant first, of at most `maxBytes` bytes
    and never past `available`; `bytesRead` counts the bytes taken. */
std::int64_t readVariableLength (const std::uint8_t* bytes, std::int32_t available, std::int32_t maxBytes, std::int32_t& bytesRead) noexcept
{
    std::int64_t value = 0;
    bytesRead = 0;
    while (bytesRead < maxBytes && bytesRead < available)
    {
        const auto byte = bytes[bytesRead++];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            break;
    }
    return value;
}
} // namespace

MidiMessage::MidiMessage() noexcept
    : data (inlineBytes)
{
}

MidiMessage::MidiMessage (const std::uint8_t* bytes, std::int32_t count)
    : data (inlineBytes)
{
    copyFrom (bytes, count);
}

MidiMessage::MidiMessage (const std::uint8_t* bytes, std::int32_t available, std::int32_t& consumed, std::uint8_t lastStatus)
    : data (inlineBytes)
{
    consumed = 0;
    if (bytes == nullptr || available <= 0)
        return;

    std::uint8_t status = bytes[0];
    const std::uint8_t* rest = bytes + 1;
    std::int32_t restAvailable = available - 1;

    if (status < 0x80)
    {
        consumed = -1;
        if (lastStatus < 0x80)
            return;
        status = lastStatus;
        rest = bytes;
        restAvailable = available;
    }

    if (status == 0xF0)
    {
        std::int32_t scanned = 0;
        bool dataSeen = false;
        while (scanned < restAvailable)
        {
            const auto byte = rest[scanned];
            if (byte == 0xF7)
            {
                ++scanned;
                break;
            }
            if (byte >= 0x80 && dataSeen)
                break;
            dataSeen = dataSeen || byte < 0x80;
            ++scanned;
        }
        size = 1 + scanned;
        allocateData();
        data[0] = status;
        std::memcpy (data + 1, rest, static_cast<std::size_t> (scanned));
    }
    else if (status == 0xFF)
    {
        std::int32_t lengthBytes = 0;
        const auto length = restAvailable > 1 ? readVariableLength (rest + 1, restAvailable - 1, 6, lengthBytes) : 0;
        size = static_cast<std::int32_t> (std::min<std::int64_t> (2 + lengthBytes + length, static_cast<std::int64_t> (restAvailable) + 1));
        allocateData();
        data[0] = status;
        std::memcpy (data + 1, rest, static_cast<std::size_t> (size - 1));
    }
    else
    {
        // A message cut short by the end of the stream keeps only the bytes that are there.
        size = std::min (getMessageLengthFromStatusByte (status), restAvailable + 1);
        inlineBytes[0] = status;
        std::memcpy (inlineBytes + 1, rest, static_cast<std::size_t> (size - 1));
    }

    consumed += size;
}

MidiMessage::MidiMessage (const MidiMessage& other)
    : data (inlineBytes)
{
    copyFrom (other.data, other.size);
}

MidiMessage::MidiMessage (MidiMessage&& other) noexcept
    : data (inlineBytes)
{
    takeFrom (other);
}

MidiMessage& MidiMessage::operator= (const MidiMessage& other)
{
    if (this != &other)
    {
        freeData();
        copyFrom (other.data, other.size);
    }
    return *this;
}

MidiMessage& MidiMessage::operator= (MidiMessage&& other) noexcept
{
    if (this != &other)
    {
        freeData();
        takeFrom (other);
    }
    return *this;
}

MidiMessage::~MidiMessage()
{
    releaseData();
}

std::int32_t MidiMessage::getMessageLengthFromStatusByte (std::uint8_t status) noexcept
{
    if (status < 0xC0)
        return 3;
    if (status < 0xE0)
        return 2;
    if (status < 0xF0)
        return 3;
    switch (status)
    {
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        default:
            return 1;
    }
}

void MidiMessage::allocateData()
{
    std::memset (inlineBytes, 0, sizeof (inlineBytes));
    data = new std::uint8_t[static_cast<std::size_t> (std::max (size, 1))];
}

void MidiMessage::freeData() noexcept
{
    releaseData();
    data = inlineBytes;
    size = 0;
    std::memset (inlineBytes, 0, sizeof (inlineBytes));
}

void MidiMessage::releaseData() noexcept
{
    if (data != inlineBytes)
        delete[] data;
}

void MidiMessage::copyFrom (const std::uint8_t* bytes, std::int32_t count)
{
    size = count > 0 && bytes != nullptr ? count : 0;
    std::memset (inlineBytes, 0, sizeof (inlineBytes));

    if (size > inlineCapacity)
        allocateData();
    else
        data = inlineBytes;

    if (size > 0)
        std::memcpy (data, bytes, static_cast<std::size_t> (size));
}

void MidiMessage::takeFrom (MidiMessage& other) noexcept
{
    size = other.size;
    std::memcpy (inlineBytes, other.inlineBytes, sizeof (inlineBytes));
    data = other.isInline() ? inlineBytes : other.data;
    other.data = other.inlineBytes;
    other.size = 0;
    std::memset (other.inlineBytes, 0, sizeof (other.inlineBytes));
}

//==============================================================================
MidiMessage MidiMessage::createSysExMessage (const std::uint8_t* bytes, std::int32_t count)
{
    count = bytes != nullptr ? std::max (count, 0) : 0;
    std::string buffer (static_cast<std::size_t> (count) + 2, '\0');
    buffer.front() = static_cast<char> (0xF0);
    if (count > 0)
        std::memcpy (buffer.data() + 1, bytes, static_cast<std::size_t> (count));
    buffer.back() = static_cast<char> (0xF7);
    return MidiMessage (reinterpret_cast<const std::uint8_t*> (buffer.data()), count + 2);
}

MidiMessage MidiMessage::endOfTrack()
{
    const std::uint8_t bytes[] = { 0xFF, 0x2F, 0x00 };
    return MidiMessage (bytes, 3);
}

MidiMessage MidiMessage::tempoMetaEvent (std::int32_t microsecondsPerQuarterNote)
{
    const std::uint8_t bytes[] = { 0xFF, 0x51, 0x03,
                                   static_cast<std::uint8_t> (microsecondsPerQuarterNote >> 16),
                                   static_cast<std::uint8_t> (microsecondsPerQuarterNote >> 8),
                                   static_cast<std::uint8_t> (microsecondsPerQuarterNote) };
    return MidiMessage (bytes, 6);
}

MidiMessage MidiMessage::timeSignatureMetaEvent (std::int32_t numerator, std::int32_t denominator)
{
    std::uint8_t power = 0;
    while (power < 31 && (std::int64_t { 1 } << power) < denominator)
        ++power;
    const std::uint8_t bytes[] = { 0xFF, 0x58, 0x04, static_cast<std::uint8_t> (numerator), power, 0x01, 0x60 };
    return MidiMessage (bytes, 7);
}

MidiMessage MidiMessage::midiChannelMetaEvent (std::int32_t channel)
{
    const std::uint8_t bytes[] = { 0xFF, 0x20, 0x01, static_cast<std::uint8_t> (std::clamp (channel - 1, 0, 255)) };
    return MidiMessage (bytes, 4);
}

MidiMessage MidiMessage::fullFrame (std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames, std::int32_t timecodeType)
{
    const std::uint8_t bytes[] = { 0xF0, 0x7F, 0x7F, 0x01, 0x01,
                                   static_cast<std::uint8_t> ((timecodeType << 5) | (hours & 0x1F)),
                                   static_cast<std::uint8_t> (minutes), static_cast<std::uint8_t> (seconds),
                                   static_cast<std::uint8_t> (frames), 0xF7 };
    return MidiMessage (bytes, 10);
}

MidiMessage MidiMessage::midiMachineControlCommand (std::int32_t command)
{
    const std::uint8_t bytes[] = { 0xF0, 0x7F, 0x00, 0x06, static_cast<std::uint8_t> (command), 0xF7 };
    return MidiMessage (bytes, 6);
}

MidiMessage MidiMessage::midiMachineControlGoto (std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames)
{
    const std::uint8_t bytes[] = { 0xF0, 0x7F, 0x00, 0x06, 0x44, 0x06, 0x01,
                                   static_cast<std::uint8_t> (hours), static_cast<std::uint8_t> (minutes),
                                   static_cast<std::uint8_t> (seconds), static_cast<std::uint8_t> (frames), 0xF7 };
    return MidiMessage (bytes, 12);
}

//==============================================================================
std::int32_t MidiMessage::getMetaEventType() const noexcept
{
    return size >= 2 && data[0] == 0xFF ? data[1] : -1;
}

std::int32_t MidiMessage::getMetaEventLength() const noexcept
{
    if (size < 1 || data[0] != 0xFF)
        return 0;
    std::int32_t lengthBytes = 0;
    const auto length = size > 2 ? readVariableLength (data + 2, size - 2, 6, lengthBytes) : 0;
    return static_cast<std::int32_t> (std::min<std::int64_t> (length, size - 2));
}

std::int32_t MidiMessage::getMetaEventDataOffset() const noexcept
{
    std::int32_t offset = 2;
    for (std::int32_t counted = 0; counted < 7 && offset < size; ++counted)
        if ((data[offset++] & 0x80) == 0)
            break;
    return std::min (offset, size);
}

const std::uint8_t* MidiMessage::getMetaEventData() const noexcept
{
    return data + getMetaEventDataOffset();
}

std::uint8_t MidiMessage::getPayloadByte (std::int32_t index) const noexcept
{
    return getByte (getMetaEventDataOffset() + index);
}

bool MidiMessage::isTextMetaEvent() const noexcept
{
    const auto type = getMetaEventType();
    return type >= 1 && type <= 15;
}

std::string MidiMessage::getTextFromTextMetaEvent() const
{
    if (size < 1 || data[0] != 0xFF)
        return {};
    const auto offset = getMetaEventDataOffset();
    const auto length = std::clamp (getMetaEventLength(), 0, size - offset);
    return std::string (reinterpret_cast<const char*> (data + offset), static_cast<std::size_t> (length));
}

double MidiMessage::getTempoSecondsPerQuarterNote() const noexcept
{
    if (! isTempoMetaEvent())
        return 0.0;
    const auto microseconds = (static_cast<std::int32_t> (getPayloadByte (0)) << 16) | (getPayloadByte (1) << 8) | getPayloadByte (2);
    return microseconds * 0.000001;
}

double MidiMessage::getTempoMetaEventTickLength (std::int16_t timeFormat) const noexcept
{
    if (timeFormat > 0)
        return (isTempoMetaEvent() ? getTempoSecondsPerQuarterNote() : 0.5) / timeFormat;

    const auto frameCode = -static_cast<std::int32_t> (static_cast<std::int8_t> (static_cast<std::uint16_t> (timeFormat) >> 8));
    double frameTime = 1.0 / 30.0;
    if (frameCode == 24)
        frameTime = 1.0 / 24.0;
    else if (frameCode == 25)
        frameTime = 1.0 / 25.0;
    else if (frameCode == 29)
        frameTime = 1001.0 / 30000.0;
    return frameTime / (timeFormat & 0xFF);
}

void MidiMessage::getTimeSignatureInfo (std::int32_t& numerator, std::int32_t& denominator) const noexcept
{
    if (! isTimeSignatureMetaEvent())
    {
        numerator = 4;
        denominator = 4;
        return;
    }
    numerator = getPayloadByte (0);
    denominator = 1 << (getPayloadByte (1) & 0x1F);
}

std::int32_t MidiMessage::getKeySignatureNumberOfSharpsOrFlats() const noexcept
{
    return static_cast<std::int8_t> (getPayloadByte (0));
}

bool MidiMessage::isMidiChannelMetaEvent() const noexcept
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0x20 && data[2] == 0x01;
}

bool MidiMessage::isFullFrame() const noexcept
{
    return size > 9 && data[0] == 0xF0 && data[1] == 0x7F && data[3] == 0x01 && data[4] == 0x01;
}

void MidiMessage::getFullFrameParameters (std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds, std::int32_t& frames, std::int32_t& timecodeType) const noexcept
{
    hours = getByte (5) & 0x1F;
    timecodeType = getByte (5) >> 5;
    minutes = getByte (6);
    seconds = getByte (7);
    frames = getByte (8);
}

bool MidiMessage::isMidiMachineControlMessage() const noexcept
{
    return size > 5 && data[0] == 0xF0 && data[1] == 0x7F && data[3] == 0x06;
}

bool MidiMessage::isMidiMachineControlGoto (std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds, std::int32_t& frames) const noexcept
{
    if (size <= 11 || data[0] != 0xF0 || data[1] != 0x7F || data[3] != 0x06 || data[4] != 0x44 || data[5] != 0x06 || data[6] != 0x01)
        return false;
    hours = data[7] % 24;
    minutes = data[8];
    seconds = data[9];
    frames = data[10];
    return true;
}

std::string MidiMessage::getMidiNoteName (std::int32_t note, bool useSharps, bool includeOctave, std::int32_t octaveForMiddleC)
{
    static const char* const sharpNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    static const char* const flatNames[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    if (note < 0 || note > 127)
        return {};
    // The table is chosen before indexing: GCC 12's bounds checking computes the index of
    // `(c ? a : b)[i]` in one branch only.
    const auto* const names = useSharps ? sharpNames : flatNames;
    std::string name = names[note % 12];
    if (includeOctave)
        name += std::to_string (note / 12 + octaveForMiddleC - 5);
    return name;
}

} // namespace Corvane
