#pragma once

#include "Modulation/VectorEGPool/PerformanceVectorEG.h"

namespace Corvane
{
class VectorEGPool;
class VectorEGPerformance;

/** The vector-envelope run of one held note: every voice the note starts shares it. */
class PerformanceNoteVectorEG : public PerformanceVectorEG
{
public:
    /** Run `index` of `pool`. */
    PerformanceNoteVectorEG (VectorEGPool& pool, std::int32_t index, std::int32_t maxVoices);

    /** Attached; the first voice starts the run. */
    void attach (VectorEGVoice& voice) override;
    /** Detached; a run without voices or pending ones goes back to the pool. */
    void detach (VectorEGVoice& voice) override;

    /** Its index in the pool (also that of its block). */
    const std::int32_t poolIndex;
    /** The pool. */
    VectorEGPool& pool;
    /** The performance whose note it plays. */
    VectorEGPerformance* performance = nullptr;
    /** The note, 0..127. */
    std::int32_t note = 0;
    /** The note-on velocity. */
    std::int32_t velocity = 0;
    /** The release velocity. */
    std::int32_t releaseVelocity = 0;
    /** The run starts on the next tick. */
    bool startPending = false;
    /** The note has been released. */
    bool released = false;
};
} // namespace Corvane
