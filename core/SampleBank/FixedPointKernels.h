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

    /** One stage of the state-variable filter: coefficients, gains, output choice and states. */
    struct FilterStageParameters
    {
        std::int32_t frequency = 0;        ///< A
        std::int32_t damping = 0;          ///< B
        std::int32_t input = 0;            ///< C
        std::int32_t output = 0;           ///< 0 the input sum, 1 high-pass, 2 band-pass, 3 low-pass
        std::int32_t inputGain = 0;        ///< Q31
        std::int32_t outputGain1 = 0x7FFF0000; ///< Q31
        std::int32_t outputGain2 = 0x7FFF0000; ///< Q31
        std::int32_t stateMode = 0;        ///< conversion mode of the states
        std::int32_t stateShift = 0;       ///< its shift
        std::int32_t s1 = 0;               ///< first state
        std::int32_t s2 = 0;               ///< second state
    };

    /** 4 phases x 7 taps of Q31 coefficients. */
    using PolyphaseTable = std::array<std::array<std::int32_t, 7>, 4>;

    /** A 32 x 32 curve table: rows by the second control, entries by the first. */
    struct CurveTable
    {
        std::int32_t rows[32][32]; ///< Q31 values
    };

    /** The two ramped controls of one filter stage (or curve channel). */
    struct CurveControls
    {
        Ramp first;  ///< looked up along a row (frequency)
        Ramp second; ///< chooses the rows (resonance)
    };

    /** The coefficients and shifts of the three filters of a filter chain. */
    struct FilterChainCoefficients
    {
        std::int32_t firstPole[3];    ///< b0, b1, a1 of one-pole filter 1
        std::int32_t firstShifts[2];  ///< s0, s1 of filter 1
        std::int32_t biquad[5];       ///< the biquad's five coefficients
        std::int32_t biquadShifts[5]; ///< their shifts
        std::int32_t secondPole[3];   ///< b0, b1, a1 of one-pole filter 2
        std::int32_t secondShifts[2]; ///< s0, s1 of filter 2
    };

    /** The number of curve types (and so of curve-table sets). */
    static constexpr std::int32_t numCurveTypes = 12;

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

    /** One-pole filter 1, the biquad and one-pole filter 2 in a row, with a 0x7FFF0000 scaling
        before and two after. Taps 1..7 filter 1, 8..18 the biquad, 19..25 filter 2. */
    static void filterChainBlock (std::int32_t* samples, std::int32_t count, const std::int32_t* firstPole, const std::int32_t* firstShifts,
                                  const std::int32_t* biquad, const std::int32_t* biquadShifts, const std::int32_t* secondPole,
                                  const std::int32_t* secondShifts, std::int32_t tap = 0, const TraceOutput* trace = nullptr) noexcept;

    /** The state-variable core: w = C x - 2 B s1, hp = w - s2, then the two integrators; answers
        the selected output and updates the states. Taps 3..14 its products and sums. */
    static std::int32_t stateVariableCore (std::int32_t x, FilterStageParameters& stage, Trace* trace = nullptr) noexcept;

    /** Input gain, the core and both output gains (bypass: only output gain 2). Taps 1, 2 and 15..20 the gains. */
    static std::int32_t filterStage (std::int32_t x, FilterStageParameters& stage, Trace* trace = nullptr, bool bypass = false) noexcept;

    /** Two stages, serial (stage 2 takes stage 1's output) or not, with stage 1 added to the
        result when parallel. Input gains are Q15 placed in the upper half. Taps 1..20 the first
        stage, 21..40 the second. */
    static void dualFilterBlock (std::int32_t* samples, std::int32_t count, FilterStageParameters& first, FilterStageParameters& second,
                                 bool parallel, bool serial, std::int32_t tap = 0, const TraceOutput* trace = nullptr,
                                 bool bypassFirst = false, bool bypassSecond = false) noexcept;

    /** A cubic-like soft limit above threshold t: drive a shifted by d, feedback w of the previous
        value, curve c; the result scaled twice by 0x7FFF0000. Taps 1..8 its steps. */
    static void softClipBlock (std::int32_t* samples, std::int32_t count, std::int32_t drive, std::int32_t feedback, std::int32_t threshold,
                               std::int32_t curve, std::int32_t shift, std::int32_t tap = 0, const TraceOutput* trace = nullptr) noexcept;

    /** As resampleFixed with a step per output sample; the polyphase table follows each step.
        An index beyond the input gives 0. */
    static void resampleVariable (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount, std::int32_t outputCount,
                                  const std::int32_t* steps, std::int32_t& fraction, std::int32_t type, std::int32_t tableType) noexcept;

    /** Fills a step ramp (rampFill) and runs resampleVariable; -1 when its buffer cannot be had. */
    static std::int32_t resampleRamped (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount, std::int32_t outputCount,
                                        Ramp stepRamp, std::int32_t& fraction, std::int32_t type, std::int32_t tableType) noexcept;

    /** As dualFilterBlock; after every sample both stages' A, B and C are recomputed for the next
        sample from their ramped controls (curvePairLookup: channel 0 the first stage, 1 the
        second) and left in the stages. From the second sample on, the six coefficients used for
        sample n (A, B, C of the first stage, then of the second) are written to index n of
        the six arrays (a null array is skipped). */
    static void modulatedDualFilterBlock (std::int32_t* samples, std::int32_t count, FilterStageParameters& first,
                                          FilterStageParameters& second, bool parallel, bool serial, CurveControls (&controls)[2],
                                          const std::int32_t (&curveTypes)[2], std::int32_t* const (&coefficients)[6],
                                          std::int32_t tap = 0, const TraceOutput* trace = nullptr, bool bypassFirst = false,
                                          bool bypassSecond = false) noexcept;

    /** For each of two channels: both controls step their ramps, then A, B and C are looked up
        (tableLookup2D) in the three tables of the channel's curve type; types 9 and 10 taper the
        first control (taper4) first. A curve type outside 0..11 takes type 0's tables. */
    static void curvePairLookup (CurveControls (&channels)[2], const std::int32_t (&curveTypes)[2],
                                 std::int32_t (&outputs)[2][3]) noexcept;

    /** The table of a curve type (0..11, others type 0) for coefficient 0 A, 1 B or 2 C. */
    static const CurveTable& getCurveTable (std::int32_t curveType, std::int32_t coefficient) noexcept;

    /** Transposes by cents (ratio 2^(cents / 1200)) with the four phases of a polyphase table:
        output j is taken at input position (j + 1) x ratio + phase, interpolated between quarter
        phases by a 13-bit fraction (code 45); positions before the input or past its reach give 0.
        The phase handed back is the last 13-bit fraction x 2^-14. -1 when the phase buffers
        cannot be had, else 0. */
    static std::int32_t resampleByCents (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount,
                                         std::int32_t outputCount, double cents, double& phase, const PolyphaseTable& table) noexcept;

    /** The fixed coefficient set of a filter type: ten sets for types 0 to 9, type 7 and any
        other type sharing the default (unity) set. Every set passes DC at unity. */
    static const FilterChainCoefficients& selectCoefficientSet (std::int32_t type) noexcept;

    /** When the trace's tap selector is non-zero, writes its value as a 128-bit two's-complement
        integer, least significant word first. */
    static void exportTrace (std::int32_t& w0, std::int32_t& w1, std::int32_t& w2, std::int32_t& w3, const Trace& trace) noexcept;

    /** Copies a tap-major 4 x 7 table (28 coefficients, the four phases of each tap side by side)
        into four phase rows. */
    static void loadPolyphaseTable (const std::int32_t* coefficients, PolyphaseTable& rows) noexcept;

    /** A gain step of a stage: captures the Q31 result when the trace's selector names the step. */
    static void captureStageTap (Trace* trace, std::int32_t value, std::int32_t step) noexcept;

    /** A product step of a stage: captures the exact value when the trace's selector names the step. */
    static void captureStageTap (Trace* trace, const ExtendedValue& value, std::int32_t step) noexcept;

    /** The direct form I biquad with five exact terms (x, x1, x2, y1, y2), each with its shift.
        Taps 8..17 the five products and their shifted forms, 18 the result. */
    static void biquadFilterBlock (std::int32_t* samples, std::int32_t count, const std::int32_t* coefficients,
                                   const std::int32_t* shifts, std::int32_t tap = 0, const TraceOutput* trace = nullptr) noexcept;
};
} // namespace Corvane
