#pragma once

#include "MIDI/MidiDeviceSelectorBase.h"
#include "MIDI/MidiOutputDevice.h"

#include <memory>
#include <mutex>

namespace Corvane
{

/** Selects an output device for whoever sends through it. */
class MidiOutputSelector : public MidiDeviceSelectorBase
{
public:
    /** A selector on the type's outputs. */
    MidiOutputSelector (const std::string& name, MidiDeviceType& type);

    /** Drops the selected device. */
    ~MidiOutputSelector() override;

    /** Holds the named device (none for no name) instead of the current one. */
    void openSelectedDevice (const std::string* name) override;

    /** The selected device, shared so that a reselection meanwhile cannot close it under the
        sender; null when none is selected. */
    std::shared_ptr<MidiOutputDevice> getSelectedDevice() const;

    /** Sends through the selected device, when there is one. */
    void sendMessage (const MidiMessage& message);

private:
    mutable std::mutex deviceMutex;
    std::shared_ptr<MidiOutputDevice> device;
};

} // namespace Corvane
