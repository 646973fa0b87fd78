/*
 * Each audio period passes through here in steps: mixPeriod lends the driver's buffers to the
 * mixer core, renderPhase and mixPerformances let the sounding performances render and mix,
 * processMainOutput copies the result back, and finishTransitionSlots withdraws the borrowed
 * pointers. The driver's output pointer is kept between the first and last of these steps. The
 * transition manager is fetched anew in each step that uses it and may be null, in which case the
 * slots count as silent.
 */
#include "Engine/EngineRenderer.h"

#include "Engine/Engine.h"
#include "Engine/HvtManager.h"
#include "Mixer/MainOutputBase.h"

#include <algorithm>
#include <iterator>

namespace Corvane
{
EngineRenderer::EngineRenderer (Engine& owner, MixerCore& mixerCore) : engine (owner), mixer (mixerCore) {}

void EngineRenderer::mixPeriod (const float* const* input, float* const* output)
{
    driverOutput = output;
    auto& external = periodInputs[0];
    for (int frame = 0; frame < AudioBlock::numFrames; ++frame)
    {
        // Planar channels become left/right pairs: frame 3 fills samples 6 and 7. Without driver
        // input the block is still overwritten with zeros, so no earlier period's audio remains.
        external.samples[2 * frame] = input != nullptr ? input[0][frame] : 0.0f;
        external.samples[2 * frame + 1] = input != nullptr ? input[1][frame] : 0.0f;
    }
    mixer.setExternalInputs (periodInputs);
    mixer.setOutputBuses (&periodOutputs);
    mixer.startCycle();
}

void EngineRenderer::renderPhase (std::int32_t phase, std::int32_t synthesisThread)
{
    auto* transitions = engine.getHvtManager();
    if (transitions == nullptr)
        return;
    switch (phase)
    {
        case 1: transitions->renderPhase1 (synthesisThread); break;
        case 2: transitions->renderPhase2 (synthesisThread); break;
        case 3: transitions->renderPhase3 (synthesisThread); break;
        default: break;
    }
}

void EngineRenderer::mixPerformances()
{
    auto* transitions = engine.getHvtManager();
    // The performances' mix step writes the period's records the stages read.
    if (transitions != nullptr)
        transitions->mixPerformances();
    for (int slot = 0; slot < 2; ++slot)
    {
        auto& stage = stages[slot];
        const auto* output = transitions != nullptr ? &transitions->getSlotOutputBlock (slot) : nullptr;
        // Testing the manager through output first makes it sure that transitions is not null
        // further down.
        if (output == nullptr || ! output->active)
        {
            stage.stopOutput();
            continue;
        }
        auto& subRate = transitions->getSlotSubRateBlock (slot);
        auto& data = subRate.stage;
        // Gain and stop request are copied before the stage starts or runs, since both calls
        // receive this same data.
        data.targetGain = subRate.outputGain;
        data.stopRequest = subRate.cut;
        if (! stage.isActive())
            stage.startOutput (data);
        // A suspended performance keeps its stage active but adds no block this period.
        if (! stage.isStopped() && ! output->suspended)
            stage.runOutputBlock (data);
    }
}

void EngineRenderer::processMainOutput()
{
    auto& main = mixer.getMainOutputBuffer();
    // The main output works on the buffer in place, so the silence test and the copy below see its
    // result.
    if (auto* output = engine.getMainOutput())
        output->process (main);
    // A performance's output stage flags its bus even while it passes silence.
    outputSounded = main.flag && std::any_of (std::begin (main.block.samples), std::end (main.block.samples), [] (float sample) { return sample != 0.0f; });

    // outputSounded is already set at this point, so mayRest has a current answer even for a
    // period without driver output.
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
    auto* transitions = engine.getHvtManager();
    // Only stages that started and have not stopped yet are told of the slot's stop request.
    for (int slot = 0; slot < 2; ++slot)
        if (transitions != nullptr && stages[slot].isActive() && ! stages[slot].isStopped())
            stages[slot].markStopped (transitions->getSlotSubRateBlock (slot).stage.stopRequest);
    mixer.setExternalInputs (nullptr);
    mixer.setOutputBuses (nullptr);
    driverOutput = nullptr;
}

bool EngineRenderer::needsWorkers()
{
    return engine.hasVoicesToRender();
}

bool EngineRenderer::mayRest()
{
    return ! outputSounded && engine.mayRest();
}

bool EngineRenderer::collectPatchStates (LoadBalancer::PatchAccumulator& record)
{
    auto* transitions = engine.getHvtManager();
    // Without a manager no patch can be waiting, so the answer is true.
    return transitions == nullptr || transitions->collectPatchStates (record);
}
} // namespace Corvane
