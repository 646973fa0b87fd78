/*
 * Filters interleaved stereo blocks through trim, low shelf, high shelf and peaking band, and
 * fades between the dry input and that result. The ramp picks the path in process: at 0 with the
 * EQ off the block is copied, otherwise it is filtered and, during a fade, mixed with the input.
 * Filter memory, smoothed trim and ramp carry over between blocks, so blocks must arrive in order.
 */
#include "Mixer/ThreeBandEQKernel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Corvane
{
void ThreeBandEQKernel::reset (const ThreeBandEQAudioRateParams& parameters) noexcept
{
    ramp = parameters.enabled != 0 ? 1.0f : 0.0f;
    // When off, trim and filters are left alone, because process sets both itself once a fade-in
    // starts from 0.
    if (parameters.enabled != 0)
    {
        smoothedTrim = parameters.trim;
        clearFilters();
    }
    std::fill (std::begin (inputPeaks), std::end (inputPeaks), 0.0f);
    std::fill (std::begin (outputPeaks), std::end (outputPeaks), 0.0f);
}

void ThreeBandEQKernel::clearFilters() noexcept
{
    for (auto& channel : channels)
        channel = {};
}

float ThreeBandEQKernel::filter (const ThreeBandEQAudioRateParams& p, Channel& c, float x) const noexcept
{
    const float low = p.low[0] * x + p.low[1] * c.lowX1 + p.low[2] * c.lowY1;
    c.lowX1 = x;
    c.lowY1 = low;
    const float high = p.high[0] * low + p.high[1] * c.highX1 + p.high[2] * c.highY1;
    c.highX1 = low;
    c.highY1 = high;
    const float y = p.peaking[0] * high + p.peaking[1] * c.peakX1 + p.peaking[2] * c.peakX2 + p.peaking[3] * c.peakY1 + p.peaking[4] * c.peakY2;
    // The older sample moves first; in the other order both delays would hold the newest value.
    c.peakX2 = c.peakX1;
    c.peakX1 = high;
    c.peakY2 = c.peakY1;
    c.peakY1 = y;
    return y;
}

void ThreeBandEQKernel::process (const ThreeBandEQAudioRateParams& parameters, const AudioBlock& input, AudioBlock& output) noexcept
{
    input.findPeaks (inputPeaks);
    const bool enabled = parameters.enabled != 0;
    if (! enabled && ramp == 0.0f)
    {
        // A bypassed block's peaks are those of its input.
        output.copyFrom (input);
        std::copy (std::begin (inputPeaks), std::end (inputPeaks), std::begin (outputPeaks));
        return;
    }
    if (ramp == 0.0f)
    {
        smoothedTrim = parameters.trim;
        clearFilters();
    }

    // The filter states and coefficients live in locals for the block, so they stay in registers.
    const auto p = parameters;
    Channel left = channels[0], right = channels[1];
    double trim = smoothedTrim;
    for (int i = 0; i < AudioBlock::numSamples; i += 2)
    {
        // Covers 1/256 of the remaining distance per frame: a step from 1.0 to 0.5 stands near
        // 0.684 after 256 frames.
        trim += (p.trim - trim) / 256.0;
        const auto gain = static_cast<float> (trim);
        const float inLeft = input.samples[i], inRight = input.samples[i + 1];
        output.samples[i] = filter (p, left, gain * inLeft);
        output.samples[i + 1] = filter (p, right, gain * inRight);
    }
    channels[0] = left;
    channels[1] = right;
    smoothedTrim = trim;

    const float target = enabled ? 1.0f : 0.0f;
    // The fade goes on from the present ramp, so a switch in mid-fade turns round without a jump.
    // The dry part is read from input after output was written, which is why the two blocks must
    // differ.
    if (ramp != target)
    {
        const float step = enabled ? 1.0f / crossfadeFrames : -1.0f / crossfadeFrames;
        for (int i = 0; i < AudioBlock::numSamples; i += 2)
        {
            ramp = std::clamp (ramp + step, 0.0f, 1.0f);
            // Float steps of 1/1152 may fall a rounding short of the end; the fade ends on time.
            if (std::fabs (target - ramp) < 0.5f / crossfadeFrames)
                ramp = target;
            output.samples[i] = ramp * output.samples[i] + (1.0f - ramp) * input.samples[i];
            output.samples[i + 1] = ramp * output.samples[i + 1] + (1.0f - ramp) * input.samples[i + 1];
        }
    }
    output.findPeaks (outputPeaks);
}

std::int32_t ThreeBandEQKernel::meterLevelOfPeak (float peak) noexcept
{
    // Written as a negation because a comparison with NaN is false. A peak of 0.5 is -6.0206 dB
    // and reads -602; 8.0 is about 18 dB and is held at 1200.
    if (! (peak > 0.0f))
        return -9600;
    const double decibels = std::clamp (20.0 * std::log10 (static_cast<double> (peak)), -96.0, 12.0);
    return static_cast<std::int32_t> (std::lround (decibels * 100.0));
}
} // namespace Corvane
