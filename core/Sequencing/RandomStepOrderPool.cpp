/*
 * Hands out rows that each hold a shuffled order of a range of steps. A caller acquires a row,
 * looks up steps through it, may refill it, and releases it at the end. A spin flag guards the
 * list of free rows, not the rows themselves.
 */
#include "Sequencing/RandomStepOrderPool.h"

#include <algorithm>
#include <utility>

namespace Corvane
{
struct RandomStepOrderPool::FreeRowsGuard
{
    explicit FreeRowsGuard (std::atomic_flag& f) noexcept : flag (f)
    {
        // Held for a push or a pop only, so spinning costs less than any wait would.
        while (flag.test_and_set (std::memory_order_acquire))
        {
        }
    }
    ~FreeRowsGuard() { flag.clear (std::memory_order_release); }
    std::atomic_flag& flag;
};

RandomStepOrderPool::RandomStepOrderPool (std::int32_t numRows)
{
    rows.resize (static_cast<std::size_t> (std::max (numRows, 0)));
    // Room for every row index up front means that returning rows does not allocate as long as
    // each is released once per acquire.
    freeRows.reserve (rows.size());

    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].index = static_cast<std::int32_t> (i);
        rows[i].order.reserve (64);
        freeRows.push_back (static_cast<std::int32_t> (i));
    }
}

std::int32_t RandomStepOrderPool::acquireRow (RandomState& state, std::int32_t first, std::int32_t last)
{
    std::int32_t row = -1;
    {
        // The inner scope ends the lock before the shuffle: once popped, the row belongs to this
        // caller.
        const FreeRowsGuard guard (freeRowsBusy);
        // The caller gets -1 when the pool is used up; no row is filled.
        if (freeRows.empty())
            return -1;
        row = freeRows.back();
        freeRows.pop_back();
    }
    fillRow (state, row, first, last);
    return row;
}

void RandomStepOrderPool::fillRow (RandomState& state, std::int32_t row, std::int32_t first, std::int32_t last)
{
    if (! isValid (row))
        return;

    auto& r = rows[static_cast<std::size_t> (row)];
    // A range with last below first gives an empty row, and lookups then return their step
    // unchanged.
    const auto count = std::max (last - first + 1, 0);
    r.order.resize (static_cast<std::size_t> (count));
    r.first = first;
    r.last = last;

    for (std::int32_t i = 0; i < count; ++i)
        r.order[static_cast<std::size_t> (i)] = first + i;

    // Swaps each position with one drawn from the whole row. Swapping keeps every step exactly
    // once: for steps 4 to 7, i = 0 and j = 2 turn 4, 5, 6, 7 into 6, 5, 4, 7.
    for (std::int32_t i = 0; i < count; ++i)
    {
        const auto x = nextRandom (state);
        const float scaled = toUnipolar2 (x) * static_cast<float> (count);
        auto j = static_cast<std::uint32_t> (static_cast<double> (scaled) * 0.49);
        // Keeps a draw at or past the end inside the row.
        if (j >= static_cast<std::uint32_t> (count))
            j = static_cast<std::uint32_t> (count - 1);
        std::swap (r.order[static_cast<std::size_t> (i)], r.order[j]);
    }
}

void RandomStepOrderPool::releaseRow (std::int32_t row)
{
    if (! isValid (row))
        return;
    const FreeRowsGuard guard (freeRowsBusy);
    freeRows.push_back (row);
}

std::int32_t RandomStepOrderPool::lookupStep (std::int32_t row, std::int32_t step) const noexcept
{
    if (! isValid (row))
        return step;

    const auto& r = rows[static_cast<std::size_t> (row)];
    // In the row 6, 5, 4, 7 with first 4, step 4 has offset 0 and becomes 6. Step 9 has offset 5,
    // outside the row, and comes back as it is.
    const auto offset = step - r.first;
    if (offset < 0 || offset >= static_cast<std::int32_t> (r.order.size()))
        return step;
    return r.order[static_cast<std::size_t> (offset)];
}

std::int32_t RandomStepOrderPool::getFirstStep (std::int32_t row) const noexcept
{
    return isValid (row) ? rows[static_cast<std::size_t> (row)].first : 0;
}

std::int32_t RandomStepOrderPool::getLastStep (std::int32_t row) const noexcept
{
    // With the 0 from getFirstStep, -1 describes an empty range for an invalid row.
    return isValid (row) ? rows[static_cast<std::size_t> (row)].last : -1;
}
} // namespace Corvane
