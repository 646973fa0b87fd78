#pragma once

#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class VeskWaveSequencer;

/** The engine-side state of one running wave sequence, handed out by the wave-sequencer state
    pool and linked to at most two voices. */
class alignas (16) WaveSequencerSubRateParams : public RhythmicStepGeneratorSubRateParams
{
public:
    /** What a block is doing. */
    enum State : std::int64_t
    {
        idle = 0,
        running = 2,
        releasedWhileLinked = 3
    };

    /** The voice-side record that links a voice to a block: its back pointer, its performance
        slot and the note's tag. The voice model keeps one per note and hands it to the note's
        voices through their start records (`VoiceStartInfo::link`); the pool clears the back
        pointer when the block goes back. */
    struct VoiceLink
    {
        /** The block the voice follows, or null. */
        WaveSequencerSubRateParams* block = nullptr;
        /** The performance slot of the voice (0 or 1). */
        std::int32_t slot = 0;
        /** The block's instance tag when the note took it, so that a voice whose note has
            given the block back cannot join the next note that takes it; 0: not checked. */
        std::int32_t noteTag = 0;
    };

    /** A fresh block: the base reset twice over (once as a base, once as this block) and every
        field of its own 0. */
    WaveSequencerSubRateParams() noexcept;
    ~WaveSequencerSubRateParams() override = default;

    using RhythmicStepGeneratorSubRateParams::reset;
    /** Clears the block for a new run; `engineContext` is the system root, or null. The note's
        sequencer sets up the rest of the run when the note takes the block. */
    void reset (const void* engineContext) noexcept
    {
        static_cast<void> (engineContext);
        RhythmicStepGeneratorSubRateParams::reset();
        startPosition = {};
        voicePair = {};
    }

    /** The note's voice pair. */
    VoicePair* getVoicePair() noexcept override { return &voicePair; }
    /** The note's voice pair. */
    const VoicePair* getVoicePair() const noexcept override { return &voicePair; }

    /** The note's two voices, in the order they joined. */
    VoicePair voicePair;

    /** The wave sequencer that runs the block, or null. */
    VeskWaveSequencer* owner = nullptr;
    /** The engine period counter when the block was taken. */
    std::int32_t stamp = 0;
    /** The start position in clocks, as the sum of the two parts (coarse, fine). */
    std::array<double, 2> startPosition {};

    /** The state: `idle`, `running` or `releasedWhileLinked`. */
    std::int64_t state = idle;
    /** Kept for the wave sequencer. */
    std::int64_t reserved = 0;
    /** The voice records linked to the block, or null. */
    VoiceLink* voiceLinks[2] = { nullptr, nullptr };
    /** The two link values: the records the links stand for. */
    std::int64_t linkValues[2] = { 0, 0 };

    /** The link value that stands for a record. */
    static std::int64_t linkValueOf (const VoiceLink& record) noexcept { return static_cast<std::int64_t> (reinterpret_cast<std::intptr_t> (&record)); }
};

} // namespace Corvane
