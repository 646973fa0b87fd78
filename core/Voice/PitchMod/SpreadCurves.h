#pragma once

#include <cstdint>

namespace Corvane
{
/** The unison spread curves: for a group of n = 2..16 voices, row a (0..n - 1) holds ten Q14
    values for the spread positions 0, 1/9 .. 1. The first row stays at -0.5, the last at +0.5,
    and the inner rows start evenly between them and rise toward +0.5 as the position grows. */
class SpreadCurves
{
public:
    /** Points per row. */
    static constexpr std::int32_t numPoints = 10;

    /** The row of voice `index` in a group of `groupSize`, or null outside 0..n - 1 or 2..16. */
    static const std::int16_t* lookup (std::int32_t index, std::int32_t groupSize) noexcept;
    /** The row at position x (0..1), linearly interpolated; 0 for a null row. */
    static float evaluate (const std::int16_t* row, float position) noexcept;
};
} // namespace Corvane
