#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace Corvane
{
/** Lets at most a number of log lines through per interval and counts the rest, so that a client
    that makes the server complain on every request cannot flood the log. */
class LogRateLimiter
{
public:
    using Clock = std::chrono::steady_clock;

    /** A limiter letting `linesPerInterval` lines through in each `interval`. */
    LogRateLimiter (std::int32_t linesPerInterval, Clock::duration interval);

    /** True when a line may go out at `now`; `suppressed` then holds the number of lines held
        back since the last one that went out (to be reported with it). Thread-safe. */
    bool admit (Clock::time_point now, std::uint64_t& suppressed);

    /** Routes the protobuf library's log lines (parse errors of requests among them) to standard
        error through a limiter of this process. Call once, before threads that parse start. */
    static void limitProtobufLog (std::int32_t linesPerInterval, Clock::duration interval);

private:
    std::mutex mutex;
    const std::int32_t linesPerInterval;
    const Clock::duration interval;
    Clock::time_point intervalStart {};
    std::int32_t linesInInterval = 0;
    std::uint64_t suppressedLines = 0;
};
} // namespace Corvane
