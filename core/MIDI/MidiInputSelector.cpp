#include "MIDI/MidiInputSelector.h"

#include "MIDI/MidiDeviceType.h"

namespace Corvane
{

MidiInputSelector::MidiInputSelector (const std::string& name, MidiDeviceType& type, SharedTimerThreadManager& timerManager)
    : MidiDeviceSelectorBase (name, type, type.getInputDescriptor()),
      MidiInputDevice::Listener ("MidiInputSelector " + name),
      timers (timerManager)
{
}

MidiInputSelector::~MidiInputSelector()
{
    openSelectedDevice (nullptr);
}

void MidiInputSelector::openSelectedDevice (const std::string* name)
{
    auto current = getSelectedDevice();
    if (current != nullptr)
        current->removeListener (this);

    auto next = name != nullptr ? getDeviceType().getInputDevice (timers, *name) : nullptr;
    {
        const std::lock_guard lock (deviceMutex);
        device = next;
    }
    current.reset(); // may close the old device, outside the lock
    if (next != nullptr)
        next->addListener (this);
}

void MidiInputSelector::handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message)
{
    const MidiMessage copy (message);
    listeners.call ([&] (MidiInputDevice::Listener& listener) { listener.handleIncomingMidiMessage (source, copy); });
}

void MidiInputSelector::addMidiInputListener (MidiInputDevice::Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void MidiInputSelector::removeMidiInputListener (MidiInputDevice::Listener* listener)
{
    listeners.remove (listener);
}

std::shared_ptr<MidiInputDevice> MidiInputSelector::getSelectedDevice() const
{
    const std::lock_guard lock (deviceMutex);
    return device;
}

} // namespace Corvane
