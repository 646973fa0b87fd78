#include "MIDI/MidiCiJson.h"

namespace Corvane::Midi::MidiCi
{

std::string MidiCiJson::makeReplyHeader (std::int32_t status, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text = "{\"status\":" + std::to_string (status);
    for (const auto& [key, value] : pairs)
        text += ",\"" + key + "\":" + value;
    return text + "}";
}

std::string MidiCiJson::makeResourceListJson (const std::vector<ResourceEntry>& resources,
                                              const std::vector<SchemaResourceEntry>& schemaResources)
{
    if (resources.empty())
        return {};

    std::string text = "[";
    for (const auto& entry : resources)
    {
        text += "{\"resource\":\"" + entry.resource + "\"";
        if (entry.canSubscribe)
            text += ",\"canSubscribe\":true";
        text += "},";
    }
    for (const auto& entry : schemaResources)
    {
        const char* canSet = entry.canSet == 1 ? "\"partial\"" : entry.canSet == 2 ? "\"full\"" : "\"none\"";
        text += "{\"resource\":\"" + entry.resource + "\",\"canSet\":" + canSet + ",\"canSubscribe\":"
              + (entry.canSubscribe ? "true" : "false") + ",\"schema\": {\"title\":\"" + entry.schemaTitle
              + "\",\"type\":\"object\",\"$ref\":\"midi+jsonschema://" + entry.schemaId + "\"}},";
    }
    text.pop_back();
    return text + "]";
}

std::string MidiCiJson::makeDeviceInfoJson (const RemoteDevice& device)
{
    const auto* id = device.identity.data();
    if (id[0] == 0 && id[1] == 0 && id[2] == 0)
        return {};

    return "{\"manufacturerId\":[" + makeNumberArray (id, 3) + "],\"manufacturer\":\"" + device.manufacturer
         + "\",\"familyId\":[" + makeNumberArray (id + 3, 2) + "],\"family\":\"" + device.family
         + "\",\"modelId\":[" + makeNumberArray (id + 5, 2) + "],\"model\":\"" + device.model
         + "\",\"versionId\":[" + makeNumberArray (id + 7, 4) + "],\"version\":\"" + device.version + "\"}";
}

std::string MidiCiJson::makeNumberArray (const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i > 0 ? "," : "") + std::to_string (bytes[i]);
    return text;
}

} // namespace Corvane::Midi::MidiCi
