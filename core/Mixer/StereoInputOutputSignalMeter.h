#pragma once

#include "Object/ServerObject.h"
#include "System/TimedMeterValue.h"

#include <cstdint>

namespace Corvane
{
class SharedTimerThreadManager;

/** "I/O Meters": the peak levels of a stereo processor's input and output, in hundredths of a dB
    from -9600, raised from the engine thread and published every 250 ms on the timer thread. */
class StereoInputOutputSignalMeter : public ServerObject
{
public:
    /** The refresh interval in milliseconds. */
    static constexpr std::int32_t intervalMs = 250;

    /** "I/O Meters" with "Input L", "Input R", "Output L" and "Output R" at -9600. */
    StereoInputOutputSignalMeter();
    /** Stops the refresh. */
    ~StereoInputOutputSignalMeter() override;

    /** Starts the four values' refresh on `timers`. */
    void start (SharedTimerThreadManager& timers);
    /** Stops the refresh. */
    void stop();
    /** Raises each value to the level of its peak (left, right) when that is higher. */
    void update (const float* inputPeaks, const float* outputPeaks) noexcept;

    /** A peak as a level: 20·log10 dB limited to -96..+12, in hundredths, rounded; 0 and NaN give -9600. */
    static std::int32_t levelOf (float peak) noexcept;

    /** "Input L", "Input R", "Output L", "Output R" in that order. */
    TimedMeterValue& getValue (int index) noexcept { return *values[index]; }

private:
    TimedMeterValue inputLeft, inputRight, outputLeft, outputRight;
    TimedMeterValue* const values[4] = { &inputLeft, &inputRight, &outputLeft, &outputRight };
};
} // namespace Corvane
