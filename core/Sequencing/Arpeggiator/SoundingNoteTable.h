#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** The notes an arpeggiator sounds, with the time each one ends. */
struct SoundingNoteTable
{
    /** Entries. */
    static constexpr std::int32_t size = 20;

    /** One sounding note. */
    struct Entry
    {
        std::uint32_t offTime = 0;     ///< ticks
        std::uint8_t key = 0xFF;       ///< 0xFF: free
        std::uint8_t velocity = 0;     ///< as struck
        std::int8_t extraOctaves = 0;  ///< the same note this many octaves higher, below key 128
        std::uint8_t carried = 0;      ///< from the note record
    };

    /** Every entry free, without reporting anything. */
    void clear() noexcept
    {
        count = 0;
        entries.fill (Entry {});
    }

    std::int32_t count = 0;             ///< entries in use
    std::array<Entry, size> entries {}; ///< the table
};
} // namespace Corvane
