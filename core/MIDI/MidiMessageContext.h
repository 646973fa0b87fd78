#pragma once

#include <cstdint>

namespace Corvane
{
/** Where a MIDI message for a performance comes from and how the performance routes it (the
    origin passed with every message into a performance). */
struct MidiMessageContext
{
    /** The sender (input device or port); note-offs are matched against it. */
    std::int64_t sourceId = 0;
    /** 0: the instrument's own input, to the tracks on the global channel, transposed by the key
        offset; 1: to the tracks whose own channel is the message's, never transposed, not fed to
        the channel values; 2: like 0, transposed only with `applyKeyOffset`. */
    std::int32_t kind = 0;
    /** Only the matching of note-offs against held notes acts on the message. */
    std::uint8_t bypass = 0;
    /** For kind 2: transpose by the key offset anyway. */
    std::uint8_t applyKeyOffset = 0;
};
} // namespace Corvane
