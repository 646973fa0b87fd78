#include "SampleBank/ExtendedValue.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::uint64_t low63 = (std::uint64_t (1) << 63) - 1;
constexpr std::int32_t maxQ31 = 2147483647;
} // namespace

ExtendedValue ExtendedValue::fromMantissa (__int128 m, std::int32_t e) noexcept
{
    ExtendedValue v;
    v.lo = std::uint64_t (m) & low63;
    v.hi = std::int64_t (m >> 63);
    v.exponent = e;
    return v;
}

ExtendedValue ExtendedValue::make (std::int64_t x, std::int32_t e) noexcept
{
    ExtendedValue v;
    v.hi = x < 0 ? -1 : 0;
    v.lo = std::uint64_t (x) & low63;
    v.exponent = e;
    return v;
}

ExtendedValue ExtendedValue::product (std::int64_t a, std::int64_t b, std::int32_t e) noexcept
{
    return fromMantissa (__int128 (a) * __int128 (b), e);
}

ExtendedValue ExtendedValue::shiftedLeft (std::int32_t s) const noexcept
{
    if (s <= 0)
        return *this;
    ExtendedValue v = *this;
    v.hi = std::int64_t ((std::uint64_t (hi) << s) | (lo >> (63 - s)));
    v.lo = (lo << s) & low63;
    return v;
}

ExtendedValue operator+ (ExtendedValue a, ExtendedValue b) noexcept
{
    if (a.exponent < b.exponent)
        a = a.shiftedLeft (b.exponent - a.exponent), a.exponent = b.exponent;
    else if (b.exponent < a.exponent)
        b = b.shiftedLeft (a.exponent - b.exponent), b.exponent = a.exponent;
    ExtendedValue sum;
    sum.exponent = a.exponent;
    const std::uint64_t low = a.lo + b.lo;
    sum.lo = low & low63;
    sum.hi = std::int64_t (std::uint64_t (a.hi) + std::uint64_t (b.hi) + (low >> 63));
    return sum;
}

ExtendedValue ExtendedValue::operator-() const noexcept
{
    ExtendedValue v;
    v.exponent = exponent;
    const std::uint64_t low = ((~lo) & low63) + 1;
    v.lo = low & low63;
    v.hi = std::int64_t (~std::uint64_t (hi) + (low >> 63));
    return v;
}

ExtendedValue operator- (ExtendedValue a, ExtendedValue b) noexcept { return a + (-b); }

ExtendedValue ExtendedValue::abs() const noexcept { return isNegative() ? -*this : *this; }

std::int32_t ExtendedValue::toInt32() const noexcept
{
    const __int128 m = mantissa();
    const std::int32_t shift = exponent - 31;
    __int128 q;
    if (shift <= 0)
    {
        const __int128 limit = __int128 (maxQ31) >> std::min (-shift, 31);
        if (m > limit || m < -limit)
            return m > 0 ? maxQ31 : -maxQ31;
        q = m << -shift;
    }
    else
    {
        const __int128 magnitude = m < 0 ? -m : m;
        q = shift >= 127 ? 0 : magnitude >> shift;
        if (m < 0)
            q = -q;
    }
    if (q > maxQ31)
        return maxQ31;
    if (q < -maxQ31)
        return -maxQ31;
    return std::int32_t (q);
}

std::int64_t ExtendedValue::toInt64Saturated() const noexcept
{
    constexpr __int128 limit = (__int128 (1) << 62) - 1;
    const __int128 m = mantissa();
    const __int128 magnitude = m < 0 ? -m : m;
    const __int128 clipped = magnitude > limit ? limit : magnitude;
    return std::int64_t (m < 0 ? -clipped : clipped);
}

std::int32_t ExtendedValue::convert (std::int32_t mode, std::int32_t shift) const noexcept
{
    switch (mode)
    {
        case 0: return toInt32();
        case 1:
        {
            const auto c = toInt32();
            return c > 0 ? c - 1 : c < 0 ? c + 1 : 0;
        }
        case 2:
        {
            if (isZero())
                return 0;
            const __int128 step = __int128 (1) << std::min (std::max (shift, 0), 120);
            const __int128 m = mantissa();
            return fromMantissa (m < 0 ? m + step : m - step, exponent).toInt32();
        }
        default: return 0;
    }
}

void ExtendedValue::exportWords (std::int32_t* w0, std::int32_t* w1, std::int32_t* w2, std::int32_t* w3) const noexcept
{
    const auto bits = (unsigned __int128) mantissa();
    *w0 = std::int32_t (std::uint32_t (bits));
    *w1 = std::int32_t (std::uint32_t (bits >> 32));
    *w2 = std::int32_t (std::uint32_t (bits >> 64));
    *w3 = std::int32_t (std::uint32_t (bits >> 96));
}
} // namespace Corvane
