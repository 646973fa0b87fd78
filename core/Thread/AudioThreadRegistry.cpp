/*
 * Tells whether the caller is one of the engine's threads, and decides who may do the engine's
 * work while periods come in steps. The stepping thread and a caller working in place exclude each
 * other through two flags under stepMutex: engineHeld turns callers away, and servingInPlace makes
 * the stepping thread wait.
 */
#include "Thread/AudioThreadRegistry.h"

#include "Thread/Thread.h"

namespace Corvane
{
void AudioThreadRegistry::registerEngineThread() noexcept
{
    engineThread.store (Thread::getCurrentThreadId());
}

void AudioThreadRegistry::registerOwnerThread() noexcept
{
    ownerThread.store (Thread::getCurrentThreadId());
}

void AudioThreadRegistry::addSynthesisThread (const Thread& thread)
{
    synthesisThreads.push_back (&thread);
}

void AudioThreadRegistry::addMixerThread (const Thread& thread)
{
    mixerThreads.push_back (&thread);
}

// The engine and owner ids stay registered; the lists go because their pointers would dangle.
void AudioThreadRegistry::forgetThreads()
{
    synthesisThreads.clear();
    mixerThreads.clear();
}

bool AudioThreadRegistry::isEngineThread() const noexcept
{
    if (! running.load())
        return false;

    const std::uint64_t self = Thread::getCurrentThreadId();

    if (self == engineThread.load())
        return true;

    for (const auto* thread : synthesisThreads)
        if (thread->getThreadId() == self)
            return true;

    for (const auto* thread : mixerThreads)
        if (thread->getThreadId() == self)
            return true;

    return false;
}

void AudioThreadRegistry::setStepped (bool isStepped)
{
    const std::lock_guard<std::mutex> lock (stepMutex);
    stepped.store (isStepped);
}

void AudioThreadRegistry::holdSteppedEngine()
{
    std::unique_lock<std::mutex> lock (stepMutex);
    // The wait returns with the lock held, so no caller can start work before engineHeld is set.
    stepChanged.wait (lock, [this] { return ! servingInPlace; });
    engineHeld = true;
}

void AudioThreadRegistry::releaseSteppedEngine()
{
    const std::lock_guard<std::mutex> lock (stepMutex);
    engineHeld = false;
}

bool AudioThreadRegistry::runWhileSteppedEngineIsFree (const std::function<void()>& work)
{
    if (! stepped.load())
        return false;
    {
        const std::lock_guard<std::mutex> lock (stepMutex);
        // Looks again under the lock, as stepping may have ended since the first test. A nested
        // call from within work gets false here.
        if (! stepped.load() || engineHeld || servingInPlace)
            return false;
        servingInPlace = true;
    }

    // Both ways out of work must clear the flag, or holdSteppedEngine would wait forever.
    const auto finish = [this] {
        {
            const std::lock_guard<std::mutex> lock (stepMutex);
            servingInPlace = false;
        }
        stepChanged.notify_all();
    };
    try
    {
        work();
    }
    catch (...)
    {
        finish();
        throw;
    }
    finish();
    return true;
}
} // namespace Corvane
