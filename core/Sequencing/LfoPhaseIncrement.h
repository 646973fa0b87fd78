#pragma once

#include "MIDI/MidiSyncManager.h"

#include <cstdint>

namespace Corvane
{
/** The rate modes of the common effect LFO. */
enum class LfoRateMode : std::int32_t
{
    free = 0,        ///< a frequency in Hz
    syncClock = 1,   ///< a note length of the sync clock
    syncTempo = 2    ///< a note length at a given tempo
};

/** The LFO's phase increment per sample for this tick. In the synchronised modes one cycle spans
    `multiplier` times the note length, and the clocks not yet turned into phase are carried in
    `rateState` so that the LFO keeps step with the clock; a note length of "Off" holds the phase
    (increment 0). Any other mode is free. */
std::int32_t getLfoPhaseIncrement (const MidiSyncManager::SyncPosition& sync, double& rateState, std::int32_t mode, float frequency,
                                   float tempo, std::int32_t noteLength, std::int32_t multiplier) noexcept;
} // namespace Corvane
