/*
 * Turns fixed-point pitches into frequency ratios and phase increments by table lookup, and
 * multiplies 2 x 2 matrices. Both pitch functions pass their argument through splitPitch, which
 * clamps it and yields a whole-semitone index and a fraction; the table entry at that index is
 * then scaled by one plus the fraction. The tables are function-local statics, so the first use
 * builds each one and later calls only read it.
 */
#include "Utility/NumericUtilities.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
Matrix2x2 multiplyMatrix2x2 (const Matrix2x2& a, const Matrix2x2& b) noexcept
{
    return { a[0] * b[0] + a[1] * b[2],
             a[0] * b[1] + a[1] * b[3],
             a[2] * b[0] + a[3] * b[2],
             a[2] * b[1] + a[3] * b[3] };
}

// The tables are computed once in long double; none of their exact values lies close enough to
// an integer for the rounding of pow to change a floor.
const std::array<std::int32_t, pitchTableSize>& pitchRatioTable()
{
    static const auto table = []
    {
        std::array<std::int32_t, pitchTableSize> t {};
        for (int i = 0; i < pitchTableSize; ++i)
        {
            const long double s = i + pitchTableLowestSemitone;
            t[static_cast<std::size_t> (i)] = static_cast<std::int32_t> (std::floor (16777216.0L * std::pow (2.0L, s / 12.0L)));
        }
        return t;
    }();
    return table;
}

const std::array<std::uint32_t, pitchTableSize>& pitchIncrementTable()
{
    static const auto table = []
    {
        std::array<std::uint32_t, pitchTableSize> t {};
        for (int i = 0; i < pitchTableSize; ++i)
        {
            const long double s = i + pitchTableLowestSemitone;
            t[static_cast<std::size_t> (i)] = static_cast<std::uint32_t> (std::floor (4294967296.0L * 440.0L * std::pow (2.0L, s / 12.0L) / 48000.0L));
        }
        return t;
    }();
    return table;
}

const std::array<std::uint16_t, 257>& pitchFractionTable()
{
    static const auto table = []
    {
        // The last entry, k = 256, stands for a full semitone and is 62351, which still fits 16
        // bits. It is there so that splitPitch can read entry k + 1 when k is 255.
        std::array<std::uint16_t, 257> t {};
        for (int k = 0; k <= 256; ++k)
            t[static_cast<std::size_t> (k)] = static_cast<std::uint16_t> (std::floor ((std::pow (2.0L, k / 3072.0L) - 1.0L) * 1048576.0L));
        return t;
    }();
    return table;
}

namespace
{
constexpr std::int32_t lowestPitch = -0x800000;  // -128 semitones
constexpr std::int32_t highestPitch = 0x450000;  // +69 semitones

// Splits a clamped pitch into its table index and the 20-bit ratio fraction of its remainder.
struct PitchParts
{
    std::size_t index;
    std::uint16_t fraction;
};

PitchParts splitPitch (std::int32_t pitch) noexcept
{
    pitch = std::clamp (pitch, lowestPitch, highestPitch);
    // The shift rounds down, so the remainder is never negative: -0.5 semitones (-0x8000) gives
    // semitone -1 and f = 0x8000, that is -1 + 0.5.
    const std::int32_t semitone = pitch >> 16;
    const std::uint32_t f = static_cast<std::uint32_t> (pitch) & 0xFFFFu;
    const std::uint32_t k = f >> 8;
    const std::uint32_t r = f & 0xFFu;

    const auto& fractions = pitchFractionTable();
    // Interpolates between two neighbouring 256ths of a semitone: pitch 0x0080 has k = 0 and r =
    // 128, so entries 0 and 236 give 118.
    const std::int32_t low = fractions[k];
    const std::int32_t high = fractions[k + 1];
    // The interpolation is kept in 16 bits, as the fixed-point format defines it.
    const auto m = static_cast<std::uint16_t> (low + (((high - low) * static_cast<std::int32_t> (r)) >> 8));
    return { static_cast<std::size_t> (semitone - pitchTableLowestSemitone), m };
}
} // namespace

std::uint32_t pitchToRatio (std::int32_t pitch) noexcept
{
    const auto parts = splitPitch (pitch);
    const auto base = static_cast<std::uint64_t> (pitchRatioTable()[parts.index]);
    // Computes base * (1 + fraction / 2^20). The product can exceed 32 bits, hence the 64-bit
    // base.
    return static_cast<std::uint32_t> (base + ((base * parts.fraction) >> 20));
}

std::int32_t pitchToPhaseIncrement (std::int32_t pitch) noexcept
{
    const auto parts = splitPitch (pitch);
    const std::uint64_t base = pitchIncrementTable()[parts.index];
    const std::uint64_t result = base + ((base * parts.fraction) >> 20);
    // The bound keeps the unsigned result from turning negative in the signed return type.
    return static_cast<std::int32_t> (std::min<std::uint64_t> (result, 0x7FFFFFFFu));
}
} // namespace Corvane
