/*
 * Lists and opens MIDI ports through JUCE, and asks ALSA directly only to test for the sequencer.
 * Callers know ports by name; opening searches the current device list for the JUCE identifier and
 * wraps the port in an adapter. Input flows from JUCE's callback into the MidiInputDevice base,
 * output from sendMessage to the JUCE port.
 */
#include "MIDI/AlsaMidiDeviceType.h"

#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"
#include "Thread/TimeCounters.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <alsa/asoundlib.h>

namespace Corvane
{
namespace
{
// With two devices of the same name the first in the list wins; an empty result means the name is
// not present.
juce::String findIdentifier (const juce::Array<juce::MidiDeviceInfo>& devices, const std::string& name)
{
    for (const auto& device : devices)
        if (device.name.toStdString() == name)
            return device.identifier;
    return {};
}

class AlsaMidiInputDevice : public MidiInputDevice, private juce::MidiInputCallback
{
public:
    AlsaMidiInputDevice (SharedTimerThreadManager& timers, MidiDeviceType& type, const std::string& name)
        : MidiInputDevice (timers, &type, name, hasClockFollower | watchesActiveSensing)
    {
    }

    ~AlsaMidiInputDevice() override
    {
        // Stopping first ends the callbacks before the object they call is taken apart. The port
        // is null when open failed.
        if (input != nullptr)
            input->stop();
        input.reset();
    }

    bool open (const juce::String& identifier)
    {
        input = juce::MidiInput::openDevice (identifier, this);
        if (input == nullptr)
            return false;
        // The port delivers nothing until started, so input is set before the first callback.
        input->start();
        return true;
    }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The time is taken on arrival, from this counter and not from the JUCE message.
        const auto timeStamp = getMicrosecondCounter();
        // The base class is spelled out because the override here hides the base's function of the
        // same name.
        MidiInputDevice::handleIncomingMidiMessage (this, MidiMessage (message.getRawData(), message.getRawDataSize()), timeStamp);
    }

    std::unique_ptr<juce::MidiInput> input;
};

class AlsaMidiOutputDevice : public MidiOutputDevice
{
public:
    AlsaMidiOutputDevice (MidiDeviceType& type, const std::string& name, std::unique_ptr<juce::MidiOutput> port)
        : MidiOutputDevice (&type, name), output (std::move (port))
    {
    }

    void sendMessage (const MidiMessage& message) override
    {
        if (message.getRawDataSize() > 0)
            output->sendMessageNow (juce::MidiMessage (message.getRawData(), message.getRawDataSize()));
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

AlsaMidiDeviceType::AlsaMidiDeviceType()
    : MidiDeviceType ("ALSA")
{
}

bool AlsaMidiDeviceType::isSequencerAvailable()
{
    snd_seq_t* sequencer = nullptr;
    // Opening serves as the probe; a negative result leaves no handle to close.
    if (snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return false;
    snd_seq_close (sequencer);
    return true;
}

void AlsaMidiDeviceType::scanDevices (std::vector<std::string>& inputNames, std::vector<std::string>& outputNames)
{
    for (const auto& device : juce::MidiInput::getAvailableDevices())
        inputNames.push_back (device.name.toStdString());
    for (const auto& device : juce::MidiOutput::getAvailableDevices())
        outputNames.push_back (device.name.toStdString());
}

std::unique_ptr<MidiInputDevice> AlsaMidiDeviceType::openInputDevice (SharedTimerThreadManager& timers, const std::string& name)
{
    const auto identifier = findIdentifier (juce::MidiInput::getAvailableDevices(), name);
    if (identifier.isEmpty())
        return nullptr;
    auto device = std::make_unique<AlsaMidiInputDevice> (timers, *this, name);
    if (! device->open (identifier))
        return nullptr;
    return device;
}

std::unique_ptr<MidiOutputDevice> AlsaMidiDeviceType::openOutputDevice (const std::string& name)
{
    const auto identifier = findIdentifier (juce::MidiOutput::getAvailableDevices(), name);
    if (identifier.isEmpty())
        return nullptr;
    // The port is opened before its device exists, so sendMessage needs no null test; an input
    // needs the device first, as its callback.
    auto port = juce::MidiOutput::openDevice (identifier);
    if (port == nullptr)
        return nullptr;
    return std::make_unique<AlsaMidiOutputDevice> (*this, name, std::move (port));
}

} // namespace Corvane
