/*
 * Converts a frequency, or clocks elapsed against a cycle length in clocks, into an integer phase
 * increment, carrying the rounding remainder between calls in the caller's rateState.
 */
#include "Sequencing/LfoPhaseIncrement.h"

#include "Sequencing/NoteLengthClocks.h"

#include <climits>
#include <cmath>

namespace Corvane
{
std::int32_t getLfoPhaseIncrement (const MidiSyncManager::SyncPosition& sync, double& rateState, std::int32_t mode, float frequency,
                                   float tempo, std::int32_t noteLength, std::int32_t multiplier) noexcept
{
    if (mode != static_cast<std::int32_t> (LfoRateMode::syncClock) && mode != static_cast<std::int32_t> (LfoRateMode::syncTempo))
    {
        rateState = 0.0;
        return static_cast<std::int32_t> (static_cast<double> (frequency) * 89478.484375);
    }

    // Both sources give clocks scaled by 2^32; tempo 120 yields 0.064 clock per call.
    const auto fixed = mode == static_cast<std::int32_t> (LfoRateMode::syncClock)
                           ? sync.delta
                           : static_cast<std::int64_t> (std::llround (static_cast<double> (tempo) * 2290649.2245333334));
    const auto t = static_cast<double> (fixed) * (1.0 / 4294967296.0) + rateState;
    const auto length = static_cast<double> (static_cast<float> (multiplier) * getNoteLengthClocks (noteLength));

    // A cycle of no length has no rate: the LFO holds its phase.
    if (! (length > 0.0))
    {
        rateState = 0.0;
        return 0;
    }

    // The factors multiply to 2^26: 0.064 clock over a length of 24 gives 178956, the same as 2 Hz
    // in the free mode.
    const auto scaled = static_cast<double> (static_cast<float> (t / length) * 0.03125f) * 2147483648.0;
    const auto increment = scaled >= 2147483647.0 ? INT_MAX : static_cast<std::int32_t> (scaled);
    // Subtracts only what the increment really covers, so truncated fractions and clocks cut off
    // at INT_MAX carry over to the next call.
    rateState = t - static_cast<double> (increment) * (1.0 / 67108864.0) * length;
    return increment;
}
} // namespace Corvane
