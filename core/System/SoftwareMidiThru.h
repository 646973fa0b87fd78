#pragma once

#include "MIDI/MidiInputDevice.h"
#include "Object/ServerObject.h"

#include <memory>

namespace Corvane
{
class MidiDeviceManager;
class MidiInputSelector;
class MidiOutputSelector;
class SharedTimerThreadManager;

/** A software MIDI thru route of the debug settings: every message that the device chosen by its
    "Input" delivers leaves unchanged through the device chosen by its "Output"; while no output is
    chosen the message is dropped. Both selectors choose among the devices of the device
    manager's current type, by name. */
class SoftwareMidiThru : public ServerObject, public MidiInputDevice::Listener
{
public:
    /** A route named `name` (which must outlive it) on the manager's current type, whose input
        watchdogs run on `timers`; without both it has no selectors and routes nothing. */
    SoftwareMidiThru (const char* name, MidiDeviceManager* manager, SharedTimerThreadManager* timers);

    /** Stops listening, closes the input, then the output. */
    ~SoftwareMidiThru() override;

    /** Sends the message on through the selected output; runs on the input's thread. */
    void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) override;

    /** The "Input" selector, or null without a manager. */
    MidiInputSelector* getInput() const noexcept { return input.get(); }
    /** The "Output" selector, or null without a manager. */
    MidiOutputSelector* getOutput() const noexcept { return output.get(); }

private:
    // The output outlives the input, so a message in flight never meets a missing output.
    std::unique_ptr<MidiOutputSelector> output;
    std::unique_ptr<MidiInputSelector> input;
};
} // namespace Corvane
