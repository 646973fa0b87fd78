#pragma once

#include "Mixer/AudioBlock.h"
#include "Mixer/EffectRackState.h"
#include "Mixer/OutputChannelRecord.h"
#include "Mixer/ThreeBandEQKernel.h"

namespace Corvane
{
class MixerCore;

/** The processing of one audio output of a sounding performance: what the channels wrote into the
    output's buffer runs through the output channel's rack, a smoothed gain and its post-fader
    effects into the buffer's second block. */
class OutputChannelChain
{
public:
    /** Starts at the record: the EQ on or off as it says, both racks' effects' stages anew,
        peaks 0, the gain at its value. */
    void initialise (const OutputChannelRecord& record) noexcept;
    /** One block from the first block of `buffer` (silence when not flagged) into its second. */
    void process (MixerCore& mixer, WideMixerBuffer& buffer, const OutputChannelRecord& record) noexcept;

    /** The peak of the last result (left, right). */
    const float* getPeaks() const noexcept { return peaks; }
    /** The EQ's state. */
    const ThreeBandEQKernel& getEQ() const noexcept { return eq; }
    /** The pre-fader rack's effects' state. */
    const EffectRackState& getPreFaderRack() const noexcept { return preFaderRack; }
    /** The post-fader effects' state. */
    const EffectRackState& getPostFaderRack() const noexcept { return postFaderRack; }

private:
    ThreeBandEQKernel eq;
    EffectRackState preFaderRack;
    EffectRackState postFaderRack;
    double smoothedGain = 0.0;
    float peaks[2] = { 0.0f, 0.0f };
};
} // namespace Corvane
