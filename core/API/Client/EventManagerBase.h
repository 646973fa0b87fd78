#pragma once

#include <cstddef>
#include <cstdint>

namespace Corvane
{
/** Plays notes and sends raw MIDI messages to the sound engine: on the instrument directly, in
    the editor through the instrument's event service. */
class EventManagerBase
{
public:
    /** Destroys the manager. */
    virtual ~EventManagerBase() = default;

    /** Starts a note. */
    virtual void noteOn (std::int32_t channel, std::int32_t note, std::int32_t velocity) = 0;

    /** Ends a note, with its release velocity. */
    virtual void noteOff (std::int32_t channel, std::int32_t note, std::int32_t velocity) = 0;

    /** Sends the first `length` bytes as one MIDI message. */
    virtual void sendRawMidiMessage (const std::uint8_t* bytes, std::size_t length) = 0;
};
} // namespace Corvane
