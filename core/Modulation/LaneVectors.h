#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Corvane
{
/** Four voice lanes as one vector, for modulators that step their lanes together: masks are all
    ones or zero per lane, and doubles go two lanes at a time (half 0 is lanes 0 and 1). */
namespace LaneVectors
{
/** Four int lanes (masks are all ones or zero); register-sized, so that they stay in registers. */
using I4 = std::int32_t __attribute__ ((vector_size (16)));
/** Four unsigned int lanes. */
using U4 = std::uint32_t __attribute__ ((vector_size (16)));
/** Four float lanes. */
using F4 = float __attribute__ ((vector_size (16)));
/** Masks of two double lanes. */
using L2 = std::int64_t __attribute__ ((vector_size (16)));
/** Two double lanes. */
using D2 = double __attribute__ ((vector_size (16)));

/** The vector at `offset` in a row of lanes. */
template <typename Vector, typename Row>
inline Vector load (const Row& row, std::size_t offset = 0) noexcept
{
    Vector v;
    std::memcpy (&v, row.data() + offset, sizeof v);
    return v;
}
/** A row of four int lanes. */
inline I4 loadI4 (const std::array<std::int32_t, 4>& row) noexcept { return load<I4> (row); }
/** A row of four float lanes. */
inline F4 loadF4 (const std::array<float, 4>& row) noexcept { return load<F4> (row); }
/** Writes the vector at `offset` in a row of lanes. */
template <typename Row, typename Vector>
inline void store (Row& row, const Vector& v, std::size_t offset = 0) noexcept
{
    std::memcpy (row.data() + offset, &v, sizeof v);
}

#if defined(__SSE2__)
/** Whether any lane of a mask is set. */
inline bool any (const I4& v) noexcept { return _mm_movemask_ps (reinterpret_cast<__m128> (v)) != 0; }
/** Lanes 0 and 1 (half 0) or 2 and 3 (half 1), widened. */
inline D2 widen (const F4& v, int half) noexcept { return _mm_cvtps_pd (half == 0 ? v : _mm_movehl_ps (v, v)); }
/** The mask of lanes 0 and 1 (half 0) or 2 and 3 (half 1). */
inline L2 widen (const I4& mask, int half) noexcept
{
    return reinterpret_cast<L2> (half == 0 ? _mm_unpacklo_epi32 (reinterpret_cast<__m128i> (mask), reinterpret_cast<__m128i> (mask))
                                           : _mm_unpackhi_epi32 (reinterpret_cast<__m128i> (mask), reinterpret_cast<__m128i> (mask)));
}
/** Two halves as four float lanes. */
inline F4 narrow (const D2& low, const D2& high) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)); }
/** Two halves' masks as one. */
inline I4 narrow (const L2& low, const L2& high) noexcept
{
    return reinterpret_cast<I4> (_mm_shuffle_ps (reinterpret_cast<__m128> (low), reinterpret_cast<__m128> (high), _MM_SHUFFLE (2, 0, 2, 0)));
}
/** Each lane's double cut towards zero to an int: the largest int from 2^31 up (and for NaN), 0
    from 0 down. */
inline I4 truncateToCount (const D2& low, const D2& high) noexcept
{
    const auto cut = reinterpret_cast<I4> (_mm_unpacklo_epi64 (_mm_cvttpd_epi32 (low), _mm_cvttpd_epi32 (high)));
    const auto inRange = narrow (reinterpret_cast<L2> (low < 2147483648.0), reinterpret_cast<L2> (high < 2147483648.0));
    const auto positive = narrow (reinterpret_cast<L2> (low > 0.0), reinterpret_cast<L2> (high > 0.0));
    return (inRange & positive & cut) | (~inRange & 0x7fffffff);
}
/** Per lane `a < b ? a : b`. */
inline D2 lesser (const D2& a, const D2& b) noexcept { return _mm_min_pd (a, b); }
/** Per lane `a > b ? a : b`. */
inline D2 greater (const D2& a, const D2& b) noexcept { return _mm_max_pd (a, b); }
#else
inline bool any (const I4& v) noexcept { return (v[0] | v[1] | v[2] | v[3]) != 0; }
inline D2 widen (const F4& v, int half) noexcept { return D2 { v[2 * half], v[2 * half + 1] }; }
inline L2 widen (const I4& mask, int half) noexcept { return L2 { mask[2 * half], mask[2 * half + 1] }; }
inline F4 narrow (const D2& low, const D2& high) noexcept
{
    return F4 { static_cast<float> (low[0]), static_cast<float> (low[1]), static_cast<float> (high[0]), static_cast<float> (high[1]) };
}
inline I4 narrow (const L2& low, const L2& high) noexcept
{
    return I4 { static_cast<std::int32_t> (low[0]), static_cast<std::int32_t> (low[1]), static_cast<std::int32_t> (high[0]),
                static_cast<std::int32_t> (high[1]) };
}
inline I4 truncateToCount (const D2& low, const D2& high) noexcept
{
    const auto cut = [] (double x) { return ! (x < 2147483648.0) ? 0x7fffffff : x > 0.0 ? static_cast<std::int32_t> (x) : 0; };
    return I4 { cut (low[0]), cut (low[1]), cut (high[0]), cut (high[1]) };
}
#endif

/** `a` in the lanes whose mask is set, else `b`. */
inline I4 pick (const I4& m, const I4& a, const I4& b) noexcept { return (m & a) | (~m & b); }
inline F4 pick (const I4& m, const F4& a, const F4& b) noexcept { return reinterpret_cast<F4> (pick (m, reinterpret_cast<I4> (a), reinterpret_cast<I4> (b))); }
inline L2 pick (const L2& m, const L2& a, const L2& b) noexcept { return (m & a) | (~m & b); }
inline D2 pick (const L2& m, const D2& a, const D2& b) noexcept { return reinterpret_cast<D2> (pick (m, reinterpret_cast<L2> (a), reinterpret_cast<L2> (b))); }

#if ! defined(__SSE2__)
inline D2 lesser (const D2& a, const D2& b) noexcept { return pick (a < b, a, b); }
inline D2 greater (const D2& a, const D2& b) noexcept { return pick (a > b, a, b); }
#endif
} // namespace LaneVectors
} // namespace Corvane
