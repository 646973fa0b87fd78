#pragma once

#include "MIDI/MidiDeviceType.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** A device type without hardware: what is sent to its output of a name arrives at its input of
    the same name (when one is open), on the sending thread, stamped with the time the test sets.
    The names it offers are set by the test; `refreshDeviceLists` makes them current. */
class LoopbackMidiDeviceType : public Corvane::MidiDeviceType
{
public:
    /** A type named `name` offering the given names for both inputs and outputs. */
    explicit LoopbackMidiDeviceType (std::vector<std::string> names = {}, const std::string& name = "Loopback")
        : MidiDeviceType (name), offered (std::move (names))
    {
    }

    /** The names the next scan finds. */
    void setNames (std::vector<std::string> names)
    {
        const std::lock_guard lock (mutex);
        offered = std::move (names);
    }

    /** The time stamp given to the next messages, in microseconds. */
    void setTimeStamp (std::uint64_t microseconds) { timeStamp.store (microseconds); }

    /** Flags of the input devices opened from now on. */
    void setInputFlags (std::int32_t flags) { inputFlags.store (flags); }

    /** The number of devices opened so far, inputs and outputs. */
    int getNumOpened() const { return opened.load(); }

    void scanDevices (std::vector<std::string>& inputNames, std::vector<std::string>& outputNames) override
    {
        const std::lock_guard lock (mutex);
        inputNames = offered;
        outputNames = offered;
    }

    std::unique_ptr<Corvane::MidiInputDevice> openInputDevice (Corvane::SharedTimerThreadManager& timers, const std::string& name) override
    {
        if (! isOffered (name))
            return nullptr;
        ++opened;
        return std::make_unique<Input> (*this, timers, name);
    }

    std::unique_ptr<Corvane::MidiOutputDevice> openOutputDevice (const std::string& name) override
    {
        if (! isOffered (name))
            return nullptr;
        ++opened;
        return std::make_unique<Output> (*this, name);
    }

private:
    class Input : public Corvane::MidiInputDevice
    {
    public:
        Input (LoopbackMidiDeviceType& owner, Corvane::SharedTimerThreadManager& timers, const std::string& name)
            : MidiInputDevice (timers, &owner, name, owner.inputFlags.load()), type (owner)
        {
            const std::lock_guard lock (type.mutex);
            type.inputs[name] = this;
        }

        ~Input() override
        {
            const std::lock_guard lock (type.mutex);
            const auto found = type.inputs.find (getName());
            if (found != type.inputs.end() && found->second == this)
                type.inputs.erase (found);
        }

    private:
        LoopbackMidiDeviceType& type;
    };

    class Output : public Corvane::MidiOutputDevice
    {
    public:
        Output (LoopbackMidiDeviceType& owner, const std::string& name) : MidiOutputDevice (&owner, name), type (owner) {}

        void sendMessage (const Corvane::MidiMessage& message) override
        {
            // The input stays registered while it is being fed: inputs close on the test's thread.
            Input* input = nullptr;
            {
                const std::lock_guard lock (type.mutex);
                const auto found = type.inputs.find (getName());
                if (found != type.inputs.end())
                    input = found->second;
            }
            if (input != nullptr)
                input->handleIncomingMidiMessage (input, message, type.timeStamp.load());
        }

    private:
        LoopbackMidiDeviceType& type;
    };

    bool isOffered (const std::string& name)
    {
        const std::lock_guard lock (mutex);
        return std::find (offered.begin(), offered.end(), name) != offered.end();
    }

    std::mutex mutex;
    std::vector<std::string> offered;
    std::map<std::string, Input*> inputs;
    std::atomic<std::uint64_t> timeStamp { 0 };
    std::atomic<std::int32_t> inputFlags { 0 };
    std::atomic<int> opened { 0 };
};
} // namespace CorvaneTest
