/*
 * Polls a TCP port from a background thread until a connection succeeds, then hands over to the
 * message thread through an async update. watch ends any previous thread before it stores a new
 * target, and the lock guards the host and port that run copies at its start.
 */
#include "common/Application/InstrumentReturnWatch.h"

namespace Corvane::Common
{
namespace
{
constexpr int tryTimeoutMs = 500;
constexpr int pauseMs = 1000;
} // namespace

InstrumentReturnWatch::InstrumentReturnWatch (std::function<void()> returned)
    : juce::Thread ("Instrument return watch"), action (std::move (returned))
{
}

InstrumentReturnWatch::~InstrumentReturnWatch()
{
    stop();
}

void InstrumentReturnWatch::watch (const juce::String& host, int port)
{
    stop();
    {
        const juce::ScopedLock scoped (lock);
        watchedHost = host;
        watchedPort = port;
    }
    startThread();
}

void InstrumentReturnWatch::stop()
{
    signalThreadShouldExit();
    notify();
    // The timeout exceeds one connection try, so the thread can leave by itself. Only once it has
    // ended can cancelPendingUpdate catch an update it triggered last.
    stopThread (tryTimeoutMs + 2000);
    cancelPendingUpdate();
    const juce::ScopedLock scoped (lock);
    watchedHost.clear();
}

bool InstrumentReturnWatch::isWatching() const
{
    return isThreadRunning() || isUpdatePending();
}

juce::String InstrumentReturnWatch::getHost() const
{
    const juce::ScopedLock scoped (lock);
    return watchedHost;
}

void InstrumentReturnWatch::run()
{
    juce::String host;
    int port = 0;
    {
        const juce::ScopedLock scoped (lock);
        host = watchedHost;
        port = watchedPort;
    }

    while (! threadShouldExit())
    {
        juce::StreamingSocket socket;

        if (socket.connect (host, port, tryTimeoutMs))
        {
            socket.close();
            // Triggered before the thread ends, so isWatching stays true without a gap.
            triggerAsyncUpdate();
            return;
        }

        wait (pauseMs);
    }
}

void InstrumentReturnWatch::handleAsyncUpdate()
{
    {
        const juce::ScopedLock scoped (lock);
        watchedHost.clear();
    }

    if (action)
        action();
}
} // namespace Corvane::Common
