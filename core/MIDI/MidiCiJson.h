#pragma once

#include "MIDI/RemoteDevice.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Midi::MidiCi
{

/** The JSON texts of MIDI-CI Property Exchange replies, joined from fixed pieces; inserted texts
    are copied as they are.

    Stand-in: the reply header, resource-list and device-information writers; the MIDI subsystem
    adds the header readers and the channel- and program-list writers. */
class MidiCiJson
{
public:
    /** {"status":N} followed by each key and its value, which is inserted unchanged. */
    static std::string makeReplyHeader (std::int32_t status, const std::vector<std::pair<std::string, std::string>>& pairs = {});

    /** The resource list; empty when there is no plain resource. */
    static std::string makeResourceListJson (const std::vector<ResourceEntry>& resources,
                                             const std::vector<SchemaResourceEntry>& schemaResources);

    /** The device information; empty when the manufacturer id is all 0. */
    static std::string makeDeviceInfoJson (const RemoteDevice& device);

    /** The bytes as unsigned decimal numbers joined by ",". */
    static std::string makeNumberArray (const std::uint8_t* bytes, std::size_t count);
};

} // namespace Corvane::Midi::MidiCi
