#pragma once

#include "MIDI/ResourceEntry.h"
#include "MIDI/SchemaResourceEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Midi::MidiCi
{

/** What is known of a MIDI-CI device, this one or a discovered one: its 16-byte identity
    (manufacturer id 3 bytes, family 2, model 2, software revision 4, category 1, receivable
    maximum System Exclusive size 4; 7-bit bytes, low first) and its device information. */
struct RemoteDevice
{
    /** The identity bytes; all 0 for a device nobody knows. */
    std::array<std::uint8_t, 16> identity {};
    /** Property requests the device handles at once. */
    std::uint8_t numSimultaneousPropertyRequests = 0;
    /** Plain resources. */
    std::vector<ResourceEntry> resources;
    /** Resources with a schema. */
    std::vector<SchemaResourceEntry> schemaResources;
    /** The manufacturer's name. */
    std::string manufacturer;
    /** The family's name. */
    std::string family;
    /** The model's name. */
    std::string model;
    /** The version text. */
    std::string version;

    /** The receivable maximum System Exclusive size of the identity (28 bits). */
    std::uint32_t getMaxSysExSize() const noexcept
    {
        return static_cast<std::uint32_t> (identity[12] & 0x7F) | static_cast<std::uint32_t> (identity[13] & 0x7F) << 7
             | static_cast<std::uint32_t> (identity[14] & 0x7F) << 14 | static_cast<std::uint32_t> (identity[15] & 0x7F) << 21;
    }
};

} // namespace Corvane::Midi::MidiCi
