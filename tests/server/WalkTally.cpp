/*
 * Collects what concurrent clients report about their calls and turns it into a printed account of
 * the slow ones. Each answer becomes a span with start and end, and also feeds the per-call maps
 * and running maxima, all under one mutex. The report later works from the spans alone, comparing
 * them with each other to find calls that overlapped.
 */
#include "WalkTally.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace CorvaneServerTest
{
// An unset or empty variable gives the fallback, while text that does not start with a number
// gives 0.
std::uint64_t walkSetting (const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && *text != 0 ? std::strtoull (text, nullptr, 10) : fallback;
}

double residentMegabytes (pid_t pid)
{
    // The kernel states VmRSS in kB and strtod stops at the unit, so "204800 kB" gives 200.
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::strtod (line.c_str() + 6, nullptr) / 1024.0;
    return -1.0;
}

void Tally::touch (std::int64_t rowId)
{
    const std::lock_guard lock (mutex);
    touched.insert (rowId);
}

void Tally::failed (const std::string& who, const std::exception& error)
{
    // One lock covers both pushes, so equal indexes in the two vectors describe the same failure.
    const std::lock_guard lock (mutex);
    unanswered.push_back (who + ": " + error.what());
    unansweredAt.push_back (Clock::now());
}

void Tally::answered (const void* client, const char* call, Clock::time_point start, bool ok, int result)
{
    // Taken before the lock, so time spent queuing for the mutex does not count as waiting for the
    // answer.
    const auto end = Clock::now();
    const auto waited = static_cast<std::int64_t> (std::chrono::duration_cast<std::chrono::milliseconds> (end - start).count());
    {
        const std::lock_guard lock (mutex);
        spans.push_back ({ client, call, start, end });
        auto& longestOfItsKind = longestByCall[call];
        longestOfItsKind = std::max (longestOfItsKind, waited);
        auto& [all, refusals] = answersByCall[call];
        ++all;
        refusals += ok ? 0 : 1;
        if (! ok)
            ++refusalsByCall[call][result];
        // Time and name change together under the lock; on a tie the earlier call keeps its place.
        if (waited > longestWaitMs.load())
        {
            longestWaitMs = waited;
            longestCall = call;
        }
    }
    ++calls;
    if (! ok)
        ++refused;
}

std::size_t Tally::slowerThan (std::chrono::milliseconds goal)
{
    const std::lock_guard lock (mutex);
    return static_cast<std::size_t> (std::count_if (spans.begin(), spans.end(), [goal] (const Span& span) { return span.end - span.start > goal; }));
}

// Takes no lock and keeps pointers into the spans, so the clients must have finished before it
// runs.
void reportSlowCalls (const Tally& tally, const std::string& walk, Tally::Clock::time_point begun, std::chrono::milliseconds goal)
{
    const auto ms = [] (Tally::Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds> (d).count(); };
    std::vector<const Tally::Span*> slow;
    std::map<std::string, int> slowByCall;
    for (const auto& span : tally.spans)
        if (span.end - span.start > goal)
        {
            slow.push_back (&span);
            ++slowByCall[span.call];
        }
    std::cout << walk << ": " << slow.size() << " of " << tally.spans.size() << " calls waited over " << goal.count() << " ms";
    for (const auto& [call, n] : slowByCall)
        std::cout << " " << call << ": " << n;
    std::cout << std::endl;
    std::sort (slow.begin(), slow.end(), [] (const auto* a, const auto* b) { return a->end - a->start > b->end - b->start; });
    for (std::size_t i = 0; i < std::min<std::size_t> (slow.size(), 12); ++i)
    {
        const auto& span = *slow[i];
        std::cout << walk << ": " << span.call << " " << ms (span.end - span.start) << " ms at " << ms (span.start - begun) << " ms, beside";
        // Lists other clients' overlapping calls that took over a quarter of the goal. For a span
        // from 1000 to 1600 ms, one from 900 to 1200 prints as -100+300.
        for (const auto& other : tally.spans)
            if (other.client != span.client && other.start < span.end && other.end > span.start && other.end - other.start > goal / 4)
                std::cout << " " << other.call << " " << ms (other.start - span.start) << "+" << ms (other.end - other.start);
        std::cout << std::endl;
    }
}
} // namespace CorvaneServerTest
