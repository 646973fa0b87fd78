/*
 * Does the mixing work of a period on its own thread: performances first, then the main output,
 * then the test signal.
 */
#include "Engine/MixerThread.h"

#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"

namespace Corvane
{
MixerThread::MixerThread (AudioThreadManager& owner)
    : AudioThread ("Mixer", owner)
{
}

MixerThread::~MixerThread()
{
    // Stopped here, while processPhases can still be called on a whole object.
    stopThread (5000);
}

void MixerThread::processPhases()
{
    manager.renderer.mixPerformances();
    manager.renderer.processMainOutput();
    manager.engine.getTestSignalGenerator().render (manager.currentOutput);
}
} // namespace Corvane
