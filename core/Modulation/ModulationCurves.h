#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** The unipolar curve of 7-bit MIDI values: x / 128 up to 64, then the rest of the way to 1 at
    127, so 64 gives exactly 0.5. The input is clamped to 0..127. */
float unipolarMidiCurve (float x) noexcept;

/** unipolarMidiCurve of the integers 0..128, worked out once, so the velocity sources read a
    table instead of calling the curve per lane. */
extern const std::array<float, 129> unipolarMidiCurveOfIntegers;

/** unipolarMidiCurve of an integer such as a velocity, read from the table (same bits). */
inline float unipolarMidiCurve (std::int32_t x) noexcept
{
    // One unsigned compare for the usual in-range case.
    const auto index = static_cast<std::uint32_t> (x) <= 128u ? static_cast<std::uint32_t> (x) : (x < 0 ? 0u : 128u);
    return unipolarMidiCurveOfIntegers[index];
}

/** The bipolar curve of 7-bit MIDI values: (x - 64) / 63, with 0 and 1 both giving -1. The input
    is clamped to 0..127. */
float bipolarMidiCurve (float x) noexcept;

/** One value in all four lanes. */
inline std::array<float, 4> everyLane (float value) noexcept { return { value, value, value, value }; }

/** A count as a source value: (n - 1) / 100, 0 for counts of 0 and 1, no upper limit. */
inline float countValue (std::int64_t count) noexcept { return count > 1 ? static_cast<float> (count - 1) * 0.01f : 0.0f; }

/** The exponential velocity curve; velocities are clamped to 0..128 (128 and 127 give 1). */
float exponentialVelocity (std::int32_t velocity) noexcept;
} // namespace Corvane
