#pragma once

#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"

namespace Corvane::Midi::MidiCi
{

/** One chunk of a MIDI-CI Reply to Get Property Data (sub-id 0x35). */
struct MidiCiReplyToGetPropertyDataPayload : MidiCiPropertyExchangeMessagePayloadBase
{
};

} // namespace Corvane::Midi::MidiCi
