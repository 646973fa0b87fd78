#pragma once

#include "MIDI/HeaderProperties.h"
#include "MIDI/RemoteDevice.h"
#include "MIDI/ReplyHeaderProperties.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Midi::MidiCi
{

/** The JSON texts of MIDI-CI Property Exchange: header readers, which are plain text searches
    (the first quoted occurrence of a key counts, wherever it is), and writers that join fixed
    pieces with inserted values. Inserted texts are escaped for JSON; plain names go out as they
    are. */
class MidiCiJson
{
public:
    /** What a program list shows of one program. */
    struct ProgramInfo
    {
        /** The program's name. */
        std::string title;
        /** Its main categories. */
        std::vector<std::string> categories;
        /** Its tags. */
        std::vector<std::string> tags;
    };

    /** Reads the program of a database row; false when the row cannot be read. */
    using ProgramReader = std::function<bool (std::int64_t rowId, ProgramInfo& program)>;

    /** The text between the first `start` after the key and the next `end`; the default when any
        of them is missing. */
    static std::string getJsonString (const std::string& json, const std::string& key, const std::string& defaultValue,
                                      const std::string& start = "\"", const std::string& end = "\"");

    /** The number after the key's colon; the default when missing, when the colon is not
        directly followed by a digit or "-", or when the number is not an int32. */
    static std::int32_t getJsonInt (const std::string& json, const std::string& key, std::int32_t defaultValue);

    /** true or false after the key's colon; the default otherwise. */
    static bool getJsonBool (const std::string& json, const std::string& key, bool defaultValue);

    /** A request header; only a braced header that names a resource sets more than the defaults. */
    static HeaderProperties parseRequestHeader (const std::string& header);

    /** A reply header; the defaults unless it is braced. */
    static ReplyHeaderProperties parseReplyHeader (const std::string& header);

    /** {"status":N} followed by each key and its value, which is inserted unchanged. */
    static std::string makeReplyHeader (std::int32_t status, const std::vector<std::pair<std::string, std::string>>& pairs = {});

    /** The reply header of a subscription, with its id. */
    static std::string makeSubscriptionReplyHeader (const std::string& subscribeId, std::int32_t status);

    /** The resource list; empty when there is no plain resource. */
    static std::string makeResourceListJson (const std::vector<ResourceEntry>& resources,
                                             const std::vector<SchemaResourceEntry>& schemaResources);

    /** The device information; empty when the manufacturer id is all 0. */
    static std::string makeDeviceInfoJson (const RemoteDevice& device);

    /** The channel list of one channel with its program and links. */
    static std::string makeChannelListJson (const std::string& title, std::int32_t channel, const std::string& programTitle,
                                            std::int32_t bankMsb, std::int32_t bankLsb, std::int32_t program,
                                            const std::string& programListId, const std::string& programListTitle,
                                            const std::vector<std::string>& furtherLinks);

    /** The entries offset .. offset + limit - 1 of a program list (clamped to the list), each read
        with `reader`; "[]" for an empty range. */
    static std::string makeProgramListJson (const std::vector<std::int64_t>& rowIds, std::int32_t offset, std::int32_t limit,
                                            const ProgramReader& reader);

    /** The bytes as unsigned decimal numbers joined by ",". */
    static std::string makeNumberArray (const std::uint8_t* bytes, std::size_t count);

    /** The text with ", \ and control characters escaped for a JSON string. */
    static std::string escape (const std::string& text);
};

} // namespace Corvane::Midi::MidiCi
