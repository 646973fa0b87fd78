/*
 * Computes the coefficients of a low shelf, a high shelf and a peaking band at 48 kHz. The
 * constructor fixes the two shelf constants; compute turns gains in tenths of a decibel into one
 * parameter block and reuses the peaking band's tan and cos while its frequency stays the same.
 * Feedback terms carry their own sign, so the filter that uses them only adds. toFixedPoint is a
 * separate step that scales a finished set to integers.
 */
#include "Mixer/ThreeBandEQCoefficients.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Corvane
{
namespace
{
constexpr double sampleRate = 48000.0;
// 2π / 48,000, as the instrument has always computed it.
constexpr double radiansPerHz = 0.0001308997;
// Half angles stop here, short of the pole of tan at π/2: the limit is reached at 22,800 Hz, where
// tan is about 12.7.
constexpr double tanArgumentLimit = 1.4922565;

void shelf (float (&out)[3], double k, double g, bool low) noexcept
{
    double b0, b1, c1;
    // Boost puts g in the numerator, cut puts k/g in the denominator. Both give gain g at the
    // shelf's end and 1 at the other, and they agree at g = 1.
    if (g >= 1.0)
    {
        b0 = (1.0 + k * g) / (1.0 + k);
        b1 = (low ? k * g - 1.0 : 1.0 - k * g) / (1.0 + k);
        c1 = (low ? 1.0 - k : k - 1.0) / (1.0 + k);
    }
    else
    {
        const double d = 1.0 / (1.0 + k / g);
        b0 = (1.0 + k) * d;
        b1 = (low ? k - 1.0 : 1.0 - k) * d;
        c1 = (low ? 1.0 - k / g : k / g - 1.0) * d;
    }
    out[0] = static_cast<float> (b0);
    out[1] = static_cast<float> (b1);
    out[2] = static_cast<float> (c1);
}
} // namespace

ThreeBandEQCoefficients::ThreeBandEQCoefficients (double lowShelfHz, double highShelfHz) noexcept
    : lowK (std::tan (std::numbers::pi * lowShelfHz / sampleRate)),
      highK (std::tan (std::numbers::pi / 2.0 - std::numbers::pi * highShelfHz / sampleRate))
{
}

double ThreeBandEQCoefficients::gainOfTenths (double tenthsOfDecibel) noexcept { return std::exp (tenthsOfDecibel * 0.011512927); }

ThreeBandEQAudioRateParams ThreeBandEQCoefficients::compute (bool enabled, float trim, double lowGainTenths, double midFrequencyHz,
                                                             double midGainTenths, double highGainTenths) noexcept
{
    ThreeBandEQAudioRateParams p;
    p.enabled = enabled ? 1 : 0;
    p.trim = trim;
    shelf (p.low, lowK, gainOfTenths (lowGainTenths), true);
    shelf (p.high, highK, gainOfTenths (highGainTenths), false);

    // The flag forces the first computation; without it a first frequency of 0 Hz would match the
    // initial cachedFrequency and use a cos of 0.
    if (! cacheValid || midFrequencyHz != cachedFrequency)
    {
        const double omega = midFrequencyHz * radiansPerHz;
        cachedTan = std::tan (std::min (omega * 0.5, tanArgumentLimit));
        cachedCos = std::cos (omega);
        cachedFrequency = midFrequencyHz;
        cacheValid = true;
    }
    const double k = cachedTan, g = gainOfTenths (midGainTenths);
    double n, b0, b2, c2;
    if (g >= 1.0)
    {
        n = 1.0 / (1.0 + k);
        b0 = (1.0 + k * g) * n;
        b2 = (1.0 - k * g) * n;
        c2 = -(1.0 - k) * n;
    }
    else
    {
        n = 1.0 / (1.0 + k / g);
        b0 = (1.0 + k) * n;
        b2 = (1.0 - k) * n;
        c2 = -(1.0 - k / g) * n;
    }
    p.peaking[0] = static_cast<float> (b0);
    p.peaking[1] = static_cast<float> (-2.0 * cachedCos * n);
    p.peaking[2] = static_cast<float> (b2);
    p.peaking[3] = static_cast<float> (2.0 * cachedCos * n);
    p.peaking[4] = static_cast<float> (c2);
    return p;
}

template <int Count>
ThreeBandEQCoefficients::FixedPoint<Count> ThreeBandEQCoefficients::toFixedPoint (const float (&coefficients)[Count]) noexcept
{
    float largest = 0.0f;
    for (const auto c : coefficients)
        largest = std::max (largest, std::fabs (c));
    // frexp returns a fraction in [0.5, 1), so a largest value of 1.0 gives exponent 1 and is
    // stored as 2^30, while 0.75 gives exponent 0 and a scale of 2^31.
    int exponent = 0;
    std::frexp (largest, &exponent);
    FixedPoint<Count> result;
    result.exponent = static_cast<std::uint8_t> (std::max (exponent, 0));
    const double scale = std::ldexp (1.0, 31 - result.exponent);
    for (int i = 0; i < Count; ++i)
        result.coefficients[i] = static_cast<std::int32_t> (std::clamp (coefficients[i] * scale, -2147483648.0, 2147483647.0));
    return result;
}

// The template is defined in this source file, so other files can link only to the sizes
// instantiated here.
template ThreeBandEQCoefficients::FixedPoint<3> ThreeBandEQCoefficients::toFixedPoint<3> (const float (&)[3]) noexcept;
template ThreeBandEQCoefficients::FixedPoint<5> ThreeBandEQCoefficients::toFixedPoint<5> (const float (&)[5]) noexcept;
} // namespace Corvane
