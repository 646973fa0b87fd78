#pragma once

#include "InstrumentConnection.h"
#include "StoredSoundSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
/** One client's small imports, each a copy of a stored sound under a name of its own, timed: what
    another client's long import must not hold up. */
class TimedSmallImports
{
public:
    /** Collects the seeds through `client`, which outlives this. */
    explicit TimedSmallImports (InstrumentConnection& client) : client (client), seeds (StoredSoundSeeds::collect (client)) {}

    bool hasSeeds() const noexcept { return ! seeds.empty(); }

    /** Imports one copy and answers how long it took in milliseconds; expects it imported. */
    std::int64_t importOne()
    {
        using namespace ZubiProtocolMessage;
        ImportFromBufferRequest request;
        request.add_buffer (StoredSoundSeeds::copyOf (seeds.front(), "Small " + std::to_string (++count), random));
        ImportFromBufferResponse response;
        const auto start = std::chrono::steady_clock::now();
        client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        EXPECT_EQ (response.num_records_imported(), 1);
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
    }

    /** The longest of `times` imports one after the other. */
    std::int64_t longestOf (int times)
    {
        std::int64_t longest = 0;
        for (int i = 0; i < times; ++i)
            longest = std::max (longest, importOne());
        return longest;
    }

    /** Imports one after the other while `running` answers true; answers the longest, and the number in `made`. */
    std::int64_t longestWhile (const std::function<bool()>& running, int& made)
    {
        std::int64_t longest = 0;
        for (made = 0; running(); ++made)
            longest = std::max (longest, importOne());
        return longest;
    }

private:
    InstrumentConnection& client;
    std::vector<std::string> seeds;
    std::mt19937_64 random { 130 };
    int count = 0;
};
} // namespace CorvaneServerTest
