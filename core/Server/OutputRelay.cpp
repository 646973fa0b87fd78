#include "Server/OutputRelay.h"

#include "Thread/FatalMessage.h"

#include <atomic>
#include <mutex>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Corvane
{
struct OutputRelay::State
{
    std::atomic<std::uint64_t> droppedLines { 0 };
    std::mutex mutex;           // held while bytes move from the pipe into the relay
    std::size_t heldBytes = 0;  // taken from the pipe and not yet written or dropped
};

namespace
{
OutputRelay* standardRelay = nullptr;
}

namespace
{
// Writes what the destination takes without waiting; -1 once it can take nothing any more.
ssize_t writeWithoutWaiting (int fd, const char* data, std::size_t size)
{
    // A socket is asked not to wait; a pipe or terminal said it has room for PIPE_BUF bytes,
    // which a single write then takes whole.
    auto written = ::send (fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (written < 0 && errno == ENOTSOCK)
        written = ::write (fd, data, std::min<std::size_t> (size, PIPE_BUF));
    if (written < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return written;
}
} // namespace

OutputRelay::OutputRelay (int destinationFd, std::size_t capacityBytes)
    : destination (destinationFd), capacity (capacityBytes), state (std::make_unique<State>())
{
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        throw std::system_error (errno, std::generic_category(), "pipe");
    output = ends[0];
    input = ends[1];
    stopSignal = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopSignal < 0)
    {
        const auto error = errno;
        ::close (input);
        ::close (output);
        throw std::system_error (error, std::generic_category(), "eventfd");
    }
    thread = std::thread ([this] { run(); });
}

OutputRelay::~OutputRelay()
{
    const std::uint64_t one = 1;
    static_cast<void> (::write (stopSignal, &one, sizeof (one)));
    if (thread.joinable())
        thread.join();
    ::close (input);
    ::close (output);
    ::close (stopSignal);
}

std::uint64_t OutputRelay::getDroppedLines() const noexcept
{
    return state->droppedLines.load();
}

bool OutputRelay::drain (std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        {
            const std::lock_guard lock (state->mutex);
            int unread = 0;
            if (::ioctl (output, FIONREAD, &unread) == 0 && unread == 0 && state->heldBytes == 0)
                return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

void OutputRelay::run()
{
    ::pthread_setname_np (::pthread_self(), "Output relay");
    // A reader that has gone is seen as an error of the write, not as a signal to the process.
    sigset_t pipeSignal;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

    std::string waiting;   // whole lines to write, from `sent` on
    std::size_t sent = 0;
    std::string incoming;  // the start of a line still being written
    std::uint64_t droppedSinceReport = 0;
    bool destinationGone = false;
    char buffer[16384];

    auto keepLine = [&] (const char* data, std::size_t size)
    {
        if (droppedSinceReport > 0 && waiting.size() - sent + 64 <= capacity)
        {
            waiting += "(" + std::to_string (droppedSinceReport) + " lines of output dropped)\n";
            droppedSinceReport = 0;
        }
        if (destinationGone || waiting.size() - sent + size > capacity)
        {
            ++droppedSinceReport;
            state->droppedLines.fetch_add (1);
            return;
        }
        waiting.append (data, size);
    };

    for (;;)
    {
        pollfd items[] = { { output, POLLIN, 0 }, { stopSignal, POLLIN, 0 }, { destination, POLLOUT, 0 } };
        const bool hasWaiting = sent < waiting.size() && ! destinationGone;
        if (::poll (items, hasWaiting ? 3 : 2, -1) < 0)
            continue;
        if (items[1].revents != 0)
            return;

        std::unique_lock lock (state->mutex);
        if (items[0].revents != 0)
        {
            const auto got = ::read (output, buffer, sizeof (buffer));
            if (got == 0)
                return; // every writer has closed its end
            if (got > 0)
            {
                incoming.append (buffer, static_cast<std::size_t> (got));
                std::size_t start = 0;
                for (auto end = incoming.find ('\n'); end != std::string::npos; end = incoming.find ('\n', start))
                {
                    keepLine (incoming.data() + start, end + 1 - start);
                    start = end + 1;
                }
                incoming.erase (0, start);
                // A line longer than everything the relay holds goes on in pieces.
                if (incoming.size() >= capacity)
                {
                    keepLine (incoming.data(), incoming.size());
                    incoming.clear();
                }
            }
        }

        state->heldBytes = incoming.size() + waiting.size() - sent;
        lock.unlock();

        if (hasWaiting && items[2].revents != 0)
        {
            const auto written = writeWithoutWaiting (destination, waiting.data() + sent, waiting.size() - sent);
            if (written < 0)
                destinationGone = true;
            else
                sent += static_cast<std::size_t> (written);
            if (sent == waiting.size() || destinationGone)
            {
                waiting.clear();
                sent = 0;
            }
            else if (sent > capacity)
            {
                waiting.erase (0, sent);
                sent = 0;
            }
            lock.lock();
            state->heldBytes = incoming.size() + waiting.size() - sent;
            lock.unlock();
        }
    }
}

bool OutputRelay::relayStandardOutput (std::size_t capacity)
{
    auto*& relay = standardRelay;
    if (relay != nullptr)
        return true;

    const int original = ::fcntl (STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (original < 0)
        return false;
    try
    {
        relay = new OutputRelay (original, capacity);
    }
    catch (const std::system_error&)
    {
        ::close (original);
        return false;
    }

    std::fflush (stdout);
    std::fflush (stderr);
    ::dup2 (relay->getInput(), STDOUT_FILENO);
    ::dup2 (relay->getInput(), STDERR_FILENO);
    setFatalMessageDescriptor (original);
    // The relay lives as long as the process: its thread may wait for an absent reader to the end.
    return true;
}

void OutputRelay::finishStandardOutput (std::chrono::milliseconds timeout)
{
    std::fflush (stdout);
    std::fflush (stderr);
    if (standardRelay != nullptr)
        standardRelay->drain (timeout);
}
} // namespace Corvane
