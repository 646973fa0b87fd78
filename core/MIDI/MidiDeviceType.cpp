/*
 * Scans for device names and shares open devices by name. The maps hold weak pointers, so callers
 * alone decide how long a device stays open, and a closing device clears its entry through the
 * forget methods. One mutex guards both maps but not the name lists.
 */
#include "MIDI/MidiDeviceType.h"

#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"

#include <algorithm>

namespace Corvane
{
namespace
{
std::int32_t indexOf (const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find (names.begin(), names.end(), name);
    return found != names.end() ? static_cast<std::int32_t> (found - names.begin()) : -1;
}

/** The shared device of that name: a live one from the map, else a newly opened one remembered
    weakly under its name. */
template <typename Device, typename Open>
std::shared_ptr<Device> getShared (std::mutex& mutex, std::map<std::string, std::weak_ptr<Device>>& open, const std::string& name, Open&& openDevice)
{
    {
        const std::lock_guard lock (mutex);
        const auto found = open.find (name);
        if (found != open.end())
            if (auto device = found->second.lock())
                return device;
    }
    // Opening runs without the mutex, so a device that closes meanwhile can still take it to erase
    // its entry.
    std::shared_ptr<Device> device (openDevice().release());
    // A failed open leaves no entry, so the next request for that name tries again.
    if (device != nullptr)
    {
        const std::lock_guard lock (mutex);
        open[name] = device;
    }
    return device;
}

/** Erases the entry of a closing device, unless a newer device of that name has replaced it. */
template <typename Device>
void forget (std::mutex& mutex, std::map<std::string, std::weak_ptr<Device>>& open, const std::string& name)
{
    const std::lock_guard lock (mutex);
    const auto found = open.find (name);
    // Suppose "Keys" is closing while a new "Keys" has been opened: the entry now refers to the
    // live device, is not expired and stays.
    if (found != open.end() && found->second.expired())
        open.erase (found);
}
} // namespace

MidiDeviceType::MidiDeviceType (std::string typeName)
    : name (std::move (typeName)),
      inputDescriptorName (name + " Input"),
      outputDescriptorName (name + " Output")
{
    // The descriptors keep the `c_str()` pointer without copying the text, so the name strings are
    // members that must outlive them and stay unmodified.
    inputDescriptor = std::make_unique<MidiDeviceParameterDescriptor<1>> (inputDescriptorName.c_str(), this);
    outputDescriptor = std::make_unique<MidiDeviceParameterDescriptor<0>> (outputDescriptorName.c_str(), this);
}

MidiDeviceType::~MidiDeviceType()
{
    // Each descriptor's destructor calls `removeChangeListener` on this type, so both are deleted
    // while its broadcaster base still exists.
    outputDescriptor.reset();
    inputDescriptor.reset();
}

std::unique_ptr<MidiOutputDevice> MidiDeviceType::openOutputDevice (const std::string&)
{
    return nullptr;
}

bool MidiDeviceType::refreshDeviceLists()
{
    auto oldInputs = std::move (inputNames);
    auto oldOutputs = std::move (outputNames);
    // A moved-from vector has unspecified contents, so both are cleared before the scan fills
    // them.
    inputNames.clear();
    outputNames.clear();
    scanDevices (inputNames, outputNames);

    if (oldInputs == inputNames && oldOutputs == outputNames)
        return false;
    // Sent once both lists are complete, because listeners look up names and indices in them
    // straight away.
    sendChangeMessage();
    return true;
}

std::shared_ptr<MidiInputDevice> MidiDeviceType::getInputDevice (SharedTimerThreadManager& timers, const std::string& deviceName)
{
    // The lambda runs only when no live device has that name; otherwise `timers` goes unused and
    // the existing device keeps the one it was opened with.
    return getShared (openDevicesMutex, openInputs, deviceName, [&] { return openInputDevice (timers, deviceName); });
}

std::shared_ptr<MidiOutputDevice> MidiDeviceType::getOutputDevice (const std::string& deviceName)
{
    return getShared (openDevicesMutex, openOutputs, deviceName, [&] { return openOutputDevice (deviceName); });
}

std::int32_t MidiDeviceType::getInputIndex (const MidiInputDevice* device) const
{
    // Looks up by name, so of several devices with the same name the first one's index is
    // returned.
    return device != nullptr ? indexOf (inputNames, device->getName()) : -1;
}

std::int32_t MidiDeviceType::getOutputIndex (const MidiOutputDevice* device) const
{
    return device != nullptr ? indexOf (outputNames, device->getName()) : -1;
}

void MidiDeviceType::forgetInputDevice (const std::string& deviceName)
{
    forget (openDevicesMutex, openInputs, deviceName);
}

void MidiDeviceType::forgetOutputDevice (const std::string& deviceName)
{
    forget (openDevicesMutex, openOutputs, deviceName);
}

} // namespace Corvane
