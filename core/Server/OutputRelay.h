#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace Corvane
{
/** Passes what is written to one descriptor on to another from a thread of its own, so that
    writers never wait for a reader that is slow or absent. The thread keeps taking what is
    written; when more waits than it holds, whole lines are dropped, and their number is reported
    once the output moves again.

    A program's main calls `relayStandardOutput` first, so that no log line of any thread (and
    no lock held while one is written) waits on the reader of its standard output or error. */
class OutputRelay
{
public:
    /** A relay to `destination` (not owned) holding up to `capacity` bytes waiting. Raises
        std::system_error when its pipe or thread cannot be made. */
    OutputRelay (int destination, std::size_t capacity);

    /** Stops the thread; what still waits is dropped. */
    ~OutputRelay();

    OutputRelay (const OutputRelay&) = delete;
    OutputRelay& operator= (const OutputRelay&) = delete;

    /** The descriptor to write to. */
    int getInput() const noexcept { return input; }

    /** Lines dropped so far. */
    std::uint64_t getDroppedLines() const noexcept;

    /** Waits until everything written so far has gone out, or the timeout has passed; true when
        it has gone out. */
    bool drain (std::chrono::milliseconds timeout);

    /** Makes standard output and error of the process write into one relay to where standard
        output went, for the rest of the process's life. False (and nothing changed) when that
        cannot be set up. */
    static bool relayStandardOutput (std::size_t capacity = std::size_t (1) << 20);

    /** Before the process ends: flushes standard output and error and gives the relay up to
        `timeout` to pass on what waits. Nothing when no relay was started. */
    static void finishStandardOutput (std::chrono::milliseconds timeout);

private:
    void run();

    int destination;
    std::size_t capacity;
    int input = -1;
    int output = -1;
    int stopSignal = -1;
    struct State;
    std::unique_ptr<State> state;
    std::thread thread;
};
} // namespace Corvane
