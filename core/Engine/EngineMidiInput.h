#pragma once

#include "MIDI/MidiDeviceGroup.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiMessage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Corvane
{
class SharedTimerThreadManager;

/** The engine's MIDI input: it listens to the groups "Internal MIDI" (the instrument's own
    controllers) and "External MIDI" (the MIDI ports and the clients' events) and handles each
    message in two stages. At once, on the delivering thread, it forwards the keyboard's notes to
    the MIDI output and answers System Exclusive; everything else waits in a queue of 128 messages
    that the period works off within its budget, applying the velocity and pressure curves before
    the performances hear it. */
class EngineMidiInput : public MidiInputDevice::Listener
{
public:
    /** Where a message came from and what the first look at it found. */
    struct MidiSourceInfo
    {
        MidiInputDevice* source = nullptr; ///< the delivering device (not owned)
        std::int32_t route = 1;            ///< 0 internal, 2 external on the global channel, 1 other
        std::uint8_t localControlOff = 0;  ///< internal while "Local Control" is off
        std::uint8_t velocity = 0;         ///< note velocity (a note-on with 0 gives 64), else 0
        std::uint8_t convertPosition = 1;  ///< the "Convert Position" preference
    };

    /** What the input asks of the engine, its preferences, the product and the sound transitions.
        Every answer defaults to the preferences' defaults and to doing nothing. */
    class Host
    {
    public:
        /** Nothing to release. */
        virtual ~Host() = default;
        /** "Global Channel", 0 to 15. */
        virtual std::int32_t getGlobalChannel() const { return 0; }
        /** "Local Control". */
        virtual bool isLocalControlOn() const { return true; }
        /** "Convert Position", or 1 when the product does not offer it. */
        virtual std::int32_t getConvertPosition() const { return 1; }
        /** "Velocity Curve". */
        virtual std::int32_t getVelocityCurvePreference() const { return 3; }
        /** "Aftertouch Curve". */
        virtual std::int32_t getAftertouchCurvePreference() const { return 2; }
        /** The debug setting "Enable External MIDI Input". */
        virtual bool isExternalMidiInputEnabled() const { return true; }
        /** The current performance's transposition, read under the object-tree lock; false when
            there is no current performance or it is not Active. */
        virtual bool getCurrentTransposition (std::int32_t& /*transposition*/) { return false; }
        /** The performances hear the message (the sound-transition manager's `forwardMidiEvent`). */
        virtual void forwardMidiEvent (const MidiSourceInfo& /*info*/, const MidiMessage& /*message*/) {}
        /** The product's MIDI handler takes a System Exclusive message; true when it did. */
        virtual bool handleProductSystemExclusive (const MidiMessage& /*message*/) { return false; }
        /** The 13-byte body of the Identity Reply; false when the product gives none. */
        virtual bool buildIdentityReply (std::vector<std::uint8_t>& /*body*/) { return false; }
        /** The system preferences, then the main output, handle a System Exclusive message. */
        virtual void handleSettingsSystemExclusive (const MidiMessage& /*message*/) {}
        /** A MIDI-CI body for the MIDI-CI handler; the replies to send. */
        virtual std::vector<MidiMessage> handleMidiCiMessage (const std::uint8_t* /*body*/, std::int32_t /*size*/) { return {}; }
        /** The product's MIDI handler hears a program change. */
        virtual void handleProgramChange (const MidiMessage& /*message*/) {}
        /** A message waits for the period: an idle period thread must render it now. */
        virtual void wakeEngine() {}
    };

    /** Messages that may wait for the period. */
    static constexpr std::int32_t queueCapacity = 128;

    /** Builds both groups on the timers and listens to them; active sensing on for "External MIDI". */
    EngineMidiInput (Host& host, SharedTimerThreadManager& timers);

    /** Stops listening and empties both groups. */
    ~EngineMidiInput() override;

    /** "Internal MIDI". */
    MidiDeviceGroup& getInternalMidi() noexcept { return internalMidi; }
    /** "External MIDI". */
    MidiDeviceGroup& getExternalMidi() noexcept { return externalMidi; }

    /** While set, MIDI input is ignored. */
    void setSuspended (bool shouldBeSuspended) noexcept { suspended.store (shouldBeSuspended); }

    /** The first stage, on the delivering thread. */
    void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) override;

    /** Where the message came from and its velocity. */
    MidiSourceInfo classifyMidiSource (MidiInputDevice* source, const MidiMessage& message) const;
    /** Forwards an internal note to "External MIDI", transposed as the current performance is. */
    void forwardInternalNote (MidiInputDevice* source, const MidiMessage& message);
    /** The product, an Identity Request, the settings and MIDI-CI, in that order. */
    void handleSystemExclusive (const MidiMessage& message);
    /** Queues a message for the period; dropped (false) when 128 wait. */
    bool queueMidiMessage (MidiInputDevice* source, const MidiMessage& message);
    /** True while a queued message waits for a period. */
    bool hasQueuedMessages() const noexcept { return readIndex.load() != writeIndex.load(); }
    /** Works off the next queued message; false when none waits. Period thread only. */
    bool processNextMidiMessage();
    /** The second stage: curves, then the performances and the product. */
    void processMidiMessage (MidiInputDevice* source, const MidiMessage& message);
    /** Sends a copy through "External MIDI", a channel message on the global channel. */
    void sendToExternalMidi (const MidiMessage& message);
    /** Sends F0, the product's Identity Reply body and F7 through "External MIDI". */
    void sendIdentityReply();
    /** Takes the curves from the preferences ("Convert Position" 0: the identities). */
    void updateCurves();

    /** The velocity curve in use. */
    std::int32_t getVelocityCurve() const noexcept { return velocityCurve.load(); }
    /** The pressure curve in use. */
    std::int32_t getPressureCurve() const noexcept { return pressureCurve.load(); }

private:
    struct QueueEntry
    {
        MidiInputDevice* source = nullptr;
        MidiMessage message;
    };

    Host& host;
    mutable MidiDeviceGroup internalMidi;
    MidiDeviceGroup externalMidi;
    std::atomic<bool> suspended { false };
    std::atomic<std::int32_t> velocityCurve;
    std::atomic<std::int32_t> pressureCurve;

    std::mutex queueMutex; // serialises the writers
    std::array<QueueEntry, queueCapacity + 1> queue;
    std::atomic<std::int32_t> writeIndex { 0 };
    std::atomic<std::int32_t> readIndex { 0 };

    std::mutex noteMutex;
    std::multimap<std::int32_t, std::pair<std::int32_t, std::int32_t>> heldNotes; // incoming note -> (sent note, channel)
};
} // namespace Corvane
