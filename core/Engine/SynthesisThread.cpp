/*
 * Holds each thread at a barrier after phases 1 and 2, so that none starts a phase before every
 * party to the barrier has finished the one before.
 */
#include "Engine/SynthesisThread.h"

#include "Engine/AudioThreadManager.h"

namespace Corvane
{
SynthesisThread::SynthesisThread (AudioThreadManager& owner)
    : AudioThread ("Synthesis", owner)
{
}

SynthesisThread::~SynthesisThread()
{
    // Stopped here, while processPhases still resolves to this class.
    stopThread (5000);
}

void SynthesisThread::processPhases()
{
    manager.renderer.renderPhase (1, getIndex());
    pauseTiming();
    manager.firstSynthesisBarrier->arrive_and_wait();
    resumeTiming();
    manager.renderer.renderPhase (2, getIndex());
    pauseTiming();
    manager.secondSynthesisBarrier->arrive_and_wait();
    resumeTiming();
    manager.renderer.renderPhase (3, getIndex());
}
} // namespace Corvane
