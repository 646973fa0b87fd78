/*
 * Precomputes every level's decibel value once, so a lookup is a plain array read.
 */
#include "Catalogue/PeakLevelDecibelTable.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
PeakLevelDecibelTable::PeakLevelDecibelTable()
{
    entries[0] = -9600;
    for (std::size_t i = 1; i < size; ++i)
    {
        // Level 4096 gives -6.02 dB, stored as -602; 32767 is clamped from 12.04 and stored as
        // 1200.
        const float decibels = std::clamp (20.0f * std::log10 (static_cast<float> (i) / 8192.0f), -96.0f, 12.0f);
        entries[i] = static_cast<std::int32_t> (std::lroundf (100.0f * decibels));
    }
}

const PeakLevelDecibelTable peakLevelDecibelTable;
} // namespace Corvane
