#pragma once

#include "MIDI/MidiMessageContext.h"

namespace Corvane
{
class MidiMessage;
class Performance;

/** The product's MIDI handler. The engine keeps the one the product creates from its start to its
    stop. A sounding performance offers it every channel message it takes first, and a message the
    hook consumes is not played (it only reaches the performance's channel values); each of those
    operations answers true when the product consumed the message, and the base consumes nothing.
    The engine's MIDI input also hands it the program changes it received (after the performances
    heard them) and, before anything else, the System Exclusive messages. */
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

    /** A program change the instrument's MIDI input received; on the engine thread, after the
        performances heard it. Nothing in the base. */
    virtual void programChange (const MidiMessage& message);
    /** A System Exclusive message the instrument's MIDI input received, on the thread that
        delivered it; true when the product took it, and nothing else handles it. False in the base. */
    virtual bool systemExclusive (const MidiMessage& message);

    /** Offers `message` to the operation of its kind; program changes, system messages and
        messages too short to have a status are not offered. True when the hook consumed it. */
    bool dispatch (const MidiMessageContext& origin, const MidiMessage& message, Performance& performance);
};
} // namespace Corvane
