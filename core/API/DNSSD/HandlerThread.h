#pragma once

#include "API/DNSSD/ProcessResultHandler.h"
#include "Thread/DeletedAtShutdown.h"
#include "Thread/Thread.h"

#include <mutex>
#include <vector>

namespace Bonjour
{
/** The one result-processing thread of the process, "Bonjour": it polls the sockets of the
    watched handlers for waiting bytes, lets the library deliver their replies, deletes released
    handlers, and sleeps up to 1000 ms between passes; it wakes before then when a watched socket
    has bytes, since the library delivers one reply per call and a backlog must not drain at one
    reply a second. Made on the first `start` of a handler and
    deleted at shutdown (at the latest at exit, before the library is freed), after which released
    handlers are deleted at once. */
class ProcessResultHandler::HandlerThread : public Corvane::Thread, public Corvane::DeletedAtShutdown
{
public:
    /** Ends the thread, then deletes the released handlers still listed. */
    ~HandlerThread() override;

    /** Serves the handlers until asked to stop. */
    void run() override;

    /** Lists a handler (once) and wakes the thread; makes and starts the thread when none exists. */
    static void watch (ProcessResultHandler& handler);

    /** Marks a released handler for the running thread to delete; false (nothing is done) when
        no thread runs, and the caller deletes it. */
    static bool dispose (ProcessResultHandler& handler);

    /** Stops serving a handler without deleting it. */
    static void unwatch (ProcessResultHandler& handler);

    /** True while the thread runs. */
    static bool isRunning();

    /** True on the thread itself. */
    static bool isCurrentThread() noexcept;

private:
    HandlerThread();

    static void shutDownAtExit();
    void add (ProcessResultHandler& handler);
    void servePass (std::unique_lock<std::mutex>& lock);
    void waitForActivity (std::vector<int> sockets);
    void wake();

    std::mutex listMutex;
    std::vector<ProcessResultHandler*> handlers; // entries of unwatched or deleted handlers are null
    int wakeDescriptor = -1; // an eventfd that `wake` makes readable
};
} // namespace Bonjour
