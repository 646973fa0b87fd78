#pragma once

#include "Mixer/ThreeBandEQAudioRateParams.h"

#include <cstdint>

namespace Corvane
{
/** Turns the three-band EQ's settings into the kernel's coefficients at 48 kHz: first-order
    shelves at fixed frequencies, a second-order peaking band of Q 1 whose tan and cos are
    computed again only when its frequency changes. */
class ThreeBandEQCoefficients
{
public:
    /** Shelves at `lowShelfHz` and `highShelfHz`. */
    ThreeBandEQCoefficients (double lowShelfHz = 80.0, double highShelfHz = 10000.0) noexcept;

    /** The linear gain of a value in tenths of a dB: 10^(v/200). */
    static double gainOfTenths (double tenthsOfDecibel) noexcept;

    /** The block for the kernel: `trim` is the linear trim gain, the gains are in tenths of a dB
        and the mid frequency in Hz. */
    ThreeBandEQAudioRateParams compute (bool enabled, float trim, double lowGainTenths, double midFrequencyHz,
                                        double midGainTenths, double highGainTenths) noexcept;

    /** A coefficient set in integers: the base-2 exponent e of the largest absolute coefficient
        (at least 0) and each coefficient × 2^(31 − e), truncated. */
    template <int Count>
    struct FixedPoint
    {
        /** The exponent e. */
        std::uint8_t exponent = 0;
        /** The scaled coefficients. */
        std::int32_t coefficients[Count] {};
    };
    /** The fixed-point form of a set of `Count` (3 or 5) coefficients. */
    template <int Count>
    static FixedPoint<Count> toFixedPoint (const float (&coefficients)[Count]) noexcept;

private:
    double lowK;
    double highK;
    double cachedFrequency = 0.0;
    double cachedTan = 0.0;
    double cachedCos = 0.0;
    bool cacheValid = false;
};
} // namespace Corvane
