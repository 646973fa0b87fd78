#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace Corvane::Common
{
/** Waits on its own thread for an instrument that did not answer to take connections on its port
    again, and then runs an action once on the message thread. A try is a plain TCP connection,
    bounded and silent, so that an instrument that stays away costs neither an alert nor a blocked
    message thread. */
class InstrumentReturnWatch : private juce::Thread, private juce::AsyncUpdater
{
public:
    /** A watch that runs `returned` when the watched instrument takes connections again. */
    explicit InstrumentReturnWatch (std::function<void()> returned);
    /** Stops the watch; the action does not run afterwards. */
    ~InstrumentReturnWatch() override;

    /** Watches host's port, instead of whatever was watched before. */
    void watch (const juce::String& host, int port);
    /** Stops watching; a pending action is dropped. */
    void stop();
    /** Whether a watch runs or its action is pending. */
    bool isWatching() const;
    /** The host watched; empty when none. */
    juce::String getHost() const;

private:
    void run() override;
    void handleAsyncUpdate() override;

    std::function<void()> action;
    mutable juce::CriticalSection lock;
    juce::String watchedHost;
    int watchedPort = 0;
};
} // namespace Corvane::Common
