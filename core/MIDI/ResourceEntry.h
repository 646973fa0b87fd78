#pragma once

#include <string>

namespace Corvane::Midi::MidiCi
{

/** A plain entry of the resource list. */
struct ResourceEntry
{
    /** The resource name. */
    std::string resource;
    /** Whether a requester may subscribe to it. */
    bool canSubscribe = false;
};

} // namespace Corvane::Midi::MidiCi
