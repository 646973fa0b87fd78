#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Corvane
{
/** Float-to-integer conversions that are defined for every input: NaN gives 0 and values outside
    the target's range give its nearest limit. Values read from files or peers pass through these,
    so a corrupt number cannot make a plain cast undefined. */
template <typename Int, typename Real>
constexpr Int saturatingTruncate (Real value) noexcept
{
    static_assert (std::is_integral_v<Int> && std::is_floating_point_v<Real>);
    if (value != value)
        return 0;
    // The limits as reals: max + 1 is a power of two, so it is exact in every float type.
    constexpr Real upper = static_cast<Real> (std::numeric_limits<Int>::max() / 2 + 1) * Real (2);
    constexpr Real lower = static_cast<Real> (std::numeric_limits<Int>::min());
    if (value >= upper)
        return std::numeric_limits<Int>::max();
    if (value <= lower)
        return std::numeric_limits<Int>::min();
    return static_cast<Int> (value);
}

/** Truncates toward zero into int32, saturating (NaN gives 0). */
template <typename Real>
constexpr std::int32_t truncateToInt32 (Real value) noexcept
{
    return saturatingTruncate<std::int32_t> (value);
}

/** Truncates toward zero into int64, saturating (NaN gives 0). */
template <typename Real>
constexpr std::int64_t truncateToInt64 (Real value) noexcept
{
    return saturatingTruncate<std::int64_t> (value);
}

/** Rounds a float to the nearest int32, halves away from zero (as lroundf), saturating. */
inline std::int32_t roundToInt32 (float value) noexcept
{
    return truncateToInt32 (std::round (value));
}

/** Rounds a double to the nearest int32, halves away from zero, saturating. */
inline std::int32_t roundToInt32 (double value) noexcept
{
    return truncateToInt32 (std::round (value));
}
} // namespace Corvane
