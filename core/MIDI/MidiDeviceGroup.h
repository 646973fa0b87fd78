#pragma once

#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Corvane
{

/** A named device that merges the input of its member input devices and sends every message it
    is given to its member output devices, optionally keeping an Active Sensing stream alive. */
class MidiDeviceGroup : public MidiInputDevice, public MidiOutputDevice
{
public:
    /** Passes what a member input receives on to the group's listeners. */
    class ReceiveListener : public MidiInputDevice::Listener
    {
    public:
        /** The listener of `group`. */
        explicit ReceiveListener (MidiDeviceGroup& group);
        /** Delivers the message as the group's input, the member as its source. */
        void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) override;

    private:
        MidiDeviceGroup& group;
    };

    /** Sends what the device it listens to receives out through the group's outputs. */
    class TransmitListener : public MidiInputDevice::Listener
    {
    public:
        /** The listener of `group`. */
        explicit TransmitListener (MidiDeviceGroup& group);
        /** Sends the message through the group. */
        void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) override;

    private:
        MidiDeviceGroup& group;
    };

    /** An empty group; active sensing is off and its timer runs on `timers` once turned on. */
    MidiDeviceGroup (SharedTimerThreadManager& timers, const std::string& name);

    /** Stops the active-sensing timer. Member inputs must have dropped the receive listener. */
    ~MidiDeviceGroup() override;

    using MidiInputDevice::getName;
    using MidiInputDevice::getDeviceType;

    /** Adds a member input and puts the receive listener on it; a member already there is left alone. */
    void addInputDevice (MidiInputDevice* device);
    /** Adds a member input that the group keeps open. */
    void addInputDevice (const std::shared_ptr<MidiInputDevice>& device);
    /** Removes a member input (the receive listener stays on the device). */
    void removeInputDevice (MidiInputDevice* device);

    /** Adds a member output unless it is already there. */
    void addOutputDevice (MidiOutputDevice* device);
    /** Adds a member output that the group keeps open. */
    void addOutputDevice (const std::shared_ptr<MidiOutputDevice>& device);
    /** Removes a member output. */
    void removeOutputDevice (MidiOutputDevice* device);

    /** Empties both member lists; no listener is taken off any device. */
    void clearMembers();

    /** The member inputs, in order (a copy). */
    std::vector<MidiInputDevice*> getInputDevices();

    /** Calls `function` with each member input in order, under the inputs lock. */
    template <typename Function>
    void forEachInputDevice (Function&& function)
    {
        const std::lock_guard lock (inputsMutex);
        for (auto* device : inputs)
            function (*device);
    }

    /** Sends the message to every member output in order, then postpones the next Active Sensing. */
    void sendMessage (const MidiMessage& message) override;

    /** Turns active sensing on; the timer starts with the next message sent. */
    void enableActiveSensing();
    /** Stops the timer (without waiting for a running callback) and turns active sensing off. */
    void disableActiveSensing();
    /** Restarts the 270 ms countdown when active sensing is on. */
    void restartActiveSensing();
    /** Sends FE through the group. */
    void sendActiveSensing();

    /** The listener that makes what an input device receives go out through the group. */
    TransmitListener& getTransmitListener() noexcept { return transmitListener; }
    /** The listener the group puts on its member inputs. */
    ReceiveListener& getReceiveListener() noexcept { return receiveListener; }

private:
    SharedTimerThreadManager& timers;
    std::mutex inputsMutex;
    std::vector<MidiInputDevice*> inputs;
    std::vector<std::shared_ptr<MidiInputDevice>> ownedInputs;
    ReceiveListener receiveListener;
    std::recursive_mutex outputsMutex; // a member output may feed back into the group's own sending
    std::vector<MidiOutputDevice*> outputs;
    std::vector<std::shared_ptr<MidiOutputDevice>> ownedOutputs;
    TransmitListener transmitListener;
    std::atomic<bool> activeSensingOn { false };
    std::unique_ptr<SharedThreadTimer> activeSensingTimer;
};

} // namespace Corvane
