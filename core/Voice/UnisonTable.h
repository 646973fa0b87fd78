#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** What a voice keeps of its place among the unison voices of its note. */
struct UnisonEntry
{
    std::int32_t position = 0; ///< 0 .. count - 1
    std::int32_t count = 0;    ///< unison voices of the note, 2..16
};

/** The entries for unison position j of n voices (n from 2 to 16).
    Stand-in: voice allocation completes the entries with their detune and spread values. */
class UnisonTable
{
public:
    /** The fewest and most voices the table holds entries for. */
    static constexpr std::int32_t minVoices = 2, maxVoices = 16;

    /** The entry for position `position` of `count` voices; null outside the table (one voice among them). */
    static const UnisonEntry* getEntry (std::int32_t position, std::int32_t count) noexcept;
};
} // namespace Corvane
