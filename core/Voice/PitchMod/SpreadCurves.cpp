/*
 * Builds a fixed table of unison spread curves once, during static initialisation, and only reads
 * it afterwards. `lookup` gives a voice its row from its place in the group, and `evaluate` turns
 * that row and a spread position into a value between -0.5 and +0.5. Row pointers point into the
 * table itself, so callers may keep them but don't own them.
 */
#include "Voice/PitchMod/SpreadCurves.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Corvane
{
namespace
{
constexpr std::int32_t smallestGroup = 2;
constexpr std::int32_t largestGroup = 16;
constexpr float q14 = 16384.0f;
// How fast an inner row rises toward +0.5 (row 1 of three reaches 0.458 at the end).
constexpr float rise = 1.5626f;

struct Table
{
    // Rows of every group size one after another: group n starts at the sum of the smaller sizes.
    std::array<std::array<std::int16_t, SpreadCurves::numPoints>, 135> rows {};

    static std::int32_t firstRow (std::int32_t groupSize) noexcept
    {
        // Groups 2, 3 and 4 start at rows 0, 2 and 5; group 16 starts at 119 and ends at 134,
        // hence the 135 rows.
        return (groupSize - 1) * groupSize / 2 - 1; // 2 + 3 + .. + (n - 1)
    }

    Table()
    {
        for (std::int32_t n = smallestGroup; n <= largestGroup; ++n)
            for (std::int32_t a = 0; a < n; ++a)
            {
                auto& row = rows[static_cast<std::size_t> (firstRow (n) + a)];
                const auto start = -0.5f + static_cast<float> (a) / static_cast<float> (n - 1);
                for (std::int32_t p = 0; p < SpreadCurves::numPoints; ++p)
                {
                    const auto x = static_cast<float> (p) / 9.0f;
                    // Row 0 needs its own case because the formula would make it rise too; the
                    // last row starts at 0.5 and has no distance left to cover.
                    const auto value = a == 0 ? -0.5f : start + (0.5f - start) * std::tanh (rise * x);
                    row[static_cast<std::size_t> (p)] = static_cast<std::int16_t> (std::lround (value * q14));
                }
            }
    }
};

const Table table;
} // namespace

const std::int16_t* SpreadCurves::lookup (std::int32_t index, std::int32_t groupSize) noexcept
{
    if (groupSize < smallestGroup || groupSize > largestGroup || index < 0 || index >= groupSize)
        return nullptr;
    return table.rows[static_cast<std::size_t> (Table::firstRow (groupSize) + index)].data();
}

float SpreadCurves::evaluate (const std::int16_t* row, float position) noexcept
{
    if (row == nullptr)
        return 0.0f;
    const auto scaled = std::clamp (position, 0.0f, 1.0f) * 9.0f;
    // Position 1 scales to 9; stopping the index at 8 makes t equal 1, which yields the last point
    // without reading past the row.
    const auto i = std::min (static_cast<std::int32_t> (scaled), numPoints - 2);
    const auto t = scaled - static_cast<float> (i);
    const auto a = static_cast<float> (row[i]) / q14;
    const auto b = static_cast<float> (row[i + 1]) / q14;
    return a + (b - a) * t;
}

} // namespace Corvane
