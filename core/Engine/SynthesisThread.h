#pragma once

#include "Engine/AudioThread.h"

namespace Corvane
{
/** A synthesis thread, "Synthesis": renders the voice vectors of its index in three phases. */
class SynthesisThread : public AudioThread
{
public:
    /** A synthesis thread of the manager (not started). */
    explicit SynthesisThread (AudioThreadManager& manager);
    /** Stops the thread. */
    ~SynthesisThread() override;

protected:
    /** Phases 1 to 3 with the synthesis barriers between them. */
    void processPhases() override;
};
} // namespace Corvane
