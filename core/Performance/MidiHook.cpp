/*
 * Sorts a channel message by the upper half of its status byte and passes it to one overridable
 * operation, whose answer dispatch returns unchanged. The base operations decline, so a subclass
 * overrides just the kinds it handles.
 */
#include "Performance/MidiHook.h"

#include "MIDI/MidiMessage.h"

namespace Corvane
{
bool MidiHook::noteOn (const MidiMessageContext&, const MidiMessage&, Performance&) { return false; }
bool MidiHook::noteOff (const MidiMessageContext&, const MidiMessage&, Performance&) { return false; }
bool MidiHook::pitchBend (const MidiMessageContext&, const MidiMessage&, Performance&) { return false; }
bool MidiHook::controlChange (const MidiMessageContext&, const MidiMessage&, Performance&) { return false; }
bool MidiHook::channelPressure (const MidiMessageContext&, const MidiMessage&, Performance&) { return false; }
bool MidiHook::polyPressure (const MidiMessageContext&, const MidiMessage&, Performance&) { return false; }
void MidiHook::programChange (const MidiMessage&) {}
bool MidiHook::systemExclusive (const MidiMessage&) { return false; }

bool MidiHook::dispatch (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance)
{
    if (message.getRawDataSize() < 1)
        return false;
    // The mask drops the channel in the low four bits, so 0x93 and 0x90 both count as note-ons.
    switch (message.getByte (0) & 0xF0)
    {
        case 0x90:
            // MIDI treats a note-on with velocity 0 as a note-off, so 90 3C 00 goes to noteOff.
            return message.getByte (2) > 0 ? noteOn (origin, message, performance) : noteOff (origin, message, performance);
        case 0x80: return noteOff (origin, message, performance);
        case 0xE0: return pitchBend (origin, message, performance);
        case 0xB0: return controlChange (origin, message, performance);
        case 0xD0: return channelPressure (origin, message, performance);
        case 0xA0: return polyPressure (origin, message, performance);
        // Program changes (0xC0) and system messages (0xF0) end here.
        default: return false;
    }
}
} // namespace Corvane
