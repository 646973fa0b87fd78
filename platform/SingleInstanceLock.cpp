#include "platform/SingleInstanceLock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::Platform
{
namespace
{
// More than any command line this program is started with; beyond it the listener drops what it holds.
constexpr size_t maximumPendingBytes = 65536;
} // namespace

SingleInstanceLock::SingleInstanceLock (const juce::File& lockFile,
                                        std::function<void (const juce::String&)> anotherInstanceStarted)
    : file (lockFile), onAnotherInstance (std::move (anotherInstanceStarted))
{
    file.getParentDirectory().createDirectory();
    lockDescriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (lockDescriptor < 0)
        return;

    int result;

    while ((result = ::flock (lockDescriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }

    if (result != 0)
    {
        ::close (lockDescriptor);
        lockDescriptor = -1;
        return;
    }

    held = true;
    listen();
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (wakeDescriptor >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (wakeDescriptor);
        ::close (wakeDescriptor);
        ::unlink (getWakeFile().getFullPathName().toRawUTF8());
    }

    // The lock file stays: removing it would let a start that opened it a moment ago lock a file
    // that the next start no longer sees.
    if (lockDescriptor >= 0)
    {
        ::flock (lockDescriptor, LOCK_UN);
        ::close (lockDescriptor);
    }
}

juce::File SingleInstanceLock::getWakeFile() const
{
    return file.withFileExtension ("wake");
}

void SingleInstanceLock::listen()
{
    // A FIFO left by a holder that ended without removing it is replaced.
    const auto wakePath = getWakeFile().getFullPathName();
    ::unlink (wakePath.toRawUTF8());

    if (::mkfifo (wakePath.toRawUTF8(), 0600) != 0)
        return;

    // Open for writing too, so that the FIFO never reads as ended between two writers.
    wakeDescriptor = ::open (wakePath.toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);

    if (wakeDescriptor >= 0)
        juce::LinuxEventLoop::registerFdCallback (wakeDescriptor, [this] (int) { readRequests(); });
}

void SingleInstanceLock::readRequests()
{
    char buffer[4096];
    ssize_t count;

    while ((count = ::read (wakeDescriptor, buffer, sizeof (buffer))) > 0)
        pending.append (buffer, (size_t) count);

    for (;;)
    {
        const auto* begin = static_cast<const char*> (pending.getData());
        const auto* end = begin + pending.getSize();
        const auto* newline = std::find (begin, end, '\n');

        if (newline == end)
            break;

        const auto line = juce::String::fromUTF8 (begin, (int) (newline - begin));
        pending.removeSection (0, (size_t) (newline - begin) + 1);

        if (onAnotherInstance != nullptr)
            onAnotherInstance (line);
    }

    if (pending.getSize() > maximumPendingBytes)
        pending.reset();
}

bool SingleInstanceLock::tellRunningInstance (const juce::String& commandLine) const
{
    const int descriptor = ::open (getWakeFile().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);

    if (descriptor < 0)
        return false;

    struct stat status {};
    bool written = false;

    if (::fstat (descriptor, &status) == 0 && S_ISFIFO (status.st_mode))
    {
        // One write of at most PIPE_BUF bytes is never interleaved with another start's.
        auto message = commandLine.replaceCharacters ("\r\n", "  ").toStdString();
        message.resize (std::min (message.size(), (size_t) PIPE_BUF - 1));
        message += '\n';
        ssize_t result;

        while ((result = ::write (descriptor, message.data(), message.size())) < 0 && errno == EINTR)
        {
        }

        written = result == (ssize_t) message.size();
    }

    ::close (descriptor);
    return written;
}
} // namespace Corvane::Platform
