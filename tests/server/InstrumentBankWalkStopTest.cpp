// The bank walk's traffic on the test instrument, stopped by SIGTERM at twenty random moments:
// each stop ends the program within two seconds with status 0, each start on the same folder is
// ready within two seconds and answers at once a change of a zone that plays the bank, and every
// write answered OK before a stop (a saved performance or program, the saved bank) is there
// after the next start.
//
// ZUBI_WALK_SEED chooses another seed.

#include "BankWalkInstrument.h"
#include "StoredLibraryCheck.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <random>

namespace CorvaneServerTest
{
namespace
{
using Clock = std::chrono::steady_clock;

using InstrumentBankWalkStops = BankWalkInstrument;
} // namespace

TEST_F (InstrumentBankWalkStops, TwentySigtermsAmidTheTrafficEachEndInTimeAndLoseNothingAnsweredOk)
{
    const auto seed = walkSetting ("ZUBI_WALK_SEED", 117);
    const auto goal = walkGoal();
    std::mt19937_64 random (seed);
    BankWalkLedger ledger;
    sendFirstBank (ledger);
    ASSERT_FALSE (HasFatalFailure());

    std::int64_t longestStop = 0, longestStart = 0, longestWait = 0;
    std::uint64_t calls = 0;
    int confirmed = 0;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE ("stop " + std::to_string (round + 1));
        Tally tally;
        // A call of a stopped program is given up on soon after the goal.
        BankWalkTraffic::Setup setup { legacyPort(), 2 * static_cast<std::int32_t> (goal.count()), tally, ledger };
        const auto traffic = std::chrono::milliseconds (200 + random() % 4800);
        std::optional<int> ended;
        Clock::time_point stopping;
        std::optional<int> status;
        std::int64_t stopMs = 0;
        {
            auto clients = BankWalkTraffic::start (connector(), setup, seed + 10 * static_cast<std::uint64_t> (round));
            const auto begun = Clock::now();
            ended = sleepUnlessItEnds (traffic);
            if (ended)
            {
                const auto output = instrument->getOutput();
                instrument.reset();
                FAIL() << "the program ended " << msSince (begun) << " ms into the traffic with status " << *ended << "\n" << output;
            }
            stopping = Clock::now();
            instrument->signal (SIGTERM);
            status = instrument->waitForExit (std::chrono::seconds (60));
            stopMs = msSince (stopping);
        }
        const auto output = instrument->getOutput();
        instrument.reset();
        ASSERT_EQ (status, 0) << output;
        EXPECT_LT (stopMs, goal.count()) << "SIGTERM took " << stopMs << " ms\n" << output;
        for (const auto* report : { "runtime error:", "AddressSanitizer", "Lock order broken", "outlived" })
            EXPECT_EQ (output.find (report), std::string::npos) << output;

        // Only what happened before the stop counts: after it every call fails.
        for (std::size_t i = 0; i < tally.unanswered.size(); ++i)
            if (tally.unansweredAt[i] < stopping)
                ADD_FAILURE() << tally.unanswered[i];
        for (const auto& span : tally.spans)
        {
            EXPECT_LE (span.end - span.start, goal) << span.call;
            longestWait = std::max<std::int64_t> (longestWait, std::chrono::duration_cast<std::chrono::milliseconds> (span.end - span.start).count());
        }
        calls += tally.calls.load();

        const auto starting = Clock::now();
        start();
        const auto startMs = msSince (starting);
        ASSERT_NE (instrument, nullptr);
        // "ready" waits for the DNS-SD name too: each name that other programs beside this test
        // hold costs the daemon a round of probes, which is not the program's start.
        const auto startOutput = instrument->getOutput();
        std::int64_t namesTaken = 0;
        for (auto at = startOutput.find ("is taken; trying"); at != std::string::npos; at = startOutput.find ("is taken; trying", at + 1))
            ++namesTaken;
        EXPECT_LT (startMs, goal.count() + namesTaken * 1000) << "the start took " << startMs << " ms\n" << startOutput;
        {
            // A zone that plays the bank, changed at once, while the start may still be loading it.
            auto editor = connect ("Zone", 2 * static_cast<std::int32_t> (goal.count()));
            ZubiProtocolMessage::Value value;
            value.set_uuid_value (Corvane::uuidToBinaryString (BankWalkTraffic::multiSampleUuid (static_cast<std::uint32_t> (round) % 3)));
            const auto changing = Clock::now();
            try
            {
                editor->setValue (BankWalkTraffic::zonePath, value);
                EXPECT_LE (msSince (changing), goal.count()) << "the zone's change right after the start";
            }
            catch (const std::exception& error)
            {
                ADD_FAILURE() << "the zone's change right after the start was not answered: " << error.what();
            }
        }
        confirmed = ledger.check (*connect ("Ledger"));
        longestStop = std::max (longestStop, stopMs);
        longestStart = std::max (longestStart, startMs);
        std::cout << "bank walk stops: stop " << round + 1 << " after " << traffic.count() << " ms of traffic, " << tally.calls.load()
                  << " calls: stopped in " << stopMs << " ms, ready again in " << startMs << " ms, " << confirmed << " writes confirmed" << std::endl;
    }
    EXPECT_TRUE (connect ("Last Look")->identifies());
    stop();
    EXPECT_EQ (StoredLibraryCheck::integrity (dataFolder()), "ok");
    std::size_t rows = 0;
    EXPECT_EQ (StoredLibraryCheck::brokenStoredFiles (dataFolder(), rows), 0);
    EXPECT_GT (confirmed, 0);
    std::cout << "bank walk stops: seed " << seed << ", " << calls << " calls, longest wait for an answer " << longestWait << " ms, longest stop "
              << longestStop << " ms, longest start " << longestStart << " ms, " << confirmed << " writes confirmed, " << rows << " rows at the end"
              << std::endl;
}
} // namespace CorvaneServerTest
