#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace CorvaneEditorTest
{
/** Holds the display's one mouse pointer for a test that moves it, so that tests run in parallel
    on the same display take turns. */
class PointerLock
{
public:
    PointerLock()
    {
        const auto display = juce::String (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "none").replaceCharacter (':', '_');
        descriptor = ::open (("/tmp/corvane-pointer" + display + ".lock").toRawUTF8(), O_CREAT | O_RDWR, 0600);

        if (descriptor >= 0)
            ::flock (descriptor, LOCK_EX);
    }

    ~PointerLock()
    {
        if (descriptor >= 0)
        {
            ::flock (descriptor, LOCK_UN);
            ::close (descriptor);
        }
    }

private:
    int descriptor = -1;
};
} // namespace CorvaneEditorTest
