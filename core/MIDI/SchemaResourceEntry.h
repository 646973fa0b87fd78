#pragma once

#include <cstdint>
#include <string>

namespace Corvane::Midi::MidiCi
{

/** An entry of the resource list that has a JSON schema. */
struct SchemaResourceEntry
{
    /** The resource name. */
    std::string resource;
    /** The schema's title. */
    std::string schemaTitle;
    /** The schema id, the part after "midi+jsonschema://". */
    std::string schemaId;
    /** 0 "none", 1 "partial", 2 "full". */
    std::int32_t canSet = 0;
    /** Whether a requester may subscribe to it. */
    bool canSubscribe = false;
};

} // namespace Corvane::Midi::MidiCi
