#include "Server/LogRateLimiter.h"
#include "Server/OutputRelay.h"
#include "Thread/FatalMessage.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace CorvaneServerTest
{
namespace
{
using namespace std::chrono_literals;

// Reads what the pipe holds until it stays empty for a moment.
std::string readAvailable (int fd)
{
    std::string text;
    char buffer[4096];
    for (pollfd item { fd, POLLIN, 0 }; ::poll (&item, 1, 200) > 0; item.revents = 0)
    {
        const auto got = ::read (fd, buffer, sizeof (buffer));
        if (got <= 0)
            break;
        text.append (buffer, static_cast<std::size_t> (got));
    }
    return text;
}

void writeText (int fd, const std::string& text)
{
    ASSERT_EQ (::write (fd, text.data(), text.size()), static_cast<ssize_t> (text.size()));
}
} // namespace

TEST (OutputRelay, WritersNeverWaitForAnAbsentReaderAndDroppedLinesAreCounted)
{
    int destination[2];
    ASSERT_EQ (::pipe2 (destination, O_CLOEXEC), 0);
    ::fcntl (destination[1], F_SETPIPE_SZ, 4096);

    {
        Corvane::OutputRelay relay (destination[1], 4096);
        // Far more than the pipe and the relay hold, written while nobody reads.
        const auto start = std::chrono::steady_clock::now();
        constexpr int lines = 20000;
        for (int i = 0; i < lines; ++i)
            writeText (relay.getInput(), "line " + std::to_string (i) + "\n");
        EXPECT_LT (std::chrono::steady_clock::now() - start, 5s);

        // What arrives is whole lines from the start, in order.
        const auto first = readAvailable (destination[0]);
        ASSERT_FALSE (first.empty());
        EXPECT_EQ (first.rfind ("line 0\nline 1\n", 0), 0u);
        EXPECT_EQ (first.back(), '\n');

        // Once the reader is back, the next line comes after the count of those dropped.
        writeText (relay.getInput(), "last\n");
        EXPECT_TRUE (relay.drain (CorvaneTest::eventDeadline));
        const auto second = readAvailable (destination[0]);
        const auto dropped = relay.getDroppedLines();
        EXPECT_GT (dropped, 0u);
        EXPECT_EQ (second.substr (second.size() - 5), "last\n") << second;
        // Every drop is reported in the notes between the lines that got through.
        const auto all = first + second;
        const std::regex note (R"(\((\d+) lines of output dropped\)\n)");
        std::uint64_t reported = 0;
        for (auto it = std::sregex_iterator (all.begin(), all.end(), note); it != std::sregex_iterator(); ++it)
            reported += std::stoull ((*it)[1].str());
        EXPECT_EQ (reported, dropped);
    }
    ::close (destination[0]);
    ::close (destination[1]);
}

// The last words of an aborting program, written while its standard error goes through the
// relay: left in the relay's pipe, they would die with the program.
TEST (OutputRelayDeathTest, AMessageWrittenJustBeforeAnAbortReachesTheReader)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (
        {
            // The relay forwards both to where standard output went: here, what the test reads.
            ::dup2 (STDERR_FILENO, STDOUT_FILENO);
            Corvane::OutputRelay::relayStandardOutput();
            Corvane::writeFatalMessage ("Lock order broken: the last words\n");
            std::abort();
        },
        "Lock order broken: the last words");
}

TEST (LogRateLimiter, LetsALimitedNumberOfLinesThroughPerIntervalAndReportsTheRest)
{
    Corvane::LogRateLimiter limiter (3, 10s);
    const auto start = Corvane::LogRateLimiter::Clock::now();
    std::uint64_t suppressed = 99;

    int admitted = 0;
    for (int i = 0; i < 100; ++i)
        if (limiter.admit (start + std::chrono::milliseconds (i), suppressed))
            ++admitted;
    EXPECT_EQ (admitted, 3);
    EXPECT_EQ (suppressed, 0u);

    // A new interval lets lines through again; the first tells how many were held back.
    ASSERT_TRUE (limiter.admit (start + 10s, suppressed));
    EXPECT_EQ (suppressed, 97u);
    ASSERT_TRUE (limiter.admit (start + 10s, suppressed));
    EXPECT_EQ (suppressed, 0u);
}
} // namespace CorvaneServerTest
