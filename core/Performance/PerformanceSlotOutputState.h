#pragma once

#include "Mixer/OutputChannelChain.h"
#include "Mixer/OutputChannelRecord.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class MixerCore;

/** The output stage of one sounding slot: once per block, while its performance sounds in the
    slot, it advances the slot's two frame-position counters, has the mixer block run the slot's
    channel list, passes every audio output through its output channel's chain and adds it into
    the output bus of the same index with a gain that ramps across the block from the last
    block's gain to the slot's gain. The ramp is what fades a held performance out. */
class PerformanceSlotOutputState
{
public:
    /** Audio outputs of a performance at most. */
    static constexpr int maxOutputs = 4;

    /** What the performance writes for its slot and the stage reads. Until a performance's audio
        output channels prepare them, the records pass at unity gain. */
    struct BlockData
    {
        /** Set when the performance's sound was stopped at once. */
        bool stopRequest = false;
        /** The slot's gain for this block: the square of the transition gain. */
        float targetGain = 0.0f;
        /** Per-frame increment and running flag of each position counter. */
        struct CounterInput
        {
            std::int32_t increment = 0; ///< frames per frame
            bool running = false;       ///< whether the counter runs
        } counters[2];
        /** The performance's audio outputs (at most four). */
        std::int8_t outputCount = maxOutputs;
        /** The engine record of each audio output channel. */
        OutputChannelRecord outputs[maxOutputs];
    };

    /** A position counter. */
    struct Counter
    {
        std::int32_t blockStart = 0; ///< the counter at the block's start
        std::int32_t increment = 0;  ///< the increment of the block
        std::int32_t counter = 0;    ///< the position after the block
        bool running = true;         ///< whether it runs
        std::int32_t positions[64] {}; ///< the position of every frame of the block
    };

    /** The stage of sounding slot `slot` (0 or 1) over `mixer`: idle, gain 0, counters at 0 and running. */
    PerformanceSlotOutputState (MixerCore& mixer, int slot);

    /** Starts the stage: the gain at the block's target, counters back to 0, every output chain
        at its record; active and not stopped. */
    void startOutput (const BlockData& data) noexcept;
    /** Stops the stage. */
    void stopOutput() noexcept { active = false; }
    /** After a period: a set stop request stops the stage until the next start. */
    void markStopped (bool stopRequest) noexcept;
    /** The initialisation of `startOutput` without changing whether the stage runs. */
    void resetOutput (const BlockData& data) noexcept;
    /** One block: counters, the slot's channel list, then `mixOutputs`. */
    void runOutputBlock (const BlockData& data) noexcept;
    /** The outputs through their chains into the output buses with the gain ramp; the gain ends
        at the block's target. */
    void mixOutputs (const BlockData& data) noexcept;
    /** Advances `counter` by one block at `input`. */
    static void advanceCounter (Counter& counter, const BlockData::CounterInput& input) noexcept;

    /** True while started and not stopped by `stopOutput`. */
    bool isActive() const noexcept { return active; }
    /** True once a stop request was seen. */
    bool isStopped() const noexcept { return stopped; }
    /** The gain reached at the end of the last block. */
    float getGain() const noexcept { return gain; }
    /** Counter 0 or 1. */
    const Counter& getCounter (int index) const noexcept { return counters[index]; }
    /** The slot. */
    int getSlot() const noexcept { return slot; }
    /** The chain state of output 0 to 3. */
    const OutputChannelChain& getOutputChain (int output) const noexcept { return outputStates[static_cast<std::size_t> (output)]; }

private:
    MixerCore& mixer;
    const int slot;
    bool active = false;
    bool stopped = false;
    float gain = 0.0f;
    std::array<Counter, 2> counters {};
    std::array<OutputChannelChain, maxOutputs> outputStates {};
};
} // namespace Corvane
