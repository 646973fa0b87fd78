/*
 * Turns the peaks of a stereo input and output into levels in hundredths of a dB and hands them to
 * four timed meter values. The engine side only raises pending levels through update, while the
 * timers given to start do the publishing. The four values are also children of the object, in the
 * order of the values array.
 */
#include "Mixer/StereoInputOutputSignalMeter.h"

#include "Catalogue/SystemDescriptors.h"
#include "Parameter/Descriptors/PeakLevelMeterParameterDescriptor.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
StereoInputOutputSignalMeter::StereoInputOutputSignalMeter()
    : ServerObject ("I/O Meters"),
      inputLeft ("Input L", SystemDescriptors::peakLevelMeter(), intervalMs),
      inputRight ("Input R", SystemDescriptors::peakLevelMeter(), intervalMs),
      outputLeft ("Output L", SystemDescriptors::peakLevelMeter(), intervalMs),
      outputRight ("Output R", SystemDescriptors::peakLevelMeter(), intervalMs)
{
    for (auto* value : values)
        addChild (value);
}

// The refresh has to end before the four values are destroyed, since the timer works on them.
StereoInputOutputSignalMeter::~StereoInputOutputSignalMeter() { stop(); }

void StereoInputOutputSignalMeter::start (SharedTimerThreadManager& timers)
{
    for (auto* value : values)
        value->start (timers);
}

void StereoInputOutputSignalMeter::stop()
{
    for (auto* value : values)
        value->stop();
}

void StereoInputOutputSignalMeter::update (const float* inputPeaks, const float* outputPeaks) noexcept
{
    inputLeft.raisePending (levelOf (inputPeaks[0]));
    inputRight.raisePending (levelOf (inputPeaks[1]));
    outputLeft.raisePending (levelOf (outputPeaks[0]));
    outputRight.raisePending (levelOf (outputPeaks[1]));
}

std::int32_t StereoInputOutputSignalMeter::levelOf (float peak) noexcept
{
    // log10 of 0 or NaN has no level: such a peak shows the floor.
    if (! (peak > 0.0f))
        return -9600;
    // A peak of 0.5 gives -6.02 dB and returns -602; a peak of 10 gives 20 dB, is limited to 12
    // and returns 1200.
    const auto decibels = std::clamp (20.0 * std::log10 (static_cast<double> (peak)), -96.0, 12.0);
    return static_cast<std::int32_t> (std::lround (decibels * 100.0));
}
} // namespace Corvane
