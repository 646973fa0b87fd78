#pragma once

#include "Engine/AudioThreadManager.h"
#include "Mixer/AudioBlock.h"
#include "Mixer/MixerCore.h"
#include "Performance/PerformanceSlotOutputState.h"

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
    /** On synthesis thread `synthesisThread`: the sounding performances' render phase 1, 2 or 3. */
    void renderPhase (std::int32_t phase, std::int32_t synthesisThread) override;
    /** On the mixer thread: the sounding performances' mix step, then the output stage of each
        slot whose performance sounds (started when its performance started, stopped when it
        left), slot 0 first. */
    void mixPerformances() override;
    /** On the mixer thread: the main output's period, then output bus 0 into the driver's
        output (silence when nothing wrote it). */
    void processMainOutput() override;
    /** After the period: a slot whose performance was stopped at once stops its stage; the core
        points back at its own inputs and output buses. */
    void finishTransitionSlots() override;
    /** After the period: the sounding performances place their patches on the synthesis
        threads; false when a patch still waits for its slot. */
    bool collectPatchStates (LoadBalancer::PatchAccumulator& record) override;

    /** True while a voice sounds or waits to start. Without voices the synthesis threads have
        nothing to render and the period thread would only wait for the mixer's step, so it runs
        that step itself. */
    bool needsWorkers() override;

    /** True when the last period put only silence on the main output and the engine has nothing due:
        its periods may wait for a batch until work arrives. */
    bool mayRest() override;

    /** The mixer core. */
    MixerCore& getMixer() noexcept { return mixer; }
    /** The output stage of sounding slot 0 or 1. */
    PerformanceSlotOutputState& getOutputStage (int slot) noexcept { return stages[slot]; }

private:
    Engine& engine;
    MixerCore& mixer;
    AudioBlock periodInputs[MixerCore::numBuses] {};
    MixerCore::OutputBuses periodOutputs {};
    float* const* driverOutput = nullptr;
    bool outputSounded = false; // written by the mixer's step, read after the period
    PerformanceSlotOutputState stages[2] { { mixer, 0 }, { mixer, 1 } };
};
} // namespace Corvane
