/*
 * Approximates powers of two, logarithms and sines on four floats at once, with SSE2 where the
 * build has it and a per-lane loop otherwise. The exponential and the logarithms handle the
 * float's exponent field separately and approximate only the remainder; sine and cosine fold into
 * one quarter turn and take the sign from the quadrant. Both branches use the same coefficients,
 * so a change to one belongs in the other too. The SSE2 branch works with reciprocal estimates, so
 * its results can differ slightly from the fallback's.
 */
#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Corvane
{

#if defined(__SSE2__)

namespace
{
inline __m128 load (const Float4& x) noexcept { return _mm_loadu_ps (x.data()); }

inline Float4 store (__m128 v) noexcept
{
    Float4 out;
    _mm_storeu_ps (out.data(), v);
    return out;
}

inline __m128 set (float f) noexcept { return _mm_set1_ps (f); }

// Splits x into 2^exponent * m with m in 1..2 and returns an approximation of ln m. For 8 the
// exponent is 3, m is 1 and the remainder is exactly 0.
inline __m128 logRemainder (__m128 x, __m128& exponent) noexcept
{
    // Operand order matters: _mm_max_ps returns its second operand when either is NaN, so a NaN
    // lane becomes the smallest normal float, as do zero and negative lanes.
    const auto b = _mm_max_ps (x, set (1.17549435e-38f));
    const auto bits = _mm_castps_si128 (b);
    // Clears the exponent field and writes 127 there, which puts m in 1..2 with the mantissa bits
    // unchanged.
    const auto mantissa = _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (static_cast<int> (0x807FFFFFu))),
                                        _mm_set1_epi32 (0x3F800000));
    const auto m = _mm_castsi128_ps (mantissa);
    exponent = _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xFF)),
                                               _mm_set1_epi32 (127)));

    const auto one = set (1.0f);
    // With z = 2(m - 1) / (m + 1), ln m is z plus a small correction in odd powers of z, which the
    // rational below supplies.
    const auto z = _mm_mul_ps (_mm_mul_ps (set (2.0f), _mm_sub_ps (m, one)), _mm_rcp_ps (_mm_add_ps (one, m)));
    const auto z2 = _mm_mul_ps (z, z);
    auto numerator = _mm_add_ps (_mm_mul_ps (set (-0.789580286f), z2), set (16.3866653f));
    numerator = _mm_add_ps (_mm_mul_ps (numerator, z2), set (-64.1409988f));
    numerator = _mm_mul_ps (numerator, _mm_mul_ps (z2, z));
    auto denominator = _mm_add_ps (_mm_mul_ps (set (-35.6722794f), z2), set (312.093781f));
    denominator = _mm_add_ps (_mm_mul_ps (denominator, z2), set (-769.691956f));
    return _mm_add_ps (_mm_mul_ps (numerator, _mm_rcp_ps (denominator)), z);
}

// Returns sin (a * pi / 2) without its sign for a non-negative a, and hands back the whole quarter
// turns in k so that the caller can set the sign.
inline __m128 sinPolynomial (__m128 a, __m128i& k) noexcept
{
    const auto truncated = _mm_cvttps_epi32 (a);
    k = truncated;
    // The cap at 1 keeps the polynomial bounded when a is too large for the int conversion and the
    // difference is no longer a fraction.
    auto f = _mm_min_ps (_mm_sub_ps (a, _mm_cvtepi32_ps (truncated)), set (1.0f));
    const auto odd = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (truncated, _mm_set1_epi32 (1)), _mm_set1_epi32 (1)));
    // Odd quarters run backwards: a = 1.5 gives k = 1 and f = 1 - 0.5. The mask selects per lane
    // without branching.
    f = _mm_or_ps (_mm_and_ps (odd, _mm_sub_ps (set (1.0f), f)), _mm_andnot_ps (odd, f));
    const auto f2 = _mm_mul_ps (f, f);
    auto s = _mm_add_ps (_mm_mul_ps (set (-0.00468248827f), f2), set (0.0797051266f));
    s = _mm_add_ps (_mm_mul_ps (s, f2), set (-0.646065414f));
    s = _mm_add_ps (_mm_mul_ps (s, f2), set (1.57104278f));
    return _mm_mul_ps (s, f);
}

