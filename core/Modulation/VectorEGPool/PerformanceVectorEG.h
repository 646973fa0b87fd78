#pragma once

#include "Modulation/VectorEGPool/VectorEGVoice.h"

#include <cstdint>
#include <vector>

namespace Corvane
{
/** A vector-envelope run's voices: those assigned and not yet started, and those attached. */
class PerformanceVectorEG
{
public:
    /** A run with room for `maxVoices` voices, reserved now so that attaching never allocates. */
    explicit PerformanceVectorEG (std::int32_t maxVoices);
    virtual ~PerformanceVectorEG() = default;

    /** A voice assigned to the run: counted until it starts. */
    void reserve (VectorEGVoice& voice);
    /** The voice started: no longer pending, attached. */
    virtual void attach (VectorEGVoice& voice);
    /** The voice ended: removed (and no longer pending when it never started). */
    virtual void detach (VectorEGVoice& voice);

    /** Voices assigned that have not attached yet (may go below zero for a moment). */
    std::int32_t pendingVoices = 0;
    /** The attached voices. */
    std::vector<VectorEGVoice*> voices;
};
} // namespace Corvane
