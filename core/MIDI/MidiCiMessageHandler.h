#pragma once

#include "MIDI/MidiMessage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane
{
class Context;
}

namespace Corvane::Midi::MidiCi
{

/** Turns one received MIDI-CI message (its bytes after F0; an F7 at the end is allowed) into the
    messages to send back, in order. Messages not addressed to the device, from its own MUID, of a
    kind it does not answer, or too short for their kind or with lengths past their end, give
    none. The product answers Discovery, Get Property Data and Subscription inquiries. */
std::vector<MidiMessage> handleMidiCiMessage (const std::uint8_t* body, std::size_t size, Context& context);

} // namespace Corvane::Midi::MidiCi
