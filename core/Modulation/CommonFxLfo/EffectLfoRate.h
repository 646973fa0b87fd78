#pragma once

#include <cstdint>

namespace Corvane
{
/** What an effect's oscillator reads of a common effect LFO each tick. */
struct EffectLfoRate
{
    /** The tempo-sync remainder in MIDI clocks, carried from tick to tick; 0 while free-running. */
    double residue = 0.0;
    /** The phase increment per audio sample; one cycle is 2^32. */
    std::int32_t increment = 0;
    /** 1 while the reset source is above the threshold. */
    std::uint8_t reset = 0;
};
} // namespace Corvane
