/*
 * Mixes one cycle at a time over two halves that swap roles, so that a signal can be read in the
 * same cycle or one cycle late. startCycle must come first: it swaps the halves, lowers the flags
 * and gathers the threads' buses. processChannelList then takes each channel of a chain through
 * input, rack and routes, summing into buffers that channels later in the chain can read. Gains
 * reached at the end of a block stay in the channel's state and start the next one, which avoids
 * steps between blocks.
 */
#include "Mixer/MixerCore.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/EffectSlotManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Corvane
{
namespace
{
int channelsInService() noexcept
{
    return std::clamp (2 * SynthLimits::getMaxNumPerformanceTracks(), 0, MixerSlotTable::maxChannels);
}
} // namespace

MixerCore::MixerCore (MixerSlotTable& slotTable, EffectSlotManager& slots)
    : table (slotTable), effectSlots (slots), numChannels (channelsInService())
{
    for (int i = 0; i < MixerSlotTable::maxChannels; ++i)
        states[i].index = static_cast<std::uint8_t> (i);
}

void MixerCore::startCycle() noexcept
{
    // The swap comes first, so the clearing below hits the older half and the last cycle's signals
    // stay readable through previous.
    std::swap (current, previous);
    for (auto& region : current->regions)
    {
        // Lowering the flag is enough to empty a bus, since readers fall back to silence when it
        // is down.
        for (auto& bus : region.buses)
            bus.flag = false;
        for (auto& output : region.outputs)
            output.first.flag = false;
    }
    for (auto& bus : current->channelBuses)
        bus.flag = false;

    // Runs before the thread flags are lowered below; the other way round, the synthesised signals
    // would be lost.
    for (int channel = 0; channel < numChannels; ++channel)
        for (auto& set : threadBuses)
            if (set[channel].flag)
                current->channelBuses[channel].accumulate (set[channel].block);

    for (auto& set : threadBuses)
        for (auto& bus : set)
            bus.flag = false;
    for (auto& bus : outputBuses->buses)
        bus.flag = false;
    outputBuses->extra.clear();
}

void MixerCore::processChannelList (int slot) noexcept
{
    if (slot != 0 && slot != 1)
        return;
    // A chain never holds more channels than there are; the bound keeps a broken link from looping.
    int index = table.heads[slot];
    for (int visited = 0; index >= 0 && index < numChannels && visited < numChannels; ++visited)
    {
        processChannel (states[index], table.requests[index], slot);
        // Chain order matters: a channel reads its own bus from the current half, so a send to a
        // channel that has already run is not heard.
        index = table.requests[index].next;
    }
}

const AudioBlock& MixerCore::readSource (const MixerChannelRequest& request) const noexcept
{
    const auto& source = request.inputSource;
    const int region = request.inputRegion;
    // Anything outside the buffers reads silence.
    if (source.index >= numBuses || (source.kind >= 3 && region != 0 && region != 1))
        return silence;
    switch (source.kind)
    {
        case 1: return externalInputs[source.index];
        // A non-zero third byte reads the bus one cycle late, which lets a channel hear a bus that
        // is filled after it has run.
        case 3: return (source.third != 0 ? previous : current)->regions[region].buses[source.index].readOr (silence);
        // Audio outputs are read from the previous half whatever the third byte says.
        case 4: return previous->regions[region].outputs[source.index].second;
        default: return silence;
    }
}

MixerBuffer* MixerCore::destinationOf (const RoutingAddress& address, int slot) noexcept
{
    // Kind 1 is a source only, so as a destination it yields null like kind 0, and the route stays
    // silent.
    switch (address.kind)
    {
        case 2: return address.index < numChannels ? &current->channelBuses[address.index] : nullptr;
        case 3: return address.index < numBuses ? &current->regions[slot].buses[address.index] : nullptr;
        case 4: return address.index < numBuses ? &current->regions[slot].outputs[address.index].first : nullptr;
        default: return nullptr;
    }
}

void MixerCore::processChannel (ChannelState& state, const MixerChannelRequest& request, int slot) noexcept
{
    // Leaving here also freezes the smoothed gains, which startChannel sets anew at the next
    // allocation.
    if (! state.active || state.processed)
        return;

    AudioBlock input;
    if (request.inputSource.kind != 0)
    {
        const auto& source = readSource (request);
        // The ramp adds step once per frame, so the last frame lands on the requested gain; from 0
        // to 1, the middle of the block is at about 0.5.
        const float from = state.inputGain, step = (request.inputGain - from) / AudioBlock::numFrames;
        for (int frame = 0; frame < AudioBlock::numFrames; ++frame)
        {
            const float gain = from + step * static_cast<float> (frame + 1);
            const float left = source.samples[2 * frame], right = source.samples[2 * frame + 1];
            switch (request.inputMode)
            {
                case 0: input.samples[2 * frame] = left * gain; input.samples[2 * frame + 1] = right * gain; break;
                case 1: input.samples[2 * frame] = input.samples[2 * frame + 1] = left * gain; break;
                case 2: input.samples[2 * frame] = input.samples[2 * frame + 1] = right * gain; break;
                default: input.samples[2 * frame] = input.samples[2 * frame + 1] = 0.0f; break;
            }
        }
        // Stores the exact target, so rounding in the ramp does not build up over blocks.
        state.inputGain = request.inputGain;
    }
    else
    {
        input.copyFrom (current->channelBuses[state.index].readOr (silence));
    }

    AudioBlock processed;
    processChain (state.eq, state.rack, request.chain, input, processed);

    // The main route and the sends all fade from the same previousFinalGain, so it is updated only
    // after the last send.
    route (state.mainGains, request.mainRoute, state.previousFinalGain, request.finalGain, processed, slot, state.outputPeaks);
    for (int send = 0; send < MixerChannelRequest::numSends; ++send)
        route (state.sendGains[send], request.sends[send], state.previousFinalGain, request.finalGain, processed, slot, nullptr);

    state.previousFinalGain = request.finalGain;
    // The marked channel has now had its final block; processed keeps it silent until startChannel
    // lowers it.
    if (request.mark != 0)
        state.processed = true;
}

void MixerCore::route (double (&gains)[4], const MixerRoute& target, float fromGain, float toGain, const AudioBlock& input, int slot,
                       float* peaks) noexcept
{
    auto* destination = destinationOf (target.address, slot);
    if (destination == nullptr)
    {
        // Zeroed gains make a route that gets a destination later fade in from silence.
        std::fill (std::begin (gains), std::end (gains), 0.0);
        if (peaks != nullptr)
            peaks[0] = peaks[1] = 0.0f;
        return;
    }

    AudioBlock output;
    const float delta = toGain - fromGain;
    for (int frame = 0; frame < AudioBlock::numFrames; ++frame)
    {
        // Linear across the block, landing exactly on the target at the last frame.
        const float finalGain = fromGain + delta * (static_cast<float> (frame + 1) / AudioBlock::numFrames);
        // Each frame closes 1/256 of the remaining gap: from 0 towards 1, the first frame gives
        // about 0.004 and frame 256 about 0.63. The gains live in the channel state, so the
        // approach continues across blocks.
        for (int g = 0; g < 4; ++g)
            gains[g] += (target.gains[g] - gains[g]) / 256.0;
        const double left = input.samples[2 * frame], right = input.samples[2 * frame + 1];
        // Gains 0 and 2 feed the left side, 1 and 3 the right, so gains of 1, 0, 0, 1 pass stereo
        // unchanged.
        output.samples[2 * frame] = static_cast<float> ((gains[0] * left + gains[2] * right) * finalGain);
        output.samples[2 * frame + 1] = static_cast<float> ((gains[1] * left + gains[3] * right) * finalGain);
    }
    destination->accumulate (output);
    if (peaks != nullptr)
        output.findPeaks (peaks);
}

void MixerCore::processChain (ThreeBandEQKernel& eq, EffectRackState& rack, const MixerChainRequest& chain, const AudioBlock& input,
                              AudioBlock& output) noexcept
{
    // Two work blocks take turns, so no stage reads and writes the same one. With eqPosition 0,
    // the EQ fills work[0] and the rack work[1]; with 1, the rack fills work[0] and the EQ
    // work[1].
    AudioBlock work[2];
    const AudioBlock* latest = &input;
    int next = 0;
    auto advance = [&]
    {
        latest = &work[next];
        next ^= 1;
    };

    if (chain.eqPosition == 0)
    {
        eq.process (chain.eq, *latest, work[next]);
        advance();
    }
    // The clamp keeps the rack within the request's four insert slots.
    const int places = std::clamp (SynthLimits::getMaxNumInsertEffectsPerRack(), 0, MixerChainRequest::numInsertSlots);
    rack.process (*this, chain.insertSlots, places, *latest, work[next]);
    advance();
    if (chain.eqPosition == 1)
    {
        eq.process (chain.eq, *latest, work[next]);
        advance();
    }
    output.copyFrom (*latest);
}

void MixerCore::startChannel (int index) noexcept
{
    if (index < 0 || index >= numChannels)
        return;
    auto& state = states[index];
    const auto& request = table.requests[index];
    state.active = true;
    state.processed = false;
    // Taking over the request's gains, rather than those left by the slot's last sound, prevents a
    // ramp from stale values in the first block.
    state.inputGain = request.inputGain;
    state.eq.reset (request.chain.eq);
    state.rack.reset();
    for (int g = 0; g < 4; ++g)
    {
        state.mainGains[g] = request.mainRoute.gains[g];
        for (int send = 0; send < MixerChannelRequest::numSends; ++send)
            state.sendGains[send][g] = request.sends[send].gains[g];
    }
    state.previousFinalGain = request.finalGain;
}

void MixerCore::stopChannel (int index) noexcept
{
    if (index >= 0 && index < numChannels)
        states[index].active = false;
}

// Only the pointer is kept, so the blocks must outlive every cycle that reads them.
void MixerCore::setExternalInputs (const AudioBlock* inputs) noexcept { externalInputs = inputs != nullptr ? inputs : ownInputs; }

// startCycle clears whichever buses are set when it runs, so a period's buses need to be set
// before it.
void MixerCore::setOutputBuses (OutputBuses* buses) noexcept { outputBuses = buses != nullptr ? buses : &ownOutputs; }
} // namespace Corvane
