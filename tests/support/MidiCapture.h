#pragma once

// A listener of a MIDI input device that keeps what arrives, for the tests that watch a port.

#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiMessage.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace CorvaneTest
{
/** Keeps the bytes of every message that arrives at the inputs it listens to. */
class MidiCapture : public Corvane::MidiInputDevice::Listener
{
public:
    /** The bytes of one message. */
    using Bytes = std::vector<std::uint8_t>;

    MidiCapture() : Listener ("Capture") {}

    void handleIncomingMidiMessage (Corvane::MidiInputDevice*, const Corvane::MidiMessage& message) override
    {
        const std::lock_guard lock (mutex);
        received.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
    }

    /** What arrived so far, oldest first. */
    std::vector<Bytes> take()
    {
        const std::lock_guard lock (mutex);
        return received;
    }

private:
    std::mutex mutex;
    std::vector<Bytes> received;
};
} // namespace CorvaneTest
