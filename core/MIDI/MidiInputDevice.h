#pragma once

#include "Container/ListenerList.h"
#include "MIDI/MidiMessage.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Corvane
{
class MidiClockSync;
class MidiDeviceType;
class SharedThreadTimer;
class SharedTimerThreadManager;

/** A source of MIDI input: whatever feeds it (a device type's driver, the event manager, a member
    device of a group) calls `handleIncomingMidiMessage`, and the device hands each message to its
    listeners. It may watch active sensing and feed an external-clock follower. */
class MidiInputDevice
{
public:
    /** Options of a device, combined as bits. */
    enum Flags : std::int32_t
    {
        hasClockFollower = 1,       ///< owns a follower fed with F8, FA, FB and FC
        watchesActiveSensing = 2,   ///< resets the 16 channels when input stops after an FE
        passesRealTimeMessages = 4  ///< real-time messages (F8 and above) reach the listeners
    };

    /** Hears the messages of the devices it is added to. */
    class Listener
    {
    public:
        /** A listener with a name for diagnostics. */
        explicit Listener (std::string listenerName) : name (std::move (listenerName)) {}
        /** Destroys the listener; it must have been removed from its devices first. */
        virtual ~Listener() = default;
        /** A message arrived from `source`; runs on the delivering thread. */
        virtual void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) = 0;
        /** The listener's name. */
        const std::string& getListenerName() const noexcept { return name; }

    private:
        std::string name;
    };

    /** A device whose watchdog runs on `timers`; `type` is the device type that opened it, or null. */
    MidiInputDevice (SharedTimerThreadManager& timers, MidiDeviceType* type, std::string name, std::int32_t flags);

    /** Makes the device type forget the device, then stops the watchdog. */
    virtual ~MidiInputDevice();

    MidiInputDevice (const MidiInputDevice&) = delete;
    MidiInputDevice& operator= (const MidiInputDevice&) = delete;

    /** Adds a listener unless it is already there; callable during delivery. */
    void addListener (Listener* listener);
    /** Removes a listener; during delivery it is skipped from then on. */
    void removeListener (Listener* listener);

    /** The entry of every received message, with its time stamp in microseconds of the framework's
        microsecond counter (0 where no time is known). */
    void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message, std::uint64_t timeStamp);

    /** Offers a copy of the message to every listener. */
    void deliverToListeners (MidiInputDevice* source, const MidiMessage& message);

    /** The watchdog's expiry: disarms it and sends All Sound Off, All Notes Off and Reset All
        Controllers on the 16 channels to the listeners. */
    void activeSensingTimeout();

    /** The device's name. */
    const std::string& getName() const noexcept { return name; }
    /** The device type that opened the device, or null. */
    MidiDeviceType* getDeviceType() const noexcept { return deviceType; }
    /** The flags given at construction. */
    std::int32_t getFlags() const noexcept { return flags; }
    /** The clock follower, or null without `hasClockFollower`. */
    MidiClockSync* getClockFollower() const noexcept { return clockFollower.get(); }

private:
    SharedTimerThreadManager& timers;
    MidiDeviceType* deviceType;
    std::string name;
    std::int32_t flags;
    ListenerList<Listener> listeners;
    std::unique_ptr<MidiClockSync> clockFollower;
    std::mutex watchdogMutex;
    std::unique_ptr<SharedThreadTimer> watchdogTimer;
    bool activeSensingSeen = false;
};

} // namespace Corvane
