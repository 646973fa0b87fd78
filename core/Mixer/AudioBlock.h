#pragma once

#include <cstddef>
#include <cstdint>

namespace Corvane
{
/** One engine block: 64 stereo frames of 32-bit floats, interleaved left and right. The helpers
    work four samples at a time and neither lock nor allocate. */
struct AudioBlock
{
    /** Frames of a block. */
    static constexpr int numFrames = 64;
    /** Samples of a block (two per frame). */
    static constexpr int numSamples = 2 * numFrames;

    /** The samples, left then right of each frame. */
    alignas (64) float samples[numSamples];

    /** Sets every sample to 0. */
    void clear() noexcept;
    /** Copies another block into this one. */
    void copyFrom (const AudioBlock& source) noexcept;
    /** Adds another block sample by sample. */
    void addFrom (const AudioBlock& source) noexcept;
    /** The largest absolute sample of each channel (left, right). */
    void findPeaks (float peaks[2]) const noexcept;
    /** Scales each frame by `gain`, which first moves 1/256 of the way to `target` (double
        precision, rounded to a float for the samples). */
    void applySmoothedGain (double& gain, double target) noexcept;
};

/** A block that says whether it holds this cycle's signal; without the flag it reads as silence,
    so the first writer of a cycle overwrites it and later ones add to it. */
struct MixerBuffer
{
    /** The samples. */
    AudioBlock block;
    /** Set once the block holds this cycle's signal. */
    bool flag = false;

    /** The accumulate rule: adds `source` when the flag is set, else copies it; sets the flag. */
    void accumulate (const AudioBlock& source) noexcept;
    /** The block, or `silence` when the flag is clear. */
    const AudioBlock& readOr (const AudioBlock& silence) const noexcept { return flag ? block : silence; }
};

/** An audio output's buffer: the flagged block the channels write, then the block the output
    channel's chain makes of it. */
struct WideMixerBuffer
{
    /** The channels' sum. */
    MixerBuffer first;
    /** The output channel's result. */
    AudioBlock second;
};
} // namespace Corvane
