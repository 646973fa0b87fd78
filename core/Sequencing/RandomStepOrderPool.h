#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace Corvane
{
/** The shuffled step orders of randomized sequences. Every row is made at start-up with room for
    64 steps; the engine lends rows to position records and takes them back when their block is
    reset, so nothing is allocated while it runs. Used on the engine's sub-rate processing only.
    The instrument has one pool and several synthesis threads tick voices, so lending and taking
    back hold a short spin guard; a lent row belongs to its record alone and needs none. */
class RandomStepOrderPool
{
public:
    /** The random state a row is shuffled with; only the first word is stepped. */
    using RandomState = std::array<std::uint32_t, 4>;

    /** A pool of `numRows` rows, all free; row numRows - 1 is lent first. */
    explicit RandomStepOrderPool (std::int32_t numRows);

    /** The rows a pool needs for an engine of `maxVoices` voices: (maxVoices / 2) * 8. */
    static constexpr std::int32_t rowsForVoices (std::int32_t maxVoices) noexcept { return (maxVoices / 2) * 8; }

    /** Lends the row returned last, filled for first..last; -1 when every row is lent. */
    std::int32_t acquireRow (RandomState& state, std::int32_t first, std::int32_t last);
    /** Sets the row to first..last in a new shuffle; nothing for -1 or an unknown row. */
    void fillRow (RandomState& state, std::int32_t row, std::int32_t first, std::int32_t last);
    /** Takes a lent row back. */
    void releaseRow (std::int32_t row);
    /** The step the row plays at `step`, or `step` when the row or step is outside. */
    std::int32_t lookupStep (std::int32_t row, std::int32_t step) const noexcept;

    /** The first step of a row's range (0 for an unknown row). */
    std::int32_t getFirstStep (std::int32_t row) const noexcept;
    /** The last step of a row's range (-1 for an unknown row). */
    std::int32_t getLastStep (std::int32_t row) const noexcept;
    /** The number of rows. */
    std::int32_t getNumRows() const noexcept { return static_cast<std::int32_t> (rows.size()); }
    /** The number of rows not lent. */
    std::int32_t getNumFreeRows() const noexcept { return static_cast<std::int32_t> (freeRows.size()); }

    /** One step of the block generator on the first word of `state`; the new word. */
    static std::uint32_t nextRandom (RandomState& state) noexcept
    {
        state[0] = state[0] * 196314165u + 907633515u;
        return state[0];
    }
    /** A random word read as a number in [0, 2). */
    static float toUnipolar2 (std::uint32_t x) noexcept
    {
        return static_cast<float> (static_cast<std::int32_t> (x)) * 4.656612873077393e-10f + 1.0f;
    }

private:
    struct Row
    {
        std::int32_t index = 0;
        std::int32_t first = 0;
        std::int32_t last = -1;
        std::vector<std::int32_t> order;
    };

    bool isValid (std::int32_t row) const noexcept { return row >= 0 && row < getNumRows(); }

    std::vector<Row> rows;
    std::vector<std::int32_t> freeRows;
    std::atomic_flag freeRowsBusy = ATOMIC_FLAG_INIT;

    struct FreeRowsGuard;
};
} // namespace Corvane
