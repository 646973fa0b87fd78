#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Corvane::Platform
{
/** One running instance of a program per user: a lock file in a folder of the user's own, so that
    another user, or a process with another HOME, has its own. JUCE's lock is one file for the
    whole machine, and its Linux back end cannot tell the running instance that another one
    started; here the holder listens on a FIFO beside the lock file (readable and writable by the
    user alone), and a later start writes its command line there before it gives up. */
class SingleInstanceLock
{
public:
    /** Takes the lock of lockFile (its folder is made when missing). The holder hears of each
        later start through anotherInstanceStarted, called on the message thread with that start's
        command line. */
    SingleInstanceLock (const juce::File& lockFile, std::function<void (const juce::String&)> anotherInstanceStarted);
    /** Releases the lock and removes the FIFO. */
    ~SingleInstanceLock();

    SingleInstanceLock (const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator= (const SingleInstanceLock&) = delete;

    /** Whether this process holds the lock; false when another instance of the user runs (or the
        lock file cannot be opened: then it is held too, as far as this start can tell). */
    bool isHeld() const noexcept { return held; }

    /** Hands commandLine to the holder, which then calls its anotherInstanceStarted; false when
        the holder does not listen (it is still starting, or stopped without removing its FIFO). */
    bool tellRunningInstance (const juce::String& commandLine) const;

    /** The FIFO beside the lock file. */
    juce::File getWakeFile() const;

private:
    void listen();
    void readRequests();

    juce::File file;
    std::function<void (const juce::String&)> onAnotherInstance;
    int lockDescriptor = -1;
    int wakeDescriptor = -1;
    bool held = false;
    juce::MemoryBlock pending;
};
} // namespace Corvane::Platform
