#pragma once

#include <cstdint>
#include <string>

namespace Corvane::Midi::MidiCi
{

/** One chunk of a MIDI-CI Reply to Get Property Data, field by field as it is sent. Multi-byte
    fields go out as 7-bit bytes, low seven bits first. */
struct MidiCiReplyToGetPropertyDataPayload
{
    /** Universal System Exclusive (non-real time). */
    std::uint8_t universalSysEx = 0x7E;
    /** The whole device. */
    std::uint8_t deviceId = 0x7F;
    /** MIDI-CI. */
    std::uint8_t subId1 = 0x0D;
    /** The message kind (0x35 for this reply). */
    std::uint8_t subId2 = 0;
    /** The MIDI-CI message version. */
    std::uint8_t version = 0x01;
    /** The sender's MUID (28 bits). */
    std::uint32_t sourceMuid = 0;
    /** The receiver's MUID (28 bits). */
    std::uint32_t destinationMuid = 0;
    /** The id of the request this chunk answers. */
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
};

} // namespace Corvane::Midi::MidiCi
