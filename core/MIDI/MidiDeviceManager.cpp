/*
 * Keeps the device types alive and tracks the current one through a plain pointer.
 */
#include "MIDI/MidiDeviceManager.h"

#include <stdexcept>

namespace Corvane
{

MidiDeviceManager::MidiDeviceManager()
    : dummyType (std::make_unique<DummyMidiDeviceType>()), currentType (dummyType.get())
{
}

MidiDeviceManager::~MidiDeviceManager()
{
    dummyType.reset();
    deviceTypes.clear();
}

void MidiDeviceManager::addDeviceType (std::unique_ptr<MidiDeviceType> type, bool makeCurrent)
{
    if (type == nullptr)
        throw std::invalid_argument ("MidiDeviceManager::addDeviceType: no type");
    type->refreshDeviceLists();
    deviceTypes.push_back (std::move (type));
    // The pointer stays valid when the vector grows, since only the `unique_ptr` moves and not the
    // type it owns.
    if (makeCurrent)
        currentType = deviceTypes.back().get();
}

} // namespace Corvane
