/*
 * Computes the coefficients of one equaliser band and the complex response of such a section.
 * makeBandBiquad limits the settings, picks peak, shelf or cut formulas and divides by a0, which
 * gives responseAt the form it evaluates.
 */
#include "MasterEqCoefficients.h"

#include <algorithm>
#include <cmath>

namespace Corvane::TestInstrument
{
std::complex<double> Biquad::responseAt (double frequency, double sampleRate) const
{
    const auto z1 = std::polar (1.0, -2.0 * M_PI * frequency / sampleRate);
    const auto z2 = z1 * z1;
    // The feedback terms are subtracted because a1 and a2 are kept in the sign with which they are
    // added.
    return (b0 + b1 * z1 + b2 * z2) / (1.0 - a1 * z1 - a2 * z2);
}

Biquad makeBandBiquad (std::int32_t index, const EqBandSettings& band, double sampleRate)
{
    if (! band.enabled)
        return {};

    // Keeps w0 above 0 and below half the sample rate: at 48000 Hz the top is 23520 Hz.
    const double frequency = std::clamp (static_cast<double> (band.frequency), 1.0, sampleRate * 0.49);
    const double q = std::max (static_cast<double> (band.q), 0.01);
    const double w0 = 2.0 * M_PI * frequency / sampleRate;
    const double cosW = std::cos (w0);
    const double alpha = std::sin (w0) / (2.0 * q);
    // The square root of the linear gain: 6 dB gives about 1.41, and the peak and shelf formulas
    // reach its square, about 2.
    const double a = std::pow (10.0, band.gainDb / 40.0);
    const bool edge = index == 0 || index == 3;
    const auto type = edge ? band.type : 0;

    double b0, b1, b2, a0, a1, a2;
    if (type == 1)
    {
        const double root = 2.0 * std::sqrt (a) * alpha;
        const double sign = index == 0 ? 1.0 : -1.0; // low shelf, high shelf
        b0 = a * ((a + 1) - sign * (a - 1) * cosW + root);
        b1 = sign * 2 * a * ((a - 1) - sign * (a + 1) * cosW);
        b2 = a * ((a + 1) - sign * (a - 1) * cosW - root);
        a0 = (a + 1) + sign * (a - 1) * cosW + root;
        a1 = -sign * 2 * ((a - 1) + sign * (a + 1) * cosW);
        a2 = (a + 1) + sign * (a - 1) * cosW - root;
    }
    else if (type == 2)
    {
        // The low band cuts the lows (a high-pass), the high band the highs (a low-pass).
        const double sign = index == 0 ? 1.0 : -1.0;
        b0 = (1 + sign * cosW) / 2;
        b1 = -sign * (1 + sign * cosW);
        b2 = b0;
        a0 = 1 + alpha;
        a1 = -2 * cosW;
        a2 = 1 - alpha;
    }
    else
    {
        b0 = 1 + alpha * a;
        b1 = -2 * cosW;
        b2 = 1 - alpha * a;
        a0 = 1 + alpha / a;
        a1 = -2 * cosW;
        a2 = 1 - alpha / a;
    }

    return { b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0 };
}
} // namespace Corvane::TestInstrument
