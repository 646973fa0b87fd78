#pragma once

#include <cstdint>

namespace Corvane
{
class ModulationSourceData;

/** The tempo of the performance's tempo source in beats per minute, as modulation evaluated for
    `data` sees it: a latched copy reads the value from before this tick. 120 when the data belongs
    to no performance of an instrument root. */
double getTempo (const ModulationSourceData& data);

/** The MIDI clocks per tick of that source in 32.32 fixed point, read as `getTempo` reads it; 0
    before the first tick. */
std::int64_t getMidiClockIncrement (const ModulationSourceData& data);

/** `getTempo` in hundredths of a beat per minute, the unit of the "BPM" parameters. */
float getTempoHundredths (const ModulationSourceData& data);
} // namespace Corvane
