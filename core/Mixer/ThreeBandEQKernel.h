#pragma once

#include "Mixer/AudioBlock.h"
#include "Mixer/ThreeBandEQAudioRateParams.h"

#include <cstdint>

namespace Corvane
{
/** The state and block processing of one rack's three-band EQ: trim, low shelf, high shelf and
    peaking band per channel, with a crossfade of 1,152 frames when the EQ is switched on or off. */
class ThreeBandEQKernel
{
public:
    /** Frames of the on/off crossfade. */
    static constexpr int crossfadeFrames = 1152;

    /** Starts at the parameters: fully on when they are enabled (trim at its value, filters
        cleared), else off; peaks 0. */
    void reset (const ThreeBandEQAudioRateParams& parameters) noexcept;

    /** One block from `input` to `output`, two different blocks. */
    void process (const ThreeBandEQAudioRateParams& parameters, const AudioBlock& input, AudioBlock& output) noexcept;

    /** The crossfade position: 0 dry, 1 fully filtered. */
    float getRamp() const noexcept { return ramp; }
    /** The largest absolute input sample of the last block (left, right). */
    const float* getInputPeaks() const noexcept { return inputPeaks; }
    /** The largest absolute output sample of the last block (left, right). */
    const float* getOutputPeaks() const noexcept { return outputPeaks; }

    /** A peak as a meter level in hundredths of a dB, -9600..1200; 0 and NaN read -9600. */
    static std::int32_t meterLevelOfPeak (float peak) noexcept;

private:
    struct Channel
    {
        float lowX1, lowY1, highX1, highY1, peakX1, peakX2, peakY1, peakY2;
    };

    void clearFilters() noexcept;
    float filter (const ThreeBandEQAudioRateParams& parameters, Channel& channel, float x) const noexcept;

    double smoothedTrim = 1.0;
    float ramp = 0.0f;
    Channel channels[2] {};
    float inputPeaks[2] = { 0.0f, 0.0f };
    float outputPeaks[2] = { 0.0f, 0.0f };
};
} // namespace Corvane
