/*
 * Keeps the ids of the engine and owner threads and pointers to the synthesis and mixer threads,
 * and from them tells whether the calling thread does the engine's work.
 */
#include "Thread/AudioThreadManager.h"

#include "Thread/Thread.h"

namespace Corvane
{
void AudioThreadManager::registerEngineThread() noexcept
{
    engineThread.store (Thread::getCurrentThreadId());
}

void AudioThreadManager::registerOwnerThread() noexcept
{
    ownerThread.store (Thread::getCurrentThreadId());
}

void AudioThreadManager::addSynthesisThread (const Thread& thread)
{
    synthesisThreads.push_back (&thread);
}

void AudioThreadManager::addMixerThread (const Thread& thread)
{
    mixerThreads.push_back (&thread);
}

bool AudioThreadManager::isEngineThread() const noexcept
{
    // Ids and pointers kept from registration count for nothing until the threads run.
    if (! running.load())
        return false;

    const std::uint64_t self = Thread::getCurrentThreadId();

    if (self == engineThread.load())
        return true;

    // No lock guards these lists, so adding a thread must not overlap with this walk.
    for (const auto* thread : synthesisThreads)
        if (thread->getThreadId() == self)
            return true;

    for (const auto* thread : mixerThreads)
        if (thread->getThreadId() == self)
            return true;

    return false;
}
} // namespace Corvane
