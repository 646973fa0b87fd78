#pragma once

#include <cstdint>
#include <string>

namespace Corvane::Midi::MidiCi
{

/** A MIDI-CI Property Exchange reply header as read. */
struct ReplyHeaderProperties
{
    /** The status; -1 when absent. */
    std::int32_t status = -1;
    /** The message text. */
    std::string message;
    /** The encoding both sides use. */
    std::string mutualEncoding = "ASCII";
    /** The cache time; -1 when absent. */
    std::int32_t cacheTime = -1;
};

} // namespace Corvane::Midi::MidiCi
