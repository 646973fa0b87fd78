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
} // namespace Corvane