// Sine is negative in quarters 2 and 3 of each turn, exactly those where bit 1 of k is set.
inline __m128 bitOneSign (__m128i k) noexcept
{
    // Bit 1 of k moved to the sign bit.
    return _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (k, _mm_set1_epi32 (2)), 30));
}
} // namespace

Float4 fastExp2x4 (Float4& input) noexcept
{
    auto x = _mm_min_ps (_mm_max_ps (load (input), set (-127.0f)), set (128.0f));
    input = store (x);

    const auto signMask = set (-0.0f);
    // Half with the sign of x makes the truncation round to nearest, leaving f in -0.5..0.5: -2.7
    // becomes -3.2, so n = -3 and f = 0.3.
    const auto half = _mm_or_ps (_mm_and_ps (x, signMask), set (0.5f));
    const auto n = _mm_cvttps_epi32 (_mm_add_ps (x, half));
    const auto f = _mm_sub_ps (x, _mm_cvtepi32_ps (n));
    const auto f2 = _mm_mul_ps (f, f);

    auto p = _mm_add_ps (_mm_mul_ps (set (0.0230933484f), f2), set (20.2020664f));
    p = _mm_add_ps (_mm_mul_ps (p, f2), set (1513.90686f));
    const auto q = _mm_add_ps (_mm_mul_ps (set (233.184204f), f2), set (4368.21143f));
    const auto fp = _mm_mul_ps (f, p);
    const auto d = _mm_sub_ps (q, fp);
    auto r = _mm_rcp_ps (d);
    // One Newton step sharpens the coarse reciprocal estimate.
    r = _mm_mul_ps (r, _mm_sub_ps (set (2.0f), _mm_mul_ps (d, r)));

    const auto mantissa = _mm_add_ps (set (1.0f), _mm_mul_ps (_mm_mul_ps (set (2.0f), fp), r));
    // Builds 2^n directly in the exponent field: n = 3 gives 130 there, which is 8. At the clamp
    // limits, n = -127 yields 0 and n = 128 yields infinity.
    const auto power = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
    return store (_mm_mul_ps (mantissa, power));
}

Float4 fastLog2x4 (const Float4& x) noexcept
{
    __m128 e;
    const auto r = logRemainder (load (x), e);
    // The factor is 1 / ln 2, which turns the natural-log remainder into base 2 before the whole
    // exponent is added.
    return store (_mm_add_ps (_mm_mul_ps (r, set (1.44269502f)), e));
}

Float4 fastLnx4 (const Float4& x) noexcept
{
    __m128 e;
    const auto r = logRemainder (load (x), e);
    return store (_mm_add_ps (r, _mm_mul_ps (e, set (0.693147182f))));
}

Float4 fastSinQuarterTurns4 (const Float4& input) noexcept
{
    const auto x = load (input);
    const auto signMask = set (-0.0f);
    __m128i k;
    const auto s = sinPolynomial (_mm_andnot_ps (signMask, x), k);
    // Sine is odd, so the sign stripped from x is combined with the quadrant's sign by exclusive
    // or.
    const auto sign = _mm_xor_ps (_mm_and_ps (x, signMask), bitOneSign (k));
    return store (_mm_xor_ps (s, sign));
}

Float4 fastCosQuarterTurns4 (const Float4& input) noexcept
{
    // Cosine is sine one quarter turn ahead, and being even it needs no sign from x. For x = 2, a
    // is 3, the folded f is 1 and bit 1 of k is set, giving about -1.
    const auto a = _mm_add_ps (_mm_andnot_ps (set (-0.0f), load (input)), set (1.0f));
    __m128i k;
    const auto s = sinPolynomial (a, k);
    return store (_mm_xor_ps (s, bitOneSign (k)));
}

