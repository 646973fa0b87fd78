#pragma once

#include "MIDI/MidiDeviceParameterDescriptor.h"
#include "Undo/ChangeBroadcaster.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class MidiInputDevice;
class MidiOutputDevice;
class SharedTimerThreadManager;

/** One way of reaching MIDI devices (one driver family): it knows the names of the devices it can
    open, opens them by name and shares an open device among everyone who asks for that name. Its
    change listeners (the device descriptors and selectors) hear when the name lists change.
    Adding types, rescanning and opening stay on one thread at a time. */
class MidiDeviceType : public ChangeBroadcaster
{
public:
    /** A type named `name`, with its input and output descriptors; the lists are empty until
        `refreshDeviceLists`. */
    explicit MidiDeviceType (std::string name);

    /** Deletes the descriptors. Devices it opened must be gone. */
    ~MidiDeviceType() override;

    /** Fills both lists with the names of the devices that can be opened now. */
    virtual void scanDevices (std::vector<std::string>& inputNames, std::vector<std::string>& outputNames) = 0;

    /** Opens an input device whose watchdog runs on `timers`; null when it cannot be opened. */
    virtual std::unique_ptr<MidiInputDevice> openInputDevice (SharedTimerThreadManager& timers, const std::string& name) = 0;

    /** Opens an output device; null when it cannot be opened (always, by default). */
    virtual std::unique_ptr<MidiOutputDevice> openOutputDevice (const std::string& name);

    /** Rescans; when either list differs from before (names or order) every change listener is
        told and the answer is true. */
    bool refreshDeviceLists();

    /** The open input of that name, shared; opened when nobody holds it. Null when it cannot be
        opened. */
    std::shared_ptr<MidiInputDevice> getInputDevice (SharedTimerThreadManager& timers, const std::string& name);

    /** The open output of that name, shared; opened when nobody holds it. */
    std::shared_ptr<MidiOutputDevice> getOutputDevice (const std::string& name);

    /** The index of the device's name in the input list, -1 when absent. */
    std::int32_t getInputIndex (const MidiInputDevice* device) const;
    /** The index of the device's name in the output list, -1 when absent. */
    std::int32_t getOutputIndex (const MidiOutputDevice* device) const;

    /** Called by a closing input device that this type opened. */
    void forgetInputDevice (const std::string& name);
    /** Called by a closing output device that this type opened. */
    void forgetOutputDevice (const std::string& name);

    /** The type's name. */
    const std::string& getName() const noexcept { return name; }
    /** The input names of the last scan. */
    const std::vector<std::string>& getInputNames() const noexcept { return inputNames; }
    /** The output names of the last scan. */
    const std::vector<std::string>& getOutputNames() const noexcept { return outputNames; }
    /** The descriptor that turns input indices into names ("<type> Input"). */
    MidiDeviceParameterDescriptor<1>& getInputDescriptor() noexcept { return *inputDescriptor; }
    /** The descriptor that turns output indices into names ("<type> Output"). */
    MidiDeviceParameterDescriptor<0>& getOutputDescriptor() noexcept { return *outputDescriptor; }

private:
    std::string name;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    std::mutex openDevicesMutex; // closing devices erase their entries from any thread
    std::map<std::string, std::weak_ptr<MidiInputDevice>> openInputs;
    std::map<std::string, std::weak_ptr<MidiOutputDevice>> openOutputs;
    std::string inputDescriptorName;
    std::string outputDescriptorName;
    std::unique_ptr<MidiDeviceParameterDescriptor<1>> inputDescriptor;
    std::unique_ptr<MidiDeviceParameterDescriptor<0>> outputDescriptor;
};

} // namespace Corvane
