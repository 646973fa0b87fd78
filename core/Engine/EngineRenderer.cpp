#include "Engine/EngineRenderer.h"

#include "Engine/Engine.h"
#include "Mixer/MainOutputBase.h"

namespace Corvane
{
EngineRenderer::EngineRenderer (Engine& owner, MixerCore& mixerCore) : engine (owner), mixer (mixerCore)
{
    for (auto& slot : outputChains)
        for (auto& chain : slot)
            chain.initialise (outputRecord);
}

void EngineRenderer::mixPeriod (const float* const* input, float* const* output)
{
    driverOutput = output;
    auto& external = periodInputs[0];
    for (int frame = 0; frame < AudioBlock::numFrames; ++frame)
    {
        external.samples[2 * frame] = input != nullptr ? input[0][frame] : 0.0f;
        external.samples[2 * frame + 1] = input != nullptr ? input[1][frame] : 0.0f;
    }
    mixer.setExternalInputs (periodInputs);
    mixer.setOutputBuses (&periodOutputs);
    mixer.startCycle();
}

void EngineRenderer::mixPerformances()
{
    for (int slot = 0; slot < 2; ++slot)
        if (mixer.getSlotTable().heads[slot] >= 0)
            runOutputStage (slot);
}

void EngineRenderer::runOutputStage (int slot) noexcept
{
    mixer.processChannelList (slot);
    auto& region = mixer.getCurrentHalf().regions[slot];
    for (int output = 0; output < MixerCore::numBuses; ++output)
    {
        outputChains[slot][output].process (mixer, region.outputs[output], outputRecord);
        mixer.getOutputBuses().buses[output].accumulate (region.outputs[output].second);
    }
}

void EngineRenderer::processMainOutput()
{
    auto& main = mixer.getMainOutputBuffer();
    if (auto* output = engine.getMainOutput())
        output->process (main);

    if (driverOutput == nullptr)
        return;
    for (int frame = 0; frame < AudioBlock::numFrames; ++frame)
    {
        driverOutput[0][frame] = main.flag ? main.block.samples[2 * frame] : 0.0f;
        driverOutput[1][frame] = main.flag ? main.block.samples[2 * frame + 1] : 0.0f;
    }
}

void EngineRenderer::finishTransitionSlots()
{
    mixer.setExternalInputs (nullptr);
    mixer.setOutputBuses (nullptr);
    driverOutput = nullptr;
}
} // namespace Corvane
