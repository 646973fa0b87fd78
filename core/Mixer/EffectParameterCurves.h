#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** The curves that effect algorithms turn their parameters with: x is a percent of travel
    (0..100) unless stated; the fixed-point forms take n/16384 (a Q14 integer). */
class EffectParameterCurves
{
public:
    /** The knob law: x/280 below 40, (x − 20)/140 below 80, (x − 65)/35 from 80 (K(100) = 1). */
    static float knob (float x) noexcept;
    /** 480 × the knob law, with its own constants. */
    static float knob480 (float x) noexcept;
    /** 1200 × the knob law, with its own constants. */
    static float knob1200 (float x) noexcept;
    /** The 720-curve, four straight pieces breaking at 40, 80 and 101. */
    static float curve720 (float x) noexcept;

    /** The knob law of n/16384 as Q31, saturated. */
    static std::int32_t knobQ31 (std::int32_t n) noexcept;
    /** 480 × the knob law of n/16384 as Q31, saturated. */
    static std::int32_t knob480Q31 (std::int32_t n) noexcept;
    /** 1200 × the knob law of n/16384 as Q31, saturated. */
    static std::int32_t knob1200Q31 (std::int32_t n) noexcept;
    /** The 720-curve of n/16384, truncated to an integer. */
    static std::int32_t curve720Int (std::int32_t n) noexcept;
    /** The 720-curve of n/16384. */
    static float curve720Float (std::int32_t n) noexcept;
    /** The 720-curve of n/16384 in every lane. */
    static Float4 curve720Lanes (std::int32_t n) noexcept;

    /** Index 0, 1, 2 → 8192, 4096, 1024 (indices beyond read the nearest entry). */
    static std::int32_t size (std::int32_t index) noexcept;
    /** A 1.0 in the first, second or third of four gains for selector 0, 1, 2, else in the fourth. */
    static std::array<float, 4> oneOfFour (std::int32_t selector) noexcept;

    /** What `split` gives: a level and three outputs of which one is set. */
    struct Split
    {
        /** (100 − a) × 0.01 × 0.99993896484. */
        float level = 0.0f;
        /** (b − a) × 0.01 in output c (0, 1, anything else: 2). */
        std::array<float, 3> outputs {};
    };
    /** The split of (a, b, c). */
    static Split split (float a, float b, std::int32_t c) noexcept;

    /** What `pair` gives. */
    struct Pair
    {
        /** 1 − b with the flag, else 1 − a/65536. */
        float first = 0.0f;
        /** 0.99990844773 − (a − 49)² × 1.5258789e-7 from a = 50, else 0.99990845. */
        float second = 0.0f;
        /** (a − 40) × 5/32768 from a = 50, else a/32768. */
        float b = 0.0f;
    };
    /** The pair of (flag, a). */
    static Pair pair (bool flag, float a) noexcept;
};
} // namespace Corvane
