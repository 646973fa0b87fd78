/*
 * Swaps the held output under a mutex and sends through a shared copy of the pointer taken under
 * it, so the sending itself runs unlocked.
 */
#include "MIDI/MidiOutputSelector.h"

#include "MIDI/MidiDeviceType.h"

namespace Corvane
{

MidiOutputSelector::MidiOutputSelector (const std::string& name, MidiDeviceType& type)
    : MidiDeviceSelectorBase (name, type, type.getOutputDescriptor())
{
}

MidiOutputSelector::~MidiOutputSelector()
{
    openSelectedDevice (nullptr);
}

void MidiOutputSelector::openSelectedDevice (const std::string* name)
{
    auto next = name != nullptr ? getDeviceType().getOutputDevice (*name) : nullptr;
    const std::lock_guard lock (deviceMutex);
    // The old device moves into `next`, declared before the lock, so it is released only after the
    // mutex is unlocked.
    device.swap (next);
}

std::shared_ptr<MidiOutputDevice> MidiOutputSelector::getSelectedDevice() const
{
    const std::lock_guard lock (deviceMutex);
    return device;
}

void MidiOutputSelector::sendMessage (const MidiMessage& message)
{
    if (auto selected = getSelectedDevice())
        selected->sendMessage (message);
}

} // namespace Corvane
