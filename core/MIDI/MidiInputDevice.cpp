#include "MIDI/MidiInputDevice.h"

#include "Engine/SharedThreadTimer.h"
#include "Engine/SharedTimerThreadManager.h"
#include "MIDI/MidiClockSync.h"
#include "MIDI/MidiDeviceType.h"

namespace Corvane
{
namespace
{
constexpr std::int32_t watchdogMilliseconds = 330;
}

MidiInputDevice::MidiInputDevice (SharedTimerThreadManager& timerManager, MidiDeviceType* type, std::string deviceName, std::int32_t deviceFlags)
    : timers (timerManager), deviceType (type), name (std::move (deviceName)), flags (deviceFlags)
{
    if ((flags & hasClockFollower) != 0)
        clockFollower = std::make_unique<MidiClockSync>();
    if ((flags & watchesActiveSensing) != 0)
        watchdogTimer = makeFunctionCallTimer (timers, [this] { activeSensingTimeout(); });
}

MidiInputDevice::~MidiInputDevice()
{
    if (deviceType != nullptr)
        deviceType->forgetInputDevice (name);
    watchdogTimer.reset();
}

void MidiInputDevice::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void MidiInputDevice::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void MidiInputDevice::handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message, std::uint64_t timeStamp)
{
    const auto firstByte = message.getFirstInlineByte();
    if (clockFollower != nullptr && (firstByte == 0xF8 || (firstByte >= 0xFA && firstByte <= 0xFC)) && clockFollower->hasTicked())
        clockFollower->queueEvent (timeStamp, firstByte);

    if (message.getByte (0) < 0xF8 || (flags & passesRealTimeMessages) != 0)
        deliverToListeners (source, message);

    if (watchdogTimer != nullptr)
    {
        const std::lock_guard lock (watchdogMutex);
        if (firstByte == 0xFE)
            activeSensingSeen = true;
        else if (! activeSensingSeen)
            return;
        timers.startTimer (*watchdogTimer, watchdogMilliseconds);
    }
}

void MidiInputDevice::deliverToListeners (MidiInputDevice* source, const MidiMessage& message)
{
    const MidiMessage copy (message);
    listeners.call ([&] (Listener& listener) { listener.handleIncomingMidiMessage (source, copy); });
}

void MidiInputDevice::activeSensingTimeout()
{
    {
        const std::lock_guard lock (watchdogMutex);
        activeSensingSeen = false;
        if (watchdogTimer != nullptr)
            timers.stopTimer (*watchdogTimer, false);
    }

    for (std::uint8_t channel = 0; channel < 16; ++channel)
        for (const std::uint8_t controller : { 0x78, 0x7B, 0x79 })
        {
            const std::uint8_t bytes[] = { static_cast<std::uint8_t> (0xB0 | channel), controller, 0x00 };
            deliverToListeners (this, MidiMessage (bytes, 3));
        }
}

} // namespace Corvane
