#pragma once

#include "SampleBank/ExtendedValue.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** Bit-exact fixed-point reference models of signal-processing stages, on blocks of int32 Q31
    samples in place. Every product is formed exactly and rounded only where a stage says so, so
    results are the same on any machine. Sample positions carry 13 fractional bits; curve-table
    controls run from 0 to 0x7C0000 with 18 fractional bits. */
class FixedPointKernels
{
public:
    /** A parameter ramp. */
    struct Ramp
    {
        std::int32_t increment = 0; ///< added per step
        std::int32_t target = 0;    ///< where the ramp stops
        std::int32_t current = 0;   ///< the present value
    };

    /** A trace record: the tap selector (0 off) and the value captured at it. */
    struct Trace
    {
        std::int32_t tap = 0;  ///< which intermediate value to capture
        ExtendedValue value;   ///< the captured value
    };

    /** Where the kernels write the trace of every sample (all four or none). */
    struct TraceOutput
    {
        std::int32_t* words[4] = { nullptr, nullptr, nullptr, nullptr }; ///< least significant first
    };

    /** 4 phases x 7 taps of Q31 coefficients. */
    using PolyphaseTable = std::array<std::array<std::int32_t, 7>, 4>;

    /** code <= 32: x truncated to 32 bits; else x shifted right by code - 32, truncated toward
        zero, saturated to +-2147483647 when |x| > 2^(code - 1) - 1. */
    static std::int32_t shiftRightSat (std::int64_t x, std::int32_t code) noexcept;

    /** x saturated to +-2147483647 (never the most negative int32). */
    static std::int32_t saturate32 (std::int64_t x) noexcept;

    /** One ramp step: current + increment until that passes the target, then the target. */
    static std::int32_t rampStep (Ramp& ramp) noexcept;

    /** values[k] = current, then a step (two after the first value). */
    static void rampFill (Ramp& ramp, std::int32_t* values, std::int32_t count) noexcept;

    /** Each sample times the gain (Q15, scaled by 65536, code 63), the gain then stepping toward the target. */
    static void applyGainRamp (std::int32_t* samples, std::int32_t count, std::int32_t increment, std::int32_t target,
                               std::int32_t startGain) noexcept;

    /** Linear interpolation in a row of 32 by an 18-bit control; below 0 the first entry, from 0x7C0000 the last. */
    static std::int32_t tableLookup (std::int32_t x, const std::int32_t* row) noexcept;

    /** tableLookup in the two rows around y, then interpolation between them by y's fraction. */
    static std::int32_t tableLookup2D (std::int32_t x, std::int32_t y, const std::int32_t (*table)[32]) noexcept;

    /** ((x x / 0x7C0000)^2) / 0x7C0000, truncating. */
    static std::int32_t taper4 (std::int32_t x) noexcept;

    /** The inverse of taper4. */
    static std::int32_t inverseTaper4 (std::int32_t x) noexcept;

    /** The polyphase table index of a step: 0 below 7168, else ((step - 8192) >> 10) + 1, at most
        15; table type 0 has nine tables (index at most 8). */
    static std::int32_t selectPolyphaseTable (std::int32_t step, std::int32_t tableType) noexcept;

    /** The polyphase table of an index (every bank shares one set of shapes). */
    static const PolyphaseTable& getPolyphaseTable (std::int32_t index) noexcept;

    /** Table 0 below 0 cents or above 2400 (or not a number); 1 to 8 for the bands starting at
        0, 203, 385, 550, 701, 840, 968 and 1087 cents. */
    static std::int32_t selectTranspositionTable (double cents) noexcept;

    /** The position with its 13 fractional bits cleared. */
    static std::int32_t alignToSample (std::int32_t position) noexcept { return position & ~0x1FFF; }

    /** Saturating sum of input[index - k] x coefficient[k], k = 0..6; inputs outside 0..count-1 count 0. */
    static std::int32_t polyphaseTap7 (const std::int32_t* input, std::int32_t count, const std::int32_t* coefficients,
                                       std::int32_t index) noexcept;

    /** Output k takes input position fraction + k x step (Q13): type 0 linear, 1 quadratic, 2
        polyphase; the last fraction is written back. */
    static void resampleFixed (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount, std::int32_t outputCount,
                               std::int32_t step, std::int32_t& fraction, std::int32_t type, std::int32_t tableType) noexcept;

    /** y[n] = (b0 x[n] << s0) + (b1 x[n-1] << s1) + a1 y[n-1], exact at exponent 62, to int32.
        Taps 1..7: b0 x, shifted, b1 x1, shifted, a1 y1, the sum, the result. */
    static void onePoleFilterBlock (std::int32_t* samples, std::int32_t count, std::int32_t b0, std::int32_t b1, std::int32_t a1,
                                    std::int32_t s0, std::int32_t s1, std::int32_t tap = 0, const TraceOutput* trace = nullptr) noexcept;

    /** The direct form I biquad with five exact terms (x, x1, x2, y1, y2), each with its shift.
        Taps 8..17 the five products and their shifted forms, 18 the result. */
    static void biquadFilterBlock (std::int32_t* samples, std::int32_t count, const std::int32_t* coefficients,
                                   const std::int32_t* shifts, std::int32_t tap = 0, const TraceOutput* trace = nullptr) noexcept;
};
} // namespace Corvane
