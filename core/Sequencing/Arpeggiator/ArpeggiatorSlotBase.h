#pragma once

#include "Object/ServerObject.h"

namespace Corvane
{
class MidiMessage;

/** An arpeggiator that does nothing: what the "Off" type holds, and the base of the standard
    arpeggiator slot. Its owner feeds it MIDI, ticks it and (de)activates it. */
class ArpeggiatorSlotBase : public ServerObject
{
public:
    /** An empty arpeggiator named `name`. */
    explicit ArpeggiatorSlotBase (const char* name) : ServerObject (name) {}

    /** One sub-rate tick; nothing. */
    virtual void process() {}
    /** Feeds one message of the owner's channel; true when the owner passes it on (always here). */
    virtual bool handleMidiMessage (const MidiMessage& message) { (void) message; return true; }
    /** Stops and forgets everything; nothing. */
    virtual void reset() {}
    /** Zeroes the per-key pressures; nothing. */
    virtual void clearPolyPressure() {}
    /** Restarts the engine on a fresh grid; nothing. */
    virtual void resetEngine() {}
    /** Forgets the held notes; nothing. */
    virtual void clearNotes() {}
    /** The owner starts sounding; nothing. */
    virtual void activate() {}
    /** The owner stops sounding; nothing. */
    virtual void deactivate() {}
    /** Whether active; false. */
    virtual bool isActive() const { return false; }
    /** Whether the engine runs; false. */
    virtual bool isRunning() const { return false; }
    /** Takes the owner's filter flags again; nothing. */
    virtual void refreshMidiFilterFlags() {}
    /** Whether no key or pedal holds anything; false. */
    virtual bool isIdle() const { return false; }
};
} // namespace Corvane
