#pragma once

#include "Engine/AudioThreadManager.h"
#include "Mixer/AudioBlock.h"
#include "Mixer/MixerCore.h"
#include "Mixer/OutputChannelChain.h"
#include "Mixer/OutputChannelRecord.h"

namespace Corvane
{
class Engine;

/** What the engine's audio periods render: the mixer core over the driver's buffers, the
    sounding performances' channel lists and the main output. The driver's planar channels are
    carried into and out of the core's interleaved blocks here. No lock, no allocation. */
class EngineRenderer : public AudioThreadManager::Renderer
{
public:
    /** A renderer of the engine's main output over `mixer`. */
    EngineRenderer (Engine& engine, MixerCore& mixer);

    EngineRenderer (const EngineRenderer&) = delete;
    EngineRenderer& operator= (const EngineRenderer&) = delete;

    /** On the period thread: points the core at the period's inputs (the driver's two channels
        as external input 0) and output buses, and starts the cycle. */
    void mixPeriod (const float* const* input, float* const* output) override;
    /** On the mixer thread: runs the channel list of each sounding slot that has channels and
        adds its audio outputs into the output buses. */
    void mixPerformances() override;
    /** On the mixer thread: the main output's period, then output bus 0 into the driver's
        output (silence when nothing wrote it). */
    void processMainOutput() override;
    /** Points the core back at its own inputs and output buses. */
    void finishTransitionSlots() override;

    /** The mixer core. */
    MixerCore& getMixer() noexcept { return mixer; }

private:
    void runOutputStage (int slot) noexcept;

    Engine& engine;
    MixerCore& mixer;
    AudioBlock periodInputs[MixerCore::numBuses] {};
    MixerCore::OutputBuses periodOutputs {};
    float* const* driverOutput = nullptr;
    // Stand-in for the performances' slot output stages, which the sound-transition manager
    // runs once it exists: unity output channels, no slot gain ramp.
    OutputChannelRecord outputRecord;
    OutputChannelChain outputChains[2][MixerCore::numBuses];
};
} // namespace Corvane
