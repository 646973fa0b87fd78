#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Corvane
{
/** The engine's MIDI input for events that clients send: notes and raw messages enter the
    instrument through it as received MIDI input, on the calling thread. */
class EventManager
{
public:
    /** Receives one MIDI message: its bytes, their count and the time stamp. */
    using Receiver = std::function<void (const std::uint8_t* bytes, std::size_t length, std::int64_t timeStamp)>;

    /** A manager without a receiver: messages go nowhere until one is set. */
    EventManager() = default;

    /** Sets where the messages go (an empty function: nowhere). */
    void setReceiver (Receiver newReceiver);

    /** Delivers a note-on: status 0x90 on channel (1 to 16, clamped), note & 0x7F, velocity. */
    void noteOn (std::int32_t channel, std::int32_t note, std::int32_t velocity);

    /** Delivers a note-off: status 0x80 on channel (1 to 16, clamped), note & 0x7F, velocity. */
    void noteOff (std::int32_t channel, std::int32_t note, std::int32_t velocity);

    /** Delivers the bytes as one message. */
    void receiveRawMidi (const std::uint8_t* bytes, std::size_t length);

    /** True for one complete MIDI message: a status byte, data bytes below 0x80, and the length
        its status asks for (a system-exclusive message framed by 0xF0 and 0xF7). */
    static bool isWellFormedMessage (const std::uint8_t* bytes, std::size_t length);

private:
    void deliverNote (std::uint8_t status, std::int32_t channel, std::int32_t note, std::int32_t velocity);

    std::mutex receiverMutex;
    Receiver receiver;
};
} // namespace Corvane
