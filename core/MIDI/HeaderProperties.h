#pragma once

#include <cstdint>
#include <string>

namespace Corvane::Midi::MidiCi
{

/** A MIDI-CI Property Exchange request header as read. */
struct HeaderProperties
{
    /** The resource asked for. */
    std::string resource;
    /** The resource id (for example a schema id). */
    std::string resId;
    /** The encoding both sides use. */
    std::string mutualEncoding = "ASCII";
    /** The first entry asked for; -1 when absent. */
    std::int32_t offset = -1;
    /** The number of entries asked for; -1 when absent. */
    std::int32_t limit = -1;
    /** Whether a set request is partial. */
    bool setPartial = false;
};

} // namespace Corvane::Midi::MidiCi