#else

// Same per-lane formulas with exact reciprocals, for processors without SSE2.
namespace
{
float logRemainder (float x, float& exponent) noexcept
{
    // A NaN fails the comparison and takes the lower bound, matching the SSE2 branch.
    const float b = x > 1.17549435e-38f ? x : 1.17549435e-38f;
    std::uint32_t bits;
    std::memcpy (&bits, &b, 4);
    const std::uint32_t mantissaBits = (bits & 0x807FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy (&m, &mantissaBits, 4);
    exponent = static_cast<float> (static_cast<int> ((bits >> 23) & 0xFF) - 127);
    const float z = 2.0f * (m - 1.0f) / (1.0f + m);
    const float z2 = z * z;
    const float numerator = ((-0.789580286f * z2 + 16.3866653f) * z2 - 64.1409988f) * z2 * z;
    const float denominator = (-35.6722794f * z2 + 312.093781f) * z2 - 769.691956f;
    return numerator / denominator + z;
}

float sinPolynomial (float a, int& k) noexcept
{
    k = static_cast<int> (a);
    float f = std::fmin (a - static_cast<float> (k), 1.0f);
    if ((k & 1) != 0)
        f = 1.0f - f;
    const float f2 = f * f;
    return (((-0.00468248827f * f2 + 0.0797051266f) * f2 - 0.646065414f) * f2 + 1.57104278f) * f;
}
} // namespace

Float4 fastExp2x4 (Float4& x) noexcept
{
    Float4 out;
    for (int i = 0; i < 4; ++i)
    {
        const float v = std::fmin (std::fmax (x[i], -127.0f), 128.0f);
        x[i] = v;
        // Rounds to nearest by truncating after a signed half, as in the SSE2 branch.
        const int n = static_cast<int> (v + std::copysign (0.5f, v));
        const float f = v - static_cast<float> (n);
        const float f2 = f * f;
        const float p = (0.0230933484f * f2 + 20.2020664f) * f2 + 1513.90686f;
        const float q = 233.184204f * f2 + 4368.21143f;
        const float fp = f * p;
        const std::uint32_t powerBits = static_cast<std::uint32_t> (n + 127) << 23;
        float power;
        std::memcpy (&power, &powerBits, 4);
        out[i] = (1.0f + 2.0f * fp / (q - fp)) * power;
    }
    return out;
}

Float4 fastLog2x4 (const Float4& x) noexcept
{
    Float4 out;
    for (int i = 0; i < 4; ++i)
    {
        float e;
        out[i] = logRemainder (x[i], e) * 1.44269502f + e;
    }
    return out;
}

Float4 fastLnx4 (const Float4& x) noexcept
{
    Float4 out;
    for (int i = 0; i < 4; ++i)
    {
        float e;
        out[i] = logRemainder (x[i], e) + e * 0.693147182f;
    }
    return out;
}

Float4 fastSinQuarterTurns4 (const Float4& x) noexcept
{
    Float4 out;
    for (int i = 0; i < 4; ++i)
    {
        int k;
        const float s = sinPolynomial (std::fabs (x[i]), k);
        // Two negations cancel: x = -2.5 has a negative sign and lies in a negative quarter, so
        // the result is positive.
        const bool negative = std::signbit (x[i]) != ((k & 2) != 0);
        out[i] = negative ? -s : s;
    }
    return out;
}

Float4 fastCosQuarterTurns4 (const Float4& x) noexcept
{
    Float4 out;
    for (int i = 0; i < 4; ++i)
    {
        int k;
        const float s = sinPolynomial (std::fabs (x[i]) + 1.0f, k);
        out[i] = (k & 2) != 0 ? -s : s;
    }
    return out;
}

#endif

} // namespace Corvane
