/*
 * Runs one output channel's block through its EQ and pre-fader rack, the smoothed gain and the
 * post-fader rack, with state carried from block to block.
 */
#include "Mixer/OutputChannelChain.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/MixerCore.h"

#include <algorithm>

namespace Corvane
{
void OutputChannelChain::initialise (const OutputChannelRecord& record) noexcept
{
    eq.reset (record.chain.eq);
    preFaderRack.reset();
    postFaderRack.reset();
    peaks[0] = peaks[1] = 0.0f;
    // Starting at the target gain avoids a ramp in the first block.
    smoothedGain = record.gain;
}

void OutputChannelChain::process (MixerCore& mixer, WideMixerBuffer& buffer, const OutputChannelRecord& record) noexcept
{
    static const AudioBlock silence {};
    AudioBlock work;
    mixer.processChain (eq, preFaderRack, record.chain, buffer.first.readOr (silence), work);
    work.applySmoothedGain (smoothedGain, record.gain);
    // The clamp keeps the configured limit within the chain's number of insert slots.
    const int places = std::clamp (SynthLimits::getMaxNumInsertEffectsPerRack(), 0, MixerChainRequest::numInsertSlots);
    postFaderRack.process (mixer, record.postFaderSlots, places, work, buffer.second);
    buffer.second.findPeaks (peaks);
}
} // namespace Corvane
