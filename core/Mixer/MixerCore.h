#pragma once

#include "Mixer/AudioBlock.h"
#include "Mixer/EffectRackState.h"
#include "Mixer/MixerChannelRequest.h"
#include "Mixer/ThreeBandEQKernel.h"

#include <cstdint>

namespace Corvane
{
class EffectSlotManager;

/** The engine's signal store and mixing kernel. Per cycle it provides the buffers into which
    signals are summed (one per mixer channel, four buses and four audio outputs per sounding
    performance, and the output buses), runs each mixer channel of a sounding performance (input,
    the rack's EQ and insert effects, main route and four sends with smoothed gains and the sound's
    fade gain), and keeps the previous cycle's buffers for signals read one cycle late. The model
    side writes only the requests of the mixer slot table. No lock, no allocation. */
class MixerCore
{
public:
    /** External input blocks and output buses of a period. */
    static constexpr int numBuses = 4;
    /** Synthesis threads, each with its own bus set. */
    static constexpr int numThreads = 3;

    /** The output buses of a period: four buffers, then one further block. Bus 0 is the main output. */
    struct OutputBuses
    {
        /** The buses. */
        MixerBuffer buses[numBuses];
        /** The block behind them, zeroed at each cycle start. */
        AudioBlock extra;
    };

    /** What one sounding performance writes in a half: its buses and its audio outputs. */
    struct Region
    {
        /** The performance's buses, by bus number. */
        MixerBuffer buses[numBuses];
        /** The performance's audio outputs, by output index. */
        WideMixerBuffer outputs[numBuses];
    };

    /** The buffers of one cycle. */
    struct Half
    {
        /** Channel bus i belongs to mixer channel i. */
        MixerBuffer channelBuses[MixerSlotTable::maxChannels];
        /** Regions of sounding slots 0 and 1. */
        Region regions[2];
    };

    /** The kernel's own state of one mixer channel. */
    struct ChannelState
    {
        /** The channel's index. */
        std::uint8_t index = 0;
        /** Set while the channel's mixer slot is allocated. */
        bool active = false;
        /** Set once a marked channel has run its last block. */
        bool processed = false;
        /** The input gain reached at the end of the last block. */
        float inputGain = 0.0f;
        /** The EQ of the channel's rack. */
        ThreeBandEQKernel eq;
        /** The effects of the channel's rack. */
        EffectRackState rack;
        /** The main route's smoothed gains. */
        double mainGains[4] = {};
        /** The sends' smoothed gains. */
        double sendGains[MixerChannelRequest::numSends][4] = {};
        /** The final gain reached at the end of the last block. */
        float previousFinalGain = 0.0f;
        /** The main route's output peak (left, right). */
        float outputPeaks[2] = { 0.0f, 0.0f };
    };

    /** A core over the table's requests and the effect slot pool, with 2 × the maximum
        performance tracks channels (at most 36). Buffers start silent and unflagged. */
    MixerCore (MixerSlotTable& table, EffectSlotManager& effectSlots);

    MixerCore (const MixerCore&) = delete;
    MixerCore& operator= (const MixerCore&) = delete;

    /** Once per period, before the audio threads work: swaps the halves, clears the new half's
        flags, sums the threads' bus sets into the channel buses, clears the output buses. */
    void startCycle() noexcept;
    /** Runs every channel of mixer chain `slot` in chain order. */
    void processChannelList (int slot) noexcept;
    /** One channel, for sounding slot `slot`. */
    void processChannel (ChannelState& state, const MixerChannelRequest& request, int slot) noexcept;
    /** A rack: the EQ at its position and the insert effects, each through its output stage in
        `rack`, from `input` to `output`. */
    void processChain (ThreeBandEQKernel& eq, EffectRackState& rack, const MixerChainRequest& chain, const AudioBlock& input,
                       AudioBlock& output) noexcept;

    /** Starts channel `index` at its request's values, its rack's effects' stages anew: called
        when its mixer slot is allocated. */
    void startChannel (int index) noexcept;
    /** Stops channel `index`: called when its mixer slot is released. */
    void stopChannel (int index) noexcept;

    /** Points the external inputs at a period's four blocks (null: the core's own silent blocks). */
    void setExternalInputs (const AudioBlock* inputs) noexcept;
    /** Points the output buses at a period's buffers (null: the core's own). */
    void setOutputBuses (OutputBuses* buses) noexcept;

    /** The output buses in use. */
    OutputBuses& getOutputBuses() noexcept { return *outputBuses; }
    /** The main output buffer: output bus 0. */
    MixerBuffer& getMainOutputBuffer() noexcept { return outputBuses->buses[0]; }
    /** The half of the current cycle. */
    Half& getCurrentHalf() noexcept { return *current; }
    /** The half of the previous cycle. */
    Half& getPreviousHalf() noexcept { return *previous; }
    /** Buffer `channel` of synthesis thread `thread`'s bus set. */
    MixerBuffer& getThreadBus (int thread, int channel) noexcept { return threadBuses[thread][channel]; }
    /** The state of channel `index`. */
    ChannelState& getChannelState (int index) noexcept { return states[index]; }
    /** The channels in service. */
    int getNumChannels() const noexcept { return numChannels; }
    /** The effect slot pool. */
    EffectSlotManager& getEffectSlots() noexcept { return effectSlots; }
    /** The requests the core reads. */
    MixerSlotTable& getSlotTable() noexcept { return table; }

private:
    const AudioBlock& readSource (const MixerChannelRequest& request) const noexcept;
    MixerBuffer* destinationOf (const RoutingAddress& address, int slot) noexcept;
    void route (double (&gains)[4], const MixerRoute& target, float fromGain, float toGain, const AudioBlock& input, int slot,
                float* peaks) noexcept;

    MixerSlotTable& table;
    EffectSlotManager& effectSlots;
    int numChannels;
    ChannelState states[MixerSlotTable::maxChannels];
    AudioBlock silence {};
    AudioBlock ownInputs[numBuses] {};
    OutputBuses ownOutputs {};
    const AudioBlock* externalInputs = ownInputs;
    OutputBuses* outputBuses = &ownOutputs;
    Half halves[2] {};
    Half* current = &halves[0];
    Half* previous = &halves[1];
    MixerBuffer threadBuses[numThreads][MixerSlotTable::maxChannels] {};
};
} // namespace Corvane
