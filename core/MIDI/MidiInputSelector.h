#pragma once

#include "Container/ListenerList.h"
#include "MIDI/MidiDeviceSelectorBase.h"
#include "MIDI/MidiInputDevice.h"

#include <memory>
#include <mutex>

namespace Corvane
{
class SharedTimerThreadManager;

/** Selects an input device and relays everything it receives to the selector's own listeners. */
class MidiInputSelector : public MidiDeviceSelectorBase, public MidiInputDevice::Listener
{
public:
    /** A selector on the type's inputs; devices it opens run their watchdogs on `timers`. */
    MidiInputSelector (const std::string& name, MidiDeviceType& type, SharedTimerThreadManager& timers);

    /** Takes its listener off the selected device and drops it. */
    ~MidiInputSelector() override;

    /** Moves the relay from the held device to the named one (none for no name). */
    void openSelectedDevice (const std::string* name) override;

    /** Relays a message of the selected device to the selector's listeners. */
    void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) override;

    /** Adds a listener of the relayed messages; callable during delivery. */
    void addMidiInputListener (MidiInputDevice::Listener* listener);
    /** Removes a listener of the relayed messages. */
    void removeMidiInputListener (MidiInputDevice::Listener* listener);

    /** The selected device, or null. */
    std::shared_ptr<MidiInputDevice> getSelectedDevice() const;

private:
    SharedTimerThreadManager& timers;
    ListenerList<MidiInputDevice::Listener> listeners;
    mutable std::mutex deviceMutex;
    std::shared_ptr<MidiInputDevice> device;
};

} // namespace Corvane
