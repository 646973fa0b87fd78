#pragma once

#include <string>

namespace Corvane
{
class MidiInputDevice;
class MidiOutputDevice;

/** The product's front panel, when it has one: its controls are MIDI devices of the instrument,
    and a performance keeps the panel's state with its own stored form. The product decides what
    the state holds; the engine owns the panel from its start to its stop. */
class ProductPanel
{
public:
    virtual ~ProductPanel() = default;

    /** The panel's current state, stored with a performance. */
    virtual std::string getCurrentState() = 0;

    /** The MIDI that the panel's controls send, one of the instrument's internal devices; null
        when the panel sends none. */
    virtual MidiInputDevice* getMidiInput() { return nullptr; }

    /** The MIDI that the panel takes (its indicators); null when it takes none. */
    virtual MidiOutputDevice* getMidiOutput() { return nullptr; }
};
} // namespace Corvane
