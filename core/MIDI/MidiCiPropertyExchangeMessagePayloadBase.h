#pragma once

#include "MIDI/MidiMessage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Midi::MidiCi
{

/** One MIDI-CI Property Exchange message, field by field. Multi-byte fields go out as 7-bit
    bytes, low seven bits first; the length fields follow their texts, capped at 0x3FFF. */
struct MidiCiPropertyExchangeMessagePayloadBase
{
    /** Universal System Exclusive (non-real time). */
    std::uint8_t universalSysEx = 0x7E;
    /** The whole device. */
    std::uint8_t deviceId = 0x7F;
    /** MIDI-CI. */
    std::uint8_t subId1 = 0x0D;
    /** The message kind, 0x30 to 0x3F. */
    std::uint8_t subId2 = 0;
    /** The MIDI-CI message version. */
    std::uint8_t version = 0x01;
    /** The sender's MUID (28 bits). */
    std::uint32_t sourceMuid = 0;
    /** The receiver's MUID (28 bits). */
    std::uint32_t destinationMuid = 0;
    /** The id of the request. */
    std::uint8_t requestId = 0;
    /** Length of the header data (14 bits). */
    std::uint16_t headerDataLength = 0;
    /** The JSON header. */
    std::string headerData;
    /** Number of chunks of the reply (14 bits). */
    std::uint16_t numChunks = 0;
    /** Number of this chunk, from 1 (14 bits). */
    std::uint16_t chunkNumber = 0;
    /** Length of the property data (14 bits). */
    std::uint16_t propertyDataLength = 0;
    /** The chunk's part of the body. */
    std::string propertyData;

    /** Reads a received message from its bytes after F0 (F7 may follow). Answers false, leaving
        the record unchanged, for a message that is not Property Exchange or whose lengths run
        past its end. */
    bool parse (const std::uint8_t* body, std::size_t size);

    /** The record as one System Exclusive message, F0 to F7. */
    MidiMessage toMidiMessage() const;

    /** The serialised size without F0 and F7. */
    std::uint16_t getLength() const noexcept;

    /** Sets the header text (only its first 0x3FFF bytes) and its length. */
    void setHeader (const std::string& text);

    /** Sets the property data (only its first 0x3FFF bytes) and its length. */
    void setPropertyData (const std::string& text);

    /** Sets both chunk numbers, each clamped to 0..0x3FFF. */
    void setChunkNumbers (std::int32_t count, std::int32_t number) noexcept;
};

/** Writes a 28-bit MUID as four 7-bit bytes, low first. */
void appendMuid (std::vector<std::uint8_t>& bytes, std::int64_t muid);

/** Reads a 28-bit MUID from four 7-bit bytes, low first. */
std::uint32_t readMuid (const std::uint8_t* bytes) noexcept;

} // namespace Corvane::Midi::MidiCi
