#pragma once

#include <cstdint>

namespace Corvane
{

/** One MIDI message on the instrument side, owning its bytes: up to four bytes are held inline,
    longer messages in a heap block of exactly their size. The first byte is the status byte.

    Stand-in: the bytes, copying and destruction only; the MIDI subsystem adds the stream reading,
    builders and meta-event queries. */
class MidiMessage
{
public:
    /** An empty message. */
    MidiMessage() noexcept;

    /** A copy of `size` bytes (none when `size` is 0 or less). */
    MidiMessage (const std::uint8_t* bytes, std::int32_t size);

    /** Duplicates the bytes, inline or on the heap. */
    MidiMessage (const MidiMessage& other);

    /** Replaces the bytes by a duplicate of the other message's. */
    MidiMessage& operator= (const MidiMessage& other);

    /** Frees the heap block when there is one; an inline message frees nothing. */
    ~MidiMessage();

    /** The bytes, status byte first. */
    const std::uint8_t* getRawData() const noexcept { return data; }

    /** The number of bytes. */
    std::int32_t getRawDataSize() const noexcept { return size; }

    /** The byte at `index`, 0 beyond the end. */
    std::uint8_t getByte (std::int32_t index) const noexcept { return index >= 0 && index < size ? data[index] : 0; }

private:
    void copyFrom (const std::uint8_t* bytes, std::int32_t count);
    void freeData() noexcept;

    std::uint8_t* data;
    std::int32_t size = 0;
    std::uint8_t inlineBytes[4] = {};
};

} // namespace Corvane
