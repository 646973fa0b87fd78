#include "Performance/PerformanceSlotOutputState.h"

#include "Mixer/MixerCore.h"

#include <algorithm>

namespace Corvane
{
PerformanceSlotOutputState::PerformanceSlotOutputState (MixerCore& mixerCore, int slotIndex) : mixer (mixerCore), slot (slotIndex) {}

void PerformanceSlotOutputState::resetOutput (const BlockData& data) noexcept
{
    gain = data.targetGain;
    for (auto& counter : counters)
    {
        counter.blockStart = 0;
        counter.increment = 0;
        counter.counter = 0;
        counter.running = true;
    }
    for (int output = 0; output < maxOutputs; ++output)
        outputStates[static_cast<std::size_t> (output)].initialise (data.outputs[output]);
}

void PerformanceSlotOutputState::startOutput (const BlockData& data) noexcept
{
    resetOutput (data);
    active = true;
    stopped = false;
}

void PerformanceSlotOutputState::markStopped (bool stopRequest) noexcept
{
    if (stopRequest)
        stopped = true;
}

void PerformanceSlotOutputState::advanceCounter (Counter& counter, const BlockData::CounterInput& input) noexcept
{
    if (! counter.running && input.running)
        counter.counter = 0;
    counter.running = input.running;
    counter.blockStart = counter.counter;
    counter.increment = input.increment;
    // Positions wrap as 32-bit counters do.
    const auto start = static_cast<std::uint32_t> (counter.counter), step = static_cast<std::uint32_t> (input.increment);
    for (std::uint32_t k = 0; k < 64; ++k)
        counter.positions[k] = static_cast<std::int32_t> (start + (k + 1) * step);
    counter.counter = static_cast<std::int32_t> (start + 64u * step);
}

void PerformanceSlotOutputState::runOutputBlock (const BlockData& data) noexcept
{
    for (int i = 0; i < 2; ++i)
        advanceCounter (counters[static_cast<std::size_t> (i)], data.counters[i]);
    mixer.processChannelList (slot);
    mixOutputs (data);
}

void PerformanceSlotOutputState::mixOutputs (const BlockData& data) noexcept
{
    const float delta = (data.targetGain - gain) * 0.015625f;
    auto& region = mixer.getCurrentHalf().regions[slot];
    const int outputs = std::clamp (static_cast<int> (data.outputCount), 0, maxOutputs);
    for (int output = 0; output < outputs; ++output)
    {
        auto& buffer = region.outputs[output];
        outputStates[static_cast<std::size_t> (output)].process (mixer, buffer, data.outputs[output]);

        AudioBlock ramped;
        float frameGain = gain;
        for (int frame = 0; frame < AudioBlock::numFrames; ++frame)
        {
            frameGain += delta;
            ramped.samples[2 * frame] = frameGain * buffer.second.samples[2 * frame];
            ramped.samples[2 * frame + 1] = frameGain * buffer.second.samples[2 * frame + 1];
        }
        mixer.getOutputBuses().buses[output].accumulate (ramped);
    }
    gain = data.targetGain;
}
} // namespace Corvane
