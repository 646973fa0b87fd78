#pragma once

#include <cstdint>

namespace Corvane
{
/** What a voice keeps of its place among the unison voices of its note: its position, the group
    size and the spread curve row of that position, which the voice pitch evaluates at the
    track's spread position and scales by its "Unison Detune". */
struct UnisonEntry
{
    std::int32_t position = 0;              ///< 0 .. count - 1
    std::int32_t count = 0;                 ///< unison voices of the note, 2..16
    const std::int16_t* spreadRow = nullptr; ///< the spread curve row of the position (Q14, ten points)
};

/** The entries for unison position j of n voices (n from 2 to 16). */
class UnisonTable
{
public:
    /** The fewest and most voices the table holds entries for. */
    static constexpr std::int32_t minVoices = 2, maxVoices = 16;

    /** The entry for position `position` of `count` voices; null outside the table (one voice among them). */
    static const UnisonEntry* getEntry (std::int32_t position, std::int32_t count) noexcept;
};
} // namespace Corvane
