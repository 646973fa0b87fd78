/*
 * Serves unison entries from a table that is filled once, on the first lookup inside its range,
 * for each position of each count.
 */
#include "Voice/UnisonTable.h"

#include "Voice/PitchMod/SpreadCurves.h"

#include <array>

namespace Corvane
{
namespace
{
// Row n holds the n entries of n voices; rows 0 and 1 stay unused.
struct Entries
{
    std::array<std::array<UnisonEntry, UnisonTable::maxVoices>, UnisonTable::maxVoices + 1> rows {};

    Entries()
    {
        for (std::int32_t n = UnisonTable::minVoices; n <= UnisonTable::maxVoices; ++n)
            for (std::int32_t j = 0; j < n; ++j)
                rows[static_cast<std::size_t> (n)][static_cast<std::size_t> (j)] = UnisonEntry { j, n, SpreadCurves::lookup (j, n) };
    }
};

const Entries& getEntries()
{
    // A function-local static is constructed on the first call, and concurrent first calls wait
    // for it.
    static const Entries entries;
    return entries;
}
} // namespace

const UnisonEntry* UnisonTable::getEntry (std::int32_t position, std::int32_t count) noexcept
{
    // Position 4 of 4 returns null, as does a count of 1.
    if (count < minVoices || count > maxVoices || position < 0 || position >= count)
        return nullptr;
    return &getEntries().rows[static_cast<std::size_t> (count)][static_cast<std::size_t> (position)];
}
} // namespace Corvane
