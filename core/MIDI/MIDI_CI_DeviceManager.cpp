#include "MIDI/MIDI_CI_DeviceManager.h"

#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"

#include <algorithm>
#include <random>

namespace Corvane::Midi::MidiCi
{

MIDI_CI_DeviceManager::MIDI_CI_DeviceManager()
{
    generateMuid();
}

std::uint32_t MIDI_CI_DeviceManager::drawMuid() const
{
    for (;;)
    {
        std::random_device device;
        std::mt19937 generator (device());
        const auto muid = std::uniform_int_distribution<std::uint32_t> (0, 0xFFFFEFF) (generator);
        if (devices.count (muid) == 0)
            return muid;
    }
}

void MIDI_CI_DeviceManager::generateMuid()
{
    const std::lock_guard lock (mutex);
    ownMuid = drawMuid();
    announced = false;
}

std::uint32_t MIDI_CI_DeviceManager::getMuid() const
{
    const std::lock_guard lock (mutex);
    return ownMuid;
}

void MIDI_CI_DeviceManager::setMuid (std::uint32_t muid)
{
    const std::lock_guard lock (mutex);
    ownMuid = muid & 0xFFFFFFF;
    announced = false;
}

bool MIDI_CI_DeviceManager::isAnnounced() const
{
    const std::lock_guard lock (mutex);
    return announced;
}

void MIDI_CI_DeviceManager::setAnnounced()
{
    const std::lock_guard lock (mutex);
    announced = true;
}

RemoteDevice MIDI_CI_DeviceManager::getOwnDevice() const
{
    const std::lock_guard lock (mutex);
    return ownDevice;
}

void MIDI_CI_DeviceManager::setDeviceInformation (const RemoteDevice& device)
{
    const std::lock_guard lock (mutex);
    ownDevice = device;
}

void MIDI_CI_DeviceManager::setSendFunction (SendFunction function)
{
    const std::lock_guard lock (mutex);
    sendFunction = std::move (function);
}

bool MIDI_CI_DeviceManager::addDevice (std::uint32_t muid, const RemoteDevice& device)
{
    const std::lock_guard lock (mutex);
    if (! devices.emplace (muid, device).second)
        return false;
    arrivalOrder.push_back (muid);
    if (arrivalOrder.size() > maxDevices)
    {
        devices.erase (arrivalOrder.front());
        arrivalOrder.pop_front();
    }
    return true;
}

bool MIDI_CI_DeviceManager::removeDevice (std::uint32_t muid)
{
    const std::lock_guard lock (mutex);
    if (devices.erase (muid) == 0)
        return false;
    arrivalOrder.erase (std::find (arrivalOrder.begin(), arrivalOrder.end(), muid));
    return true;
}

bool MIDI_CI_DeviceManager::hasDevice (std::uint32_t muid) const
{
    const std::lock_guard lock (mutex);
    return devices.count (muid) > 0;
}

RemoteDevice MIDI_CI_DeviceManager::getDevice (std::uint32_t muid) const
{
    const std::lock_guard lock (mutex);
    const auto found = devices.find (muid);
    return found != devices.end() ? found->second : RemoteDevice {};
}

void MIDI_CI_DeviceManager::setSimultaneousRequests (std::uint32_t muid, std::uint8_t count)
{
    const std::lock_guard lock (mutex);
    const auto found = devices.find (muid);
    if (found != devices.end())
        found->second.numSimultaneousPropertyRequests = count;
}

std::vector<std::uint8_t> MIDI_CI_DeviceManager::makeDiscoveryBody() const
{
    const std::lock_guard lock (mutex);
    std::vector<std::uint8_t> body { 0x7E, 0x7F, 0x0D, 0x70, 0x01 };
    appendMuid (body, ownMuid);
    appendMuid (body, broadcastMuid);
    body.insert (body.end(), ownDevice.identity.begin(), ownDevice.identity.end());
    return body;
}

void MIDI_CI_DeviceManager::serverSynthRunning()
{
    SendFunction send;
    {
        const std::lock_guard lock (mutex);
        if (! sendFunction)
            return;
        send = sendFunction;
        announced = true;
    }
    const auto body = makeDiscoveryBody();
    send (MidiMessage::createSysExMessage (body.data(), static_cast<std::int32_t> (body.size())));
}

} // namespace Corvane::Midi::MidiCi
