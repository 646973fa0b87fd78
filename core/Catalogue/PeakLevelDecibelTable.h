#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** Converts a 15-bit linear level (8192 = 0 dB) into hundredths of a decibel, limited to
    -96.00..+12.00 dB: the unit and range of the peak-level meter. */
class PeakLevelDecibelTable
{
public:
    /** The number of entries: every 15-bit level. */
    static constexpr std::size_t size = 32768;

    /** Fills the table. */
    PeakLevelDecibelTable();

    /** The hundredths of a decibel of a level in 0..32767. */
    std::int32_t operator[] (std::size_t level) const noexcept { return entries[level]; }

private:
    std::array<std::int32_t, size> entries;
};

/** The table, built at start-up. */
extern const PeakLevelDecibelTable peakLevelDecibelTable;
} // namespace Corvane
