#pragma once

#include <array>
#include <complex>
#include <cstdint>

namespace Corvane::TestInstrument
{
/** The settings of one band of the master EQ ("Parametric EQ"). */
struct EqBandSettings
{
    bool enabled = true;
    std::int32_t type = 0;     ///< 0 peak, 1 shelf, 2 cut (the two middle bands are always peaks)
    float frequency = 1000.0f; ///< Hz
    float q = 1.0f;
    float gainDb = 0.0f;
};

/** One second-order section, normalised to a leading denominator of 1, with the feedback
    coefficients in the sign with which they are added: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2]
    + a1 y[n-1] + a2 y[n-2]. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    /** The section's response at a frequency in Hz. */
    std::complex<double> responseAt (double frequency, double sampleRate) const;
};

/** The sample rate the coefficients are made for. */
constexpr double eqSampleRate = 48000.0;

/** The standard biquad of band `index` (0 low, 1 mid 1, 2 mid 2, 3 high): a peak, or for the low
    band a low shelf or a low cut (high-pass) and for the high band a high shelf or a high cut
    (low-pass). A band that is off passes everything (b0 1, all else 0). */
Biquad makeBandBiquad (std::int32_t index, const EqBandSettings& band, double sampleRate = eqSampleRate);
} // namespace Corvane::TestInstrument
