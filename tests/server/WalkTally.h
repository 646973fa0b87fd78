#pragma once

#include "InstrumentConnection.h"

#include "API/Message/ServerMessages.pb.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace CorvaneServerTest
{
/** A number from the environment (the walks' ZUBI_WALK_SEED and ZUBI_WALK_SECONDS), or the fallback. */
std::uint64_t walkSetting (const char* name, std::uint64_t fallback);

/** The resident memory of a process in MB, or -1 when it cannot be read. */
double residentMegabytes (pid_t pid);

/** What the clients of a walk did, for its closing report. */
struct Tally
{
    using Clock = std::chrono::steady_clock;

    std::atomic<std::uint64_t> calls { 0 };
    std::atomic<std::uint64_t> refused { 0 };
    /** The longest a call waited for its answer, in milliseconds, and which call it was. */
    std::atomic<std::int64_t> longestWaitMs { 0 };
    std::mutex mutex;
    std::string longestCall;
    /** The longest wait of each kind of call. */
    std::map<std::string, std::int64_t> longestByCall;
    /** How many calls of each kind there were, and how many of them were refused. */
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> answersByCall;
    /** The result codes of the refusals of each kind of call, with how often each came. */
    std::map<std::string, std::map<int, std::uint64_t>> refusalsByCall;
    std::set<std::int64_t> touched;
    std::vector<std::string> unanswered;
    /** When each of `unanswered` happened. */
    std::vector<Clock::time_point> unansweredAt;
    /** Every call: which client made it, which call it was, when it began and when its answer came. */
    struct Span
    {
        const void* client;
        const char* call;
        Clock::time_point start;
        Clock::time_point end;
    };
    std::vector<Span> spans;

    void touch (std::int64_t rowId);
    void failed (const std::string& who, const std::exception& error);
    /** Notes a call's answer: its wait, and whether it was refused (with which result code,
        when it has one). */
    void answered (const void* client, const char* call, Clock::time_point start, bool ok, int result = 0);
    /** How many calls waited longer than `goal`. */
    std::size_t slowerThan (std::chrono::milliseconds goal);
};

/** The calls that waited longer than the goal, by kind, and the longest of them each with the
    calls of the other clients that ran over it, so that a slow answer names what it waited behind.
    Each line begins with `walk` ("library walk"). */
void reportSlowCalls (const Tally& tally, const std::string& walk, Tally::Clock::time_point begun, std::chrono::milliseconds goal);

/** What every client of a walk shares: its connection, its dice and the tally. */
class WalkClient
{
public:
    WalkClient (InstrumentConnection& connection, std::uint64_t seed, Tally& counts) : client (connection), random (seed), tally (counts) {}

protected:
    bool chance (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (random) < p; }
    std::size_t below (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }
    /** Notes the answer of the call that `deadline` began. */
    void count (ZubiProtocolMessage::QueryResult result)
    {
        tally.answered (this, callName, callStart, result == ZubiProtocolMessage::RESULT_OK, static_cast<int> (result));
    }
    /** The same for a call whose answer is no result code: whether it was the answer hoped for. */
    void countReply (bool ok) { tally.answered (this, callName, callStart, ok); }
    /** A call's deadline, taken as the call starts: notes which call it is and when it began. */
    std::int32_t deadline (const char* call)
    {
        callName = call;
        callStart = Tally::Clock::now();
        return callDeadline;
    }

    InstrumentConnection& client;
    std::mt19937_64 random;
    Tally& tally;
    /** How long a call waits for its answer before it throws. */
    std::int32_t callDeadline = InstrumentConnection::deadlineMs;
    Tally::Clock::time_point callStart = Tally::Clock::now();
    const char* callName = "";
};

/** Runs a client of a walk on a thread of its own until the thread is asked to stop: `Walker` is
    made of the connection, a seed, the tally and `more`, and its `walk (stop_token)` runs. What it
    throws goes to the tally's failures under its name. */
template <typename Walker, typename... More>
std::jthread startWalker (const std::string& name, std::unique_ptr<InstrumentConnection> connection, std::uint64_t seed, Tally& tally,
                          More&... more)
{
    return std::jthread ([name, client = std::shared_ptr (std::move (connection)), seed, &tally, &more...] (std::stop_token stop) {
        try
        {
            Walker walker (*client, seed, tally, more...);
            walker.walk (stop);
        }
        catch (const std::exception& error)
        {
            tally.failed (name, error);
        }
    });
}
} // namespace CorvaneServerTest
