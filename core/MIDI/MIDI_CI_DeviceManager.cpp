#include "MIDI/MIDI_CI_DeviceManager.h"

namespace Corvane::Midi::MidiCi
{

std::uint32_t MIDI_CI_DeviceManager::getMuid() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return ownMuid;
}

void MIDI_CI_DeviceManager::setMuid (std::uint32_t muid)
{
    const std::lock_guard<std::mutex> lock (mutex);
    ownMuid = muid;
}

RemoteDevice MIDI_CI_DeviceManager::getOwnDevice() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return ownDevice;
}

void MIDI_CI_DeviceManager::setOwnDevice (const RemoteDevice& device)
{
    const std::lock_guard<std::mutex> lock (mutex);
    ownDevice = device;
}

RemoteDevice MIDI_CI_DeviceManager::findRemoteDevice (std::uint32_t muid) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = remoteDevices.find (muid);
    return found != remoteDevices.end() ? found->second : RemoteDevice {};
}

void MIDI_CI_DeviceManager::addRemoteDevice (std::uint32_t muid, const RemoteDevice& device)
{
    const std::lock_guard<std::mutex> lock (mutex);
    remoteDevices[muid] = device;
}

} // namespace Corvane::Midi::MidiCi
