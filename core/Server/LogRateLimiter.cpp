/*
 * Sends the protobuf library's log lines to standard error through one limiter for the process.
 * The limiter is built before the handler is installed, so that each line finds it there; a line
 * let through first prints how many were held back before it.
 */
#include "Server/LogRateLimiter.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdio>
#include <string>

namespace Corvane
{
namespace
{
// Never freed: worker threads may still log while the process ends.
LogRateLimiter* protobufLimiter = nullptr;

void writeProtobufLine (google::protobuf::LogLevel level, const char* filename, int line, const std::string& message)
{
    static const char* const levelNames[] = { "INFO", "WARNING", "ERROR", "FATAL" };
    const auto* levelName = level >= 0 && level < 4 ? levelNames[level] : "?";

    std::uint64_t suppressed = 0;
    // A fatal message is followed by the end of the operation: it always goes out.
    if (level != google::protobuf::LOGLEVEL_FATAL && ! protobufLimiter->admit (LogRateLimiter::Clock::now(), suppressed))
        return;

    if (suppressed > 0)
        std::fprintf (stderr, "[libprotobuf] %llu similar lines suppressed\n", static_cast<unsigned long long> (suppressed));
    std::fprintf (stderr, "[libprotobuf %s %s:%d] %s\n", levelName, filename, line, message.c_str());
}
} // namespace

LogRateLimiter::LogRateLimiter (std::int32_t lines, Clock::duration length) : linesPerInterval (lines), interval (length)
{
}

bool LogRateLimiter::admit (Clock::time_point now, std::uint64_t& suppressed)
{
    const std::lock_guard lock (mutex);
    // The zero count lets the very first line open an interval at its own time.
    if (linesInInterval == 0 || now - intervalStart >= interval)
    {
        intervalStart = now;
        linesInInterval = 0;
    }

    if (linesInInterval >= linesPerInterval)
    {
        // With 2 lines per interval, five calls within one interval admit two and count three; the
        // next interval's first line then reports 3.
        ++suppressedLines;
        return false;
    }

    ++linesInInterval;
    suppressed = suppressedLines;
    suppressedLines = 0;
    return true;
}

void LogRateLimiter::limitProtobufLog (std::int32_t linesPerInterval, Clock::duration interval)
{
    // A second call keeps the first limiter and its limits.
    if (protobufLimiter == nullptr)
        protobufLimiter = new LogRateLimiter (linesPerInterval, interval);
    google::protobuf::SetLogHandler (&writeProtobufLine);
}
} // namespace Corvane
