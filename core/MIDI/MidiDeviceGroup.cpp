/*
 * Fans MIDI in and out of a group: a member input's message reaches the group's own listeners
 * through the receive listener, while `sendMessage` passes each message to the member outputs.
 * Inputs and outputs have separate mutexes, each guarding a list of raw pointers for iteration and
 * a list of shared pointers that keeps some of those devices alive. Sending also rearms the
 * active-sensing timer, whose callback sends through the same path and so keeps itself going.
 */
#include "MIDI/MidiDeviceGroup.h"

#include "Engine/SharedThreadTimer.h"
#include "Engine/SharedTimerThreadManager.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// Receivers that have seen Active Sensing expect some message within 300 ms, so 270 leaves a
// margin of 30 ms for timer and transmission delay.
constexpr std::int32_t activeSensingMilliseconds = 270;

template <typename Device>
bool contains (const std::vector<Device*>& devices, const Device* device)
{
    return std::find (devices.begin(), devices.end(), device) != devices.end();
}

template <typename Device>
bool containsOwned (const std::vector<std::shared_ptr<Device>>& devices, const Device* device)
{
    return std::any_of (devices.begin(), devices.end(), [device] (const auto& owned) { return owned.get() == device; });
}

// Compares addresses only. The raw pointer goes before the owning reference, since dropping that
// reference may destroy the device. A device that is in neither list changes nothing.
template <typename Device>
void eraseMember (std::vector<Device*>& devices, std::vector<std::shared_ptr<Device>>& owned, const Device* device)
{
    devices.erase (std::remove (devices.begin(), devices.end(), device), devices.end());
    owned.erase (std::remove_if (owned.begin(), owned.end(), [device] (const auto& entry) { return entry.get() == device; }), owned.end());
}
} // namespace

// The group's name can be read here because its base classes are constructed before its listener
// members.
MidiDeviceGroup::ReceiveListener::ReceiveListener (MidiDeviceGroup& owner)
    : Listener (owner.getName() + " Receive Listener"), group (owner)
{
}

void MidiDeviceGroup::ReceiveListener::handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message)
{
    group.handleIncomingMidiMessage (source, message, 0);
}

MidiDeviceGroup::TransmitListener::TransmitListener (MidiDeviceGroup& owner)
    : Listener (owner.getName() + " Transmit Listener"), group (owner)
{
}

void MidiDeviceGroup::TransmitListener::handleIncomingMidiMessage (MidiInputDevice*, const MidiMessage& message)
{
    group.sendMessage (message);
}

MidiDeviceGroup::MidiDeviceGroup (SharedTimerThreadManager& timerManager, const std::string& groupName)
    : MidiInputDevice (timerManager, nullptr, groupName, 0),
      MidiOutputDevice (nullptr, groupName),
      timers (timerManager),
      receiveListener (*this),
      transmitListener (*this),
      activeSensingTimer (makeFunctionCallTimer (timerManager, [this] { sendActiveSensing(); }))
{
}

// The timer's callback captures `this` and uses the outputs and their mutex, so the timer is
// destroyed while those members still exist.
MidiDeviceGroup::~MidiDeviceGroup()
{
    activeSensingTimer.reset();
}

void MidiDeviceGroup::addInputDevice (MidiInputDevice* device)
{
    if (device == nullptr)
        return;
    const std::lock_guard lock (inputsMutex);
    // Checked before `addListener`, so a second add of a current member doesn't register the
    // receive listener again.
    if (contains (inputs, device))
        return;
    inputs.push_back (device);
    device->addListener (&receiveListener);
}

void MidiDeviceGroup::addInputDevice (const std::shared_ptr<MidiInputDevice>& device)
{
    if (device == nullptr)
        return;
    {
        // This scope ends before the raw-pointer overload is called, because that one locks the
        // same non-recursive mutex. A device already added by raw pointer gains an owner here and
        // keeps its single place in `inputs`.
        const std::lock_guard lock (inputsMutex);
        if (containsOwned (ownedInputs, device.get()))
            return;
        ownedInputs.push_back (device);
    }
    addInputDevice (device.get());
}

void MidiDeviceGroup::removeInputDevice (MidiInputDevice* device)
{
    if (device == nullptr)
        return;
    const std::lock_guard lock (inputsMutex);
    eraseMember (inputs, ownedInputs, device);
}

void MidiDeviceGroup::addOutputDevice (MidiOutputDevice* device)
{
    if (device == nullptr)
        return;
    const std::lock_guard lock (outputsMutex);
    if (! contains (outputs, device))
        outputs.push_back (device);
}

void MidiDeviceGroup::addOutputDevice (const std::shared_ptr<MidiOutputDevice>& device)
{
    if (device == nullptr)
        return;
    {
        const std::lock_guard lock (outputsMutex);
        if (! containsOwned (ownedOutputs, device.get()))
            ownedOutputs.push_back (device);
    }
    addOutputDevice (device.get());
}

void MidiDeviceGroup::removeOutputDevice (MidiOutputDevice* device)
{
    const std::lock_guard lock (outputsMutex);
    eraseMember (outputs, ownedOutputs, device);
}

void MidiDeviceGroup::clearMembers()
{
    std::vector<std::shared_ptr<MidiInputDevice>> releasedInputs;
    std::vector<std::shared_ptr<MidiOutputDevice>> releasedOutputs;
    {
        const std::lock_guard lock (inputsMutex);
        inputs.clear();
        releasedInputs.swap (ownedInputs);
    }
    {
        const std::lock_guard lock (outputsMutex);
        outputs.clear();
        releasedOutputs.swap (ownedOutputs);
    }
    // The references go outside the locks: closing a device may take its own locks.
}

std::vector<MidiInputDevice*> MidiDeviceGroup::getInputDevices()
{
    const std::lock_guard lock (inputsMutex);
    return inputs;
}

void MidiDeviceGroup::sendMessage (const MidiMessage& message)
{
    {
        const std::lock_guard lock (outputsMutex);
        // The lock is held for the whole loop, so another thread's `removeOutputDevice` waits
        // until the message has gone to every member.
        for (auto* device : outputs)
            device->sendMessage (message);
    }
    // Each message restarts the countdown, so FE goes out only after 270 ms without other traffic.
    restartActiveSensing();
}

void MidiDeviceGroup::enableActiveSensing()
{
    activeSensingOn.store (true);
}

void MidiDeviceGroup::disableActiveSensing()
{
    // Only the pending countdown is cancelled here; the flag below is what keeps later messages
    // from starting it again.
    timers.stopTimer (*activeSensingTimer, false);
    activeSensingOn.store (false);
}

void MidiDeviceGroup::restartActiveSensing()
{
    if (activeSensingOn.load())
        timers.startTimer (*activeSensingTimer, activeSensingMilliseconds);
}

void MidiDeviceGroup::sendActiveSensing()
{
    const std::uint8_t activeSensing = 0xFE;
    // Going through `sendMessage` rearms the timer, which makes one callback lead to the next.
    sendMessage (MidiMessage (&activeSensing, 1));
}

} // namespace Corvane
