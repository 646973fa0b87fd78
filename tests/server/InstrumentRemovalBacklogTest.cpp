// Clients that import sounds and delete them again without a pause: the files of the deleted
// sounds must go as fast as they come, a stop must not wait for them, and the next start must
// not either. ZUBI_REMOVAL_BACKLOG_SECONDS makes the run longer (the default is short for CI).

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "File/FileOpening.h"
#include "Utility/Uuid.h"

#include "rpcz/rpc_error.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int soundsPerRound = 100;
constexpr std::size_t storedBytes = 1500;

std::chrono::seconds runTime()
{
    const char* text = std::getenv ("ZUBI_REMOVAL_BACKLOG_SECONDS");
    const int seconds = text != nullptr ? std::atoi (text) : 0;
    return std::chrono::seconds (seconds > 0 ? seconds : 24);
}

double secondsOf (Clock::duration duration) { return std::chrono::duration<double> (duration).count(); }

class InstrumentRemovalBacklog : public RunningInstrument
{
protected:
    /** Files of deleted sounds that wait under their temporary names in the data folders. */
    std::size_t countMovedAside() const
    {
        std::size_t count = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator entry (dataFolder() / "Internal/Database/Data", error), end; ! error && entry != end;
             entry.increment (error))
            count += Corvane::isTemporaryFileName (entry->path().filename().string()) ? 1 : 0;
        return count;
    }

    /** One client's loop: imports a round of sounds and deletes them again, until told to stop
        or until the program no longer answers. Counts the rounds. */
    void importAndDelete (int clientNumber, const std::atomic<bool>& stopping, std::atomic<int>& rounds)
    {
        std::unique_ptr<InstrumentConnection> client;
        std::mt19937_64 random (static_cast<std::uint64_t> (clientNumber) * 7919 + 1);
        try
        {
            client = connect ("Client " + std::to_string (clientNumber), 5000);
            while (! stopping)
            {
                ImportFromBufferRequest import;
                for (int n = 0; n < soundsPerRound; ++n)
                {
                    Corvane::Uuid::Bytes bytes {};
                    for (auto& byte : bytes)
                        byte = static_cast<std::uint8_t> (random());
                    *import.add_buffer() = StoredSoundFolder::makeSetList ("Sound " + std::to_string (n), Corvane::Uuid (bytes), storedBytes);
                }
                ImportFromBufferResponse imported;
                client->sounds().ImportFromBuffer (import, &imported, 5000);
                DeleteSoundRequest deletion;
                for (const auto& record : imported.imported_record())
                    deletion.add_id_range (record.row_id()), deletion.add_id_range (record.row_id() + 1);
                DeleteSoundResponse deleted;
                client->sounds().DeleteSound (deletion, &deleted, 5000);
                if (imported.result() == RESULT_OK && deleted.result() == RESULT_OK)
                    ++rounds;
            }
        }
        catch (const rpcz::rpc_error&)
        {
            // The program stopped under the client's feet, which is what the test does.
        }
    }
};
} // namespace

TEST_F (InstrumentRemovalBacklog, DeletedSoundsFilesKeepPaceWithImportsAndNeitherStopNorStartWaitsForThem)
{
    // A few runs, each stopped at another moment of the clients' work.
    const auto total = runTime();
    constexpr int numRuns = 3;
    std::mt19937_64 random (20261230);
    std::size_t mostMovedAside = 0;
    Clock::duration longestStop {}, longestStart {}, worked {};
    int allRounds = 0;

    for (int run = 0; run < numRuns && ! HasFatalFailure(); ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run + 1));
        if (instrument == nullptr)
        {
            const auto started = Clock::now();
            ASSERT_NO_FATAL_FAILURE (start());
            longestStart = std::max (longestStart, Clock::now() - started);
        }

        const auto runStarted = Clock::now();
        std::atomic<bool> stopping { false };
        std::atomic<int> rounds { 0 };
        std::vector<std::jthread> clients;
        for (int n = 0; n < 2; ++n)
            clients.emplace_back ([&, n] { importAndDelete (run * 2 + n, stopping, rounds); });

        // The moment of the stop: anywhere in the second half of the run's share.
        const auto share = std::chrono::duration_cast<std::chrono::milliseconds> (total) / numRuns;
        const auto stopAt = Clock::now() + share / 2 + std::chrono::milliseconds (random() % static_cast<std::uint64_t> (share.count() / 2 + 1));
        while (Clock::now() < stopAt)
        {
            mostMovedAside = std::max (mostMovedAside, countMovedAside());
            std::this_thread::sleep_for (100ms);
        }

        const auto signalled = Clock::now();
        worked += signalled - runStarted;
        instrument->signal (SIGTERM);
        const auto status = instrument->waitForExit (30s);
        const auto stopTime = Clock::now() - signalled;
        longestStop = std::max (longestStop, stopTime);
        EXPECT_EQ (status, 0) << instrument->getOutput();
        EXPECT_LT (stopTime, 2s) << "SIGTERM took " << secondsOf (stopTime) << " s with " << countMovedAside() << " files moved aside";
        instrument.reset();

        stopping = true;
        clients.clear();
        EXPECT_GT (rounds.load(), 4) << "the clients hardly worked";
        allRounds += rounds;
        mostMovedAside = std::max (mostMovedAside, countMovedAside());
    }

    // The last start after a stopped run, and its sweep.
    const auto started = Clock::now();
    ASSERT_NO_FATAL_FAILURE (start());
    longestStart = std::max (longestStart, Clock::now() - started);
    EXPECT_LT (longestStart, 2s) << "a start after a run of deletions took " << secondsOf (longestStart) << " s";
    EXPECT_LT (mostMovedAside, 10000u) << "the files of deleted sounds piled up";
    const auto sweepEnd = Clock::now() + 60s;
    while (countMovedAside() > 0 && Clock::now() < sweepEnd)
        std::this_thread::sleep_for (100ms);
    EXPECT_EQ (countMovedAside(), 0u) << "files moved aside outlived the start";

    std::printf ("[ figures  ] %.0f s of 2 clients, %d rounds of %d sounds: at most %zu files moved aside; "
                 "longest stop %.2f s; longest start %.2f s\n",
                 secondsOf (worked), allRounds, soundsPerRound, mostMovedAside, secondsOf (longestStop), secondsOf (longestStart));
}
} // namespace CorvaneServerTest
