#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** A 2 x 2 matrix of floats in row order: a00, a01, a10, a11. */
using Matrix2x2 = std::array<float, 4>;

/** The product a x b of two 2 x 2 matrices (gain and pan matrices of the mixer). */
Matrix2x2 multiplyMatrix2x2 (const Matrix2x2& a, const Matrix2x2& b) noexcept;

/** Number of whole-semitone entries of the pitch tables: s = -128 .. 69. */
inline constexpr int pitchTableSize = 198;
/** The semitone of the first entry of the pitch tables. */
inline constexpr int pitchTableLowestSemitone = -128;

/** floor(2^24 * 2^(s/12)) for s = -128 .. 69: frequency ratios in 8.24 fixed point. */
const std::array<std::int32_t, pitchTableSize>& pitchRatioTable();

/** floor(2^32 * 440 * 2^(s/12) / 48000) for s = -128 .. 69: 32-bit phase increments per sample
    at 48 kHz of the frequency s semitones above 440 Hz. */
const std::array<std::uint32_t, pitchTableSize>& pitchIncrementTable();

/** floor((2^(k/3072) - 1) * 2^20) for k = 0 .. 256: 256ths of a semitone as 20-bit ratio fractions. */
const std::array<std::uint16_t, 257>& pitchFractionTable();

/** The frequency ratio (8.24 fixed point) of a semitone offset in 16.16 fixed point, which is
    clamped to -128 .. +69 semitones. Table driven, no floating point. */
std::uint32_t pitchToRatio (std::int32_t pitch) noexcept;

/** The 32-bit phase increment at 48 kHz for a pitch in semitones above 440 Hz (16.16 fixed
    point, clamped as in pitchToRatio), at most 2^31 - 1. */
std::int32_t pitchToPhaseIncrement (std::int32_t pitch) noexcept;
} // namespace Corvane
