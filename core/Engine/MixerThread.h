#pragma once

#include "Engine/AudioThread.h"

namespace Corvane
{
/** The mixer thread, "Mixer": mixes the performances, runs the main output and the test signal. */
class MixerThread : public AudioThread
{
public:
    /** The mixer thread of the manager (not started). */
    explicit MixerThread (AudioThreadManager& manager);
    /** Stops the thread. */
    ~MixerThread() override;

protected:
    /** The mixing of the period. */
    void processPhases() override;
};
} // namespace Corvane
