// Walks the test instrument over 127.0.0.1 as two editors, a librarian and a player use it at
// once: the editors select, edit, undo and save performances and programs whose zones play a
// sample bank sent over the legacy transfer, the librarian sends that bank again, remaps its
// multisamples and rebuilds the library, the player holds notes. It passes when every call is
// answered within two seconds, the program still identifies itself, SIGTERM ends it within two
// seconds with status 0, its database is intact, every row's stored file reads whole and, after
// a start on the same folder, every write answered OK is there. It reports the calls, the
// longest waits, the program's memory over the walk and how long SIGTERM took.
//
// ZUBI_WALK_SEED and ZUBI_WALK_SECONDS choose another seed and duration (scripts/walk-banks).

#include "BankWalkInstrument.h"
#include "StoredLibraryCheck.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <utility>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using Clock = std::chrono::steady_clock;

using InstrumentBankWalk = BankWalkInstrument;
} // namespace

TEST_F (InstrumentBankWalk, EveryCallIsAnsweredWithinTwoSecondsWhileTwoEditorsPlayABankThatALibrarianSendsAgain)
{
    const auto seed = walkSetting ("ZUBI_WALK_SEED", 117);
    const auto seconds = walkSetting ("ZUBI_WALK_SECONDS", 60);
    const auto goal = walkGoal();
    Tally tally;
    BankWalkLedger ledger;
    sendFirstBank (ledger);
    ASSERT_FALSE (HasFatalFailure());

    // Far above the goal, so that a late answer is measured rather than given up on.
    BankWalkTraffic::Setup setup { legacyPort(), 10 * static_cast<std::int32_t> (goal.count()), tally, ledger };
    std::vector<std::pair<std::int64_t, double>> memory;
    std::optional<int> ended;
    std::int64_t endedAtMs = 0;
    const auto walkBegun = Clock::now();
    {
        auto clients = BankWalkTraffic::start (connector(), setup, seed);
        // The program's memory about thirty times over the walk, at least every minute.
        const auto every = std::chrono::seconds (std::clamp<std::uint64_t> (seconds / 30, 1, 60));
        const auto end = walkBegun + std::chrono::seconds (seconds);
        while (! ended && Clock::now() < end)
        {
            ended = sleepUnlessItEnds (std::min<std::chrono::milliseconds> (every, std::chrono::duration_cast<std::chrono::milliseconds> (end - Clock::now())));
            endedAtMs = msSince (walkBegun);
            memory.emplace_back (endedAtMs / 1000, residentMegabytes (instrument->getPid()));
        }
    }
    const auto walked = msSince (walkBegun);
    if (ended)
    {
        const auto output = instrument->getOutput();
        instrument.reset();
        FAIL() << "the program ended " << endedAtMs << " ms into the walk with status " << *ended << "\n" << output;
    }

    bool identifies = false;
    try
    {
        identifies = connect ("Last Look", setup.callDeadlineMs)->identifies();
    }
    catch (const std::exception& error)
    {
        tally.failed ("identification", error);
    }
    const auto stopping = Clock::now();
    instrument->signal (SIGTERM);
    const auto status = instrument->waitForExit (std::chrono::seconds (60));
    const auto stopMs = msSince (stopping);
    const auto output = instrument->getOutput();
    instrument.reset();
    EXPECT_EQ (status, 0) << output;
    EXPECT_LT (stopMs, goal.count()) << "SIGTERM took " << stopMs << " ms\n" << output;

    EXPECT_EQ (StoredLibraryCheck::integrity (dataFolder()), "ok");
    std::size_t rows = 0;
    EXPECT_EQ (StoredLibraryCheck::brokenStoredFiles (dataFolder(), rows), 0);

    // What the program answered OK for is there after a start on the same folder.
    start();
    ASSERT_NE (instrument, nullptr);
    const auto confirmed = ledger.check (*connect ("Ledger"));

    const auto slow = tally.slowerThan (std::chrono::milliseconds (2000));
    std::cout << "bank walk: seed " << seed << ", " << walked / 1000 << " s, " << tally.calls.load() << " calls (" << tally.refused.load()
              << " answered with an error), " << confirmed << " writes confirmed, " << rows << " rows at the end; longest wait for an answer "
              << tally.longestWaitMs.load() << " ms (" << tally.longestCall << "), " << slow << " calls over 2000 ms; SIGTERM ended the program in "
              << stopMs << " ms" << std::endl;
    std::cout << "bank walk: longest wait of each call (ms)";
    for (const auto& [call, waited] : tally.longestByCall)
        std::cout << " " << call << ": " << waited;
    std::cout << std::endl;
    std::cout << "bank walk: calls of each kind (refused)";
    for (const auto& [call, answers] : tally.answersByCall)
        std::cout << " " << call << ": " << answers.first << " (" << answers.second << ")";
    std::cout << std::endl;
    std::cout << "bank walk: result codes of the refusals (code x times)";
    for (const auto& [call, codes] : tally.refusalsByCall)
    {
        std::cout << " " << call << ":";
        for (const auto& [code, times] : codes)
            std::cout << " " << code << " x" << times;
    }
    std::cout << std::endl;
    reportSlowCalls (tally, "bank walk", walkBegun, std::chrono::milliseconds (2000));
    std::cout << "bank walk: program memory (s: MB)";
    for (const auto& [second, megabytes] : memory)
        std::cout << " " << second << ": " << static_cast<int> (megabytes);
    std::cout << std::endl;
    RecordProperty ("seed", std::to_string (seed));
    RecordProperty ("calls", std::to_string (tally.calls.load()));
    RecordProperty ("longest_wait_ms", std::to_string (tally.longestWaitMs.load()));
    RecordProperty ("sigterm_ms", std::to_string (stopMs));

    for (const auto& failure : tally.unanswered)
        ADD_FAILURE() << failure;
    // The editors' edits and selections must land, or the walk plays the bank under nothing
    // they changed.
    for (const char* call : { "SetValue MultiSample", "Select", "CopyFromDatabase" })
    {
        const auto [answers, refused] = tally.answersByCall[call];
        EXPECT_GT (answers, 0u) << call;
        EXPECT_LT (2 * refused, answers) << call << " was refused " << refused << " times of " << answers;
    }
    EXPECT_EQ (tally.slowerThan (goal), 0u) << "calls waited over " << goal.count() << " ms";
    EXPECT_GT (confirmed, 0);
    EXPECT_TRUE (identifies) << output;
    for (const auto* report : { "runtime error:", "AddressSanitizer", "LeakSanitizer", "Lock order broken", "outlived" })
        EXPECT_EQ (output.find (report), std::string::npos) << output;
}
} // namespace CorvaneServerTest
