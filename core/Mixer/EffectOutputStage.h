#pragma once

#include "Mixer/AudioBlock.h"

namespace Corvane
{
/** The output stage of one effect of a rack: the effect's first kernel stage, a gain smoothed
    towards the effect's target gain, then its second kernel stage, with the peak of the result.
    Runs on an audio thread: no lock, no allocation. */
class EffectOutputStage
{
public:
    /** One kernel stage of an effect: a block in, a block out, with state of its own. */
    class KernelStage
    {
    public:
        /** Destroys the stage. */
        virtual ~KernelStage() = default;
        /** Clears the stage's processing state. */
        virtual void clear() noexcept = 0;
        /** One block from `input` to `output` (never the same block). */
        virtual void process (const AudioBlock& input, AudioBlock& output) noexcept = 0;
    };

    /** A stage over the effect's two kernel stages (null: that stage passes its block on). */
    explicit EffectOutputStage (KernelStage* first = nullptr, KernelStage* second = nullptr) noexcept;

    /** Records whether the effect is enabled and, when it is, clears both kernel stages; the
        gain starts at `target`. */
    void reset (bool enabled, double target) noexcept;
    /** The gain the smoothing moves towards from the next block on. */
    void setTarget (double target) noexcept { targetGain = target; }
    /** One block from `input` to `output` (never the same block). */
    void process (const AudioBlock& input, AudioBlock& output) noexcept;

    /** Whether the effect was enabled at the last reset. */
    bool isEnabled() const noexcept { return enabled; }
    /** The smoothed gain reached at the end of the last block. */
    double getGain() const noexcept { return gain; }
    /** The largest absolute sample of the last result (left, right). */
    const float* getPeaks() const noexcept { return peaks; }

private:
    void applyGain (AudioBlock& block) noexcept;

    KernelStage* firstStage;
    KernelStage* secondStage;
    bool enabled = false;
    double gain = 0.0;
    double targetGain = 0.0;
    float peaks[2] = { 0.0f, 0.0f };
};
} // namespace Corvane
