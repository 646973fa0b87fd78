#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace CorvaneEditorTest
{
/** Holds the display's one pointer and keyboard for a test that sends input, so that tests run in
    parallel on the same display take turns: a modifier another process holds down would change
    what this one clicks or types. */
class PointerLock
{
public:
    PointerLock()
    {
        const auto display = juce::String (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "none").replaceCharacter (':', '_');
        descriptor = ::open (("/tmp/corvane-pointer" + display + ".lock").toRawUTF8(), O_CREAT | O_RDWR, 0600);

        if (descriptor >= 0)
            while (::flock (descriptor, LOCK_EX) != 0 && errno == EINTR)
            {
            }

        ++heldInProcess();
        releaseModifiers();
    }

    ~PointerLock()
    {
        --heldInProcess();

        if (descriptor >= 0)
        {
            ::flock (descriptor, LOCK_UN);
            ::close (descriptor);
        }
    }

    PointerLock (const PointerLock&) = delete;
    PointerLock& operator= (const PointerLock&) = delete;

    /** Whether a test of this process holds the lock. */
    static bool isHeld() { return heldInProcess() > 0; }

private:
    /** Nobody else may hold a key now; one left down (a release lost to a process that ended in
        between) would turn what this test types into shortcuts. Releasing a key that is up does
        nothing. */
    static void releaseModifiers()
    {
        juce::ChildProcess process;

        if (process.start ("xdotool keyup Control_L Control_R Shift_L Shift_R Alt_L Alt_R Super_L Super_R Meta_L Meta_R"))
            process.waitForProcessToFinish (10000);
    }

    static std::atomic<int>& heldInProcess()
    {
        static std::atomic<int> count { 0 };
        return count;
    }

    int descriptor = -1;
};
} // namespace CorvaneEditorTest
