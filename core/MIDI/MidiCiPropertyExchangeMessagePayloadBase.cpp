/*
 * Converts Property Exchange messages between their byte form and a record of fields. parse()
 * checks both length fields against the received size before it changes the record, and
 * toMidiMessage() writes the same layout back between F0 and F7. Numbers travel as 7-bit bytes
 * through small helpers, of which the two MUID functions also serve the message handler. The
 * setters keep each text and its length field in step.
 */
#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"

#include <algorithm>

namespace Corvane::Midi::MidiCi
{
namespace
{
constexpr std::size_t maxFourteenBits = 0x3FFF;
// Five bytes up to the version, 4 + 4 for the MUIDs, 1 for the request id and 2 each for the
// header length, chunk count, chunk number and data length.
constexpr std::size_t fixedBytes = 22; // everything but the two texts, without F0 and F7

// The bytes 0x48 0x01 give 72 + (1 << 7) = 200. Bit 7 of either byte is ignored.
std::uint16_t read14 (const std::uint8_t* bytes) noexcept
{
    return static_cast<std::uint16_t> ((bytes[0] & 0x7F) | (bytes[1] & 0x7F) << 7);
}

// Bits above the fourteenth are lost, so callers cap the value first.
void append14 (std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back (static_cast<std::uint8_t> (value & 0x7F));
    bytes.push_back (static_cast<std::uint8_t> ((value >> 7) & 0x7F));
}

// The length must not exceed the text's size.
void appendText (std::vector<std::uint8_t>& bytes, const std::string& text, std::size_t length)
{
    bytes.insert (bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t> (length));
}
} // namespace

void appendMuid (std::vector<std::uint8_t>& bytes, std::int64_t muid)
{
    // Out-of-range values are clamped, not masked: a negative one goes out as 0, and one above 28
    // bits as four 0x7F bytes.
    const auto value = static_cast<std::uint32_t> (std::clamp<std::int64_t> (muid, 0, 0xFFFFFFF));
    for (int shift = 0; shift < 28; shift += 7)
        bytes.push_back (static_cast<std::uint8_t> ((value >> shift) & 0x7F));
}

std::uint32_t readMuid (const std::uint8_t* bytes) noexcept
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t> (bytes[i] & 0x7F) << (7 * i);
    return value;
}

bool MidiCiPropertyExchangeMessagePayloadBase::parse (const std::uint8_t* body, std::size_t size)
{
    if (body == nullptr || size < fixedBytes || body[0] != 0x7E || body[1] != 0x7F || body[2] != 0x0D || (body[3] & 0xF0) != 0x30)
        return false;

    const std::size_t headerLength = read14 (body + 14);
    // The 6 bytes are the chunk count, chunk number and data length. They must lie inside the body
    // before the data length can be read: with size 30, a header length of 9 needs 31 and fails.
    if (16 + headerLength + 6 > size)
        return false;
    const auto* afterHeader = body + 16 + headerLength;
    const std::size_t dataLength = read14 (afterHeader + 4);
    // Extra bytes after the data are accepted, which lets a closing F7 stay in the count.
    if (fixedBytes + headerLength + dataLength > size)
        return false;

    universalSysEx = 0x7E;
    deviceId = body[1];
    subId1 = body[2];
    subId2 = body[3];
    version = body[4];
    sourceMuid = readMuid (body + 5);
    destinationMuid = readMuid (body + 9);
    requestId = body[13];
    headerDataLength = static_cast<std::uint16_t> (headerLength);
    headerData.assign (reinterpret_cast<const char*> (body + 16), headerLength);
    numChunks = read14 (afterHeader);
    chunkNumber = read14 (afterHeader + 2);
    propertyDataLength = static_cast<std::uint16_t> (dataLength);
    propertyData.assign (reinterpret_cast<const char*> (afterHeader + 6), dataLength);
    return true;
}

MidiMessage MidiCiPropertyExchangeMessagePayloadBase::toMidiMessage() const
{
    // The smallest of length field, real text size and 14-bit limit is both written and used for
    // copying, so the number sent matches the bytes that follow. A field of 10 with a text of 4
    // sends 4.
    const auto headerLength = std::min<std::size_t> ({ headerDataLength, headerData.size(), maxFourteenBits });
    const auto dataLength = std::min<std::size_t> ({ propertyDataLength, propertyData.size(), maxFourteenBits });

    std::vector<std::uint8_t> bytes { 0xF0, universalSysEx, deviceId, subId1, subId2, version };
    bytes.reserve (headerLength + dataLength + fixedBytes + 2);
    appendMuid (bytes, sourceMuid);
    appendMuid (bytes, destinationMuid);
    bytes.push_back (requestId & 0x7F);
    append14 (bytes, static_cast<std::uint16_t> (headerLength));
    appendText (bytes, headerData, headerLength);
    append14 (bytes, static_cast<std::uint16_t> (std::min<std::size_t> (numChunks, maxFourteenBits)));
    append14 (bytes, static_cast<std::uint16_t> (std::min<std::size_t> (chunkNumber, maxFourteenBits)));
    append14 (bytes, static_cast<std::uint16_t> (dataLength));
    appendText (bytes, propertyData, dataLength);
    bytes.push_back (0xF7);
    return MidiMessage (bytes.data(), static_cast<std::int32_t> (bytes.size()));
}

std::uint16_t MidiCiPropertyExchangeMessagePayloadBase::getLength() const noexcept
{
    // Counts by the length fields, not the texts. With both at 0x3FFF the sum is 32788, which
    // still fits 16 bits.
    return static_cast<std::uint16_t> (headerDataLength + propertyDataLength + fixedBytes);
}

void MidiCiPropertyExchangeMessagePayloadBase::setHeader (const std::string& text)
{
    headerData = text.substr (0, maxFourteenBits);
    headerDataLength = static_cast<std::uint16_t> (headerData.size());
}

void MidiCiPropertyExchangeMessagePayloadBase::setPropertyData (const std::string& text)
{
    propertyData = text.substr (0, maxFourteenBits);
    propertyDataLength = static_cast<std::uint16_t> (propertyData.size());
}

void MidiCiPropertyExchangeMessagePayloadBase::setChunkNumbers (std::int32_t count, std::int32_t number) noexcept
{
    // Clamping comes before narrowing: 70000 becomes 16383, where a bare cast would give 4464.
    numChunks = static_cast<std::uint16_t> (std::clamp<std::int32_t> (count, 0, static_cast<std::int32_t> (maxFourteenBits)));
    chunkNumber = static_cast<std::uint16_t> (std::clamp<std::int32_t> (number, 0, static_cast<std::int32_t> (maxFourteenBits)));
}

} // namespace Corvane::Midi::MidiCi
