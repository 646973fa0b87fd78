#pragma once

#include "MIDI/MidiMessageContext.h"

namespace Corvane
{
class MidiMessage;
class Performance;

/** The product's first look at the channel messages of a sounding performance. The engine keeps
    the one the product creates from its start to its stop; a performance offers it every channel
    message it takes, and a message the hook consumes is not played (it only reaches the
    performance's channel values). Each operation answers true when the product consumed the
    message; the base consumes nothing. Called on the engine side only. */
class MidiHook
{
public:
    virtual ~MidiHook() = default;

    /** A note-on with a velocity above 0. */
    virtual bool noteOn (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);
    /** A note-off, or a note-on with velocity 0. */
    virtual bool noteOff (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);
    /** A pitch bend. */
    virtual bool pitchBend (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);
    /** A control change. */
    virtual bool controlChange (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);
    /** A channel pressure. */
    virtual bool channelPressure (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);
    /** A polyphonic key pressure. */
    virtual bool polyPressure (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);

    /** Offers `message` to the operation of its kind; program changes, system messages and
        messages too short to have a status are not offered. True when the hook consumed it. */
    bool dispatch (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);
};
} // namespace Corvane
