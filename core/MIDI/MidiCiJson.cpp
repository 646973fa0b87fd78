#include "MIDI/MidiCiJson.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace Corvane::Midi::MidiCi
{
namespace
{
/** The position after the quoted key, or npos. */
std::size_t findKeyEnd (const std::string& json, const std::string& key)
{
    const auto position = json.find ("\"" + key + "\"");
    return position == std::string::npos ? std::string::npos : position + key.size() + 2;
}

/** The text between the key's colon and the next "," (or "}"); false when any is missing. */
bool findValue (const std::string& json, const std::string& key, std::size_t& colon, std::string& value)
{
    const auto keyEnd = findKeyEnd (json, key);
    if (keyEnd == std::string::npos)
        return false;
    colon = json.find (':', keyEnd);
    if (colon == std::string::npos)
        return false;
    auto end = json.find (',', colon + 1);
    if (end == std::string::npos)
        end = json.find ('}', colon + 1);
    if (end == std::string::npos)
        return false;
    value = json.substr (colon + 1, end - colon - 1);
    return true;
}

bool isBraced (const std::string& text)
{
    return ! text.empty() && text.front() == '{' && text.back() == '}';
}

std::string joinQuoted (const std::vector<std::string>& texts)
{
    std::string joined;
    for (const auto& text : texts)
        joined += (joined.empty() ? "\"" : ", \"") + MidiCiJson::escape (text) + "\"";
    return joined;
}
} // namespace

std::string MidiCiJson::getJsonString (const std::string& json, const std::string& key, const std::string& defaultValue,
                                       const std::string& start, const std::string& end)
{
    const auto keyEnd = findKeyEnd (json, key);
    if (keyEnd == std::string::npos)
        return defaultValue;
    const auto a = json.find (start, keyEnd);
    if (a == std::string::npos)
        return defaultValue;
    const auto b = json.find (end, a + 1);
    if (b == std::string::npos)
        return defaultValue;
    return json.substr (a + 1, b - a - 1);
}

std::int32_t MidiCiJson::getJsonInt (const std::string& json, const std::string& key, std::int32_t defaultValue)
{
    std::size_t colon = 0;
    std::string value;
    if (! findValue (json, key, colon, value) || value.empty() || ! (std::isdigit (static_cast<unsigned char> (value[0])) || value[0] == '-'))
        return defaultValue;
    // A number out of the int32 range, or a lone sign, takes the default.
    std::int32_t result = 0;
    const auto [end, error] = std::from_chars (value.data(), value.data() + value.size(), result);
    return error == std::errc() && end != value.data() ? result : defaultValue;
}

bool MidiCiJson::getJsonBool (const std::string& json, const std::string& key, bool defaultValue)
{
    std::size_t colon = 0;
    std::string value;
    if (! findValue (json, key, colon, value))
        return defaultValue;
    if (value.find ("true") != std::string::npos)
        return true;
    if (value.find ("false") != std::string::npos)
        return false;
    return defaultValue;
}

HeaderProperties MidiCiJson::parseRequestHeader (const std::string& header)
{
    HeaderProperties properties;
    if (isBraced (header))
        properties.resource = getJsonString (header, "resource", {});
    if (properties.resource.empty())
        return properties;
    properties.resId = getJsonString (header, "resId", {});
    properties.setPartial = getJsonBool (header, "setPartial", false);
    properties.mutualEncoding = getJsonString (header, "mutualEncoding", "ASCII");
    properties.offset = getJsonInt (header, "offset", -1);
    properties.limit = getJsonInt (header, "limit", -1);
    return properties;
}

ReplyHeaderProperties MidiCiJson::parseReplyHeader (const std::string& header)
{
    ReplyHeaderProperties properties;
    if (! isBraced (header))
        return properties;
    properties.status = getJsonInt (header, "status", -1);
    properties.message = getJsonString (header, "message", {});
    properties.mutualEncoding = getJsonString (header, "mutualEncoding", "ASCII");
    properties.cacheTime = getJsonInt (header, "cacheTime", -1);
    return properties;
}

std::string MidiCiJson::makeReplyHeader (std::int32_t status, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text = "{\"status\":" + std::to_string (status);
    for (const auto& [key, value] : pairs)
        text += ",\"" + escape (key) + "\":" + value;
    return text + "}";
}

std::string MidiCiJson::makeSubscriptionReplyHeader (const std::string& subscribeId, std::int32_t status)
{
    return makeReplyHeader (status, { { "subscribeId", "\"" + escape (subscribeId) + "\"" } });
}

std::string MidiCiJson::makeResourceListJson (const std::vector<ResourceEntry>& resources,
                                              const std::vector<SchemaResourceEntry>& schemaResources)
{
    if (resources.empty())
        return {};

    std::string text = "[";
    for (const auto& entry : resources)
    {
        text += "{\"resource\":\"" + escape (entry.resource) + "\"";
        if (entry.canSubscribe)
            text += ",\"canSubscribe\":true";
        text += "},";
    }
    for (const auto& entry : schemaResources)
    {
        const char* canSet = entry.canSet == 1 ? "\"partial\"" : entry.canSet == 2 ? "\"full\"" : "\"none\"";
        text += "{\"resource\":\"" + escape (entry.resource) + "\",\"canSet\":" + canSet + ",\"canSubscribe\":"
              + (entry.canSubscribe ? "true" : "false") + ",\"schema\": {\"title\":\"" + escape (entry.schemaTitle)
              + "\",\"type\":\"object\",\"$ref\":\"midi+jsonschema://" + escape (entry.schemaId) + "\"}},";
    }
    text.pop_back();
    return text + "]";
}

std::string MidiCiJson::makeDeviceInfoJson (const RemoteDevice& device)
{
    const auto* id = device.identity.data();
    if (id[0] == 0 && id[1] == 0 && id[2] == 0)
        return {};

    return "{\"manufacturerId\":[" + makeNumberArray (id, 3) + "],\"manufacturer\":\"" + escape (device.manufacturer)
         + "\",\"familyId\":[" + makeNumberArray (id + 3, 2) + "],\"family\":\"" + escape (device.family)
         + "\",\"modelId\":[" + makeNumberArray (id + 5, 2) + "],\"model\":\"" + escape (device.model)
         + "\",\"versionId\":[" + makeNumberArray (id + 7, 4) + "],\"version\":\"" + escape (device.version) + "\"}";
}

std::string MidiCiJson::makeChannelListJson (const std::string& title, std::int32_t channel, const std::string& programTitle,
                                             std::int32_t bankMsb, std::int32_t bankLsb, std::int32_t program,
                                             const std::string& programListId, const std::string& programListTitle,
                                             const std::vector<std::string>& furtherLinks)
{
    std::string text = "[{\"title\":\"" + escape (title) + "\",\"channel\":" + std::to_string (channel) + ",\"programTitle\":\""
                     + escape (programTitle) + "\",\"bankPC\":[" + std::to_string (bankMsb) + "," + std::to_string (bankLsb) + ","
                     + std::to_string (program) + "],\"links\":[{\"resource\":\"ProgramList\",\"resId\":\"" + escape (programListId)
                     + "\",\"title\":\"" + escape (programListTitle) + "\"}";
    for (const auto& link : furtherLinks)
        text += ",{\"resource\":\"" + escape (link) + "\"}";
    return text + "]}]";
}

std::string MidiCiJson::makeProgramListJson (const std::vector<std::int64_t>& rowIds, std::int32_t offset, std::int32_t limit,
                                             const ProgramReader& reader)
{
    // The range comes from a peer's header: clamped to the list and computed in 64 bits.
    const auto count = static_cast<std::int64_t> (rowIds.size());
    const auto first = std::clamp<std::int64_t> (offset, 0, count);
    const auto end = first + std::min<std::int64_t> (limit, count - first);

    std::string text = "[";
    for (auto i = first; i < end; ++i)
    {
        ProgramInfo program;
        if (! reader || ! reader (rowIds[static_cast<std::size_t> (i)], program))
            program = {};

        std::string item = "{\"title\":\"" + escape (program.title) + "\",\"bankPC\":[0,0," + std::to_string (i) + "],";
        if (! program.categories.empty())
            item += "\"category\":[" + joinQuoted (program.categories) + "],";
        if (! program.tags.empty())
            item += "\"tags\":[" + joinQuoted (program.tags) + "],";
        item.pop_back();
        text += item + "},";
    }
    if (text.size() > 1)
        text.pop_back();
    return text + "]";
}

std::string MidiCiJson::makeNumberArray (const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i > 0 ? "," : "") + std::to_string (bytes[i]);
    return text;
}

std::string MidiCiJson::escape (const std::string& text)
{
    std::string escaped;
    escaped.reserve (text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char> (c);
        if (c == '"' || c == '\\')
        {
            escaped += '\\';
            escaped += c;
        }
        else if (byte < 0x20)
        {
            char code[8];
            std::snprintf (code, sizeof (code), "\\u%04x", byte);
            escaped += code;
        }
        else
            escaped += c;
    }
    return escaped;
}

} // namespace Corvane::Midi::MidiCi
