#pragma once

#include "MIDI/DummyMidiDeviceType.h"

#include <memory>
#include <vector>

namespace Corvane
{

/** Owns the MIDI device types and names the current one, which the device selectors use. The
    dummy type ("Dummy", no devices) is current until another type is made current. */
class MidiDeviceManager
{
public:
    /** A manager whose current type is the dummy type. */
    MidiDeviceManager();

    /** Deletes the dummy type, then every added type. */
    virtual ~MidiDeviceManager();

    MidiDeviceManager (const MidiDeviceManager&) = delete;
    MidiDeviceManager& operator= (const MidiDeviceManager&) = delete;

    /** Scans the type's devices, takes ownership of it and makes it current when asked. */
    void addDeviceType (std::unique_ptr<MidiDeviceType> type, bool makeCurrent);

    /** The type the selectors use. */
    MidiDeviceType& getCurrentDeviceType() const noexcept { return *currentType; }

    /** The added types, in order (the dummy type is not among them). */
    const std::vector<std::unique_ptr<MidiDeviceType>>& getDeviceTypes() const noexcept { return deviceTypes; }

private:
    std::vector<std::unique_ptr<MidiDeviceType>> deviceTypes;
    std::unique_ptr<DummyMidiDeviceType> dummyType;
    MidiDeviceType* currentType;
};

} // namespace Corvane
