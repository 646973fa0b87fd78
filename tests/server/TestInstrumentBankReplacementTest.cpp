// The test instrument, as its own process over 127.0.0.1, replaces a sample bank that stored and
// pooled performances play: a librarian sends the bank again over the legacy transfer (which
// deletes the registered bank and loads the saved one at QUIT) and rebuilds the library, while
// a second editor selects and reloads those performances and a player plays. Afterwards every
// performance selects, reloads and goes with the program, and the program ends in order (it ends
// with another status when a bank object outlived the system root).

#include "FreePort.h"
#include "LegacyTransferClient.h"
#include "RunningInstrument.h"
#include "WaitFor.h"

#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"

#include "rpcz/rpc_error.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using LegacyClient = CorvaneTest::LegacyTransferClient;

const std::string performancePath = "|Current Performance|Object";
const std::string zonePath =
    performancePath +
    "|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample";

/** Multisample 0 "Bass" or 1 "Piano" of the transferred bank 32769. */
Corvane::Uuid multiSampleOf (std::uint32_t index)
{
    return Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, 0x8001, index).toUuid();
}

std::int32_t callDeadlineMs()
{
    return 20000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown();
}

class TestInstrumentBankReplacement : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    int legacyPort() { return LegacyClient::portFromOutput (instrument->getOutput()); }

    void sendBank (const std::string& name)
    {
        LegacyClient librarian (legacyPort());
        CorvaneTest::saveLegacyTestBank (librarian, name);
    }

    static bool playInZone (InstrumentConnection& client, std::uint32_t multiSample)
    {
        Value value;
        value.set_uuid_value (Corvane::uuidToBinaryString (multiSampleOf (multiSample)));
        return client.setValue (zonePath, value) == RESULT_OK;
    }

    /** "Save As": the current performance into a new row; 0 when the write failed. */
    static std::int64_t saveAs (InstrumentConnection& client)
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (performancePath);
        WriteToDatabaseResponse response;
        client.objects().WriteToDatabase (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK ? response.database_row_id() : 0;
    }

    static bool select (InstrumentConnection& client, std::int64_t row, bool wait)
    {
        Value value;
        value.set_int_64_value (row);
        if (client.setValue ("|Current Performance|Select", value) != RESULT_OK)
            return false;
        return ! wait ||
               CorvaneTest::waitFor ([&] { return client.digest (performancePath).database_row_id() == row; });
    }

    static QueryResult reload (InstrumentConnection& client, std::int64_t row) { return client.copyFromDatabase (performancePath, row); }

    /** The UUID of a row's record; empty when it cannot be read. */
    static std::string uuidOfRow (InstrumentConnection& client, std::int64_t row)
    {
        ReadRecordRequest request;
        request.set_row_id (row);
        ReadRecordResponse response;
        client.sounds().ReadRecord (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK ? response.record().info().uuid() : std::string();
    }

    /** The row that holds a UUID now (a rebuild numbers the rows anew); 0 when none does. */
    static std::int64_t rowOfUuid (InstrumentConnection& client, const std::string& uuid)
    {
        ReadRecordRequest request;
        request.set_uuid (uuid);
        ReadRecordResponse response;
        client.sounds().ReadRecord (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK ? response.record().id() : 0;
    }

    void replaceTheBankUnderPooledPerformances();

    QueryResult rebuild (InstrumentConnection& client)
    {
        RebuildDatabaseResponse response;
        client.sounds().RebuildDatabase ({}, &response, callDeadlineMs());
        return response.result();
    }
};
} // namespace

TEST_F (TestInstrumentBankReplacement, PerformancesPlayingAReplacedBankSelectReloadAndGoSafely)
{
    try
    {
        replaceTheBankUnderPooledPerformances();
    }
    catch (const rpcz::rpc_error& error)
    {
        // A program that died answers nothing more: what it said is why.
        FAIL() << error.what() << "\n" << instrument->getOutput();
    }
}

void TestInstrumentBankReplacement::replaceTheBankUnderPooledPerformances()
{
    const int port = legacyPort();
    ASSERT_GT (port, 0) << instrument->getOutput();
    sendBank ("Wire Bank");

    // Stored performances whose zone plays the bank; selecting each leaves it in the pool.
    auto editor = connect ("Editor", callDeadlineMs());
    std::vector<std::int64_t> rows;
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        ASSERT_TRUE (playInZone (*editor, i % 2)) << i;
        Value name;
        name.set_string_value ("Banked " + std::to_string (i));
        ASSERT_EQ (editor->setValue (performancePath + "|Name", name), RESULT_OK);
        rows.push_back (saveAs (*editor));
        ASSERT_GT (rows.back(), 0) << i;
    }
    std::vector<std::string> uuids;
    for (const auto row : rows)
    {
        ASSERT_TRUE (select (*editor, row, true)) << row;
        uuids.push_back (uuidOfRow (*editor, row));
        ASSERT_FALSE (uuids.back().empty()) << row;
    }

    // A second editor and a player keep the pool and the engine busy while the bank is replaced.
    // The editor's rows may be stale after a rebuild: only a call left unanswered counts.
    // Both editors select into the one current performance: the other editor takes its turns
    // under the rows' lock, so that a selection this thread waits for is not replaced meanwhile.
    std::atomic<int> unanswered { 0 };
    std::mutex rowsMutex;
    {
        auto other = connect ("Other Editor", callDeadlineMs());
        auto player = connect ("Player", callDeadlineMs());
        std::jthread editing (
            [&] (std::stop_token stop)
            {
                std::mt19937_64 random (11);
                while (! stop.stop_requested())
                {
                    try
                    {
                        const std::lock_guard lock (rowsMutex);
                        select (*other, rows[random() % rows.size()], false);
                        if (random() % 3 == 0)
                            reload (*other, rows[random() % rows.size()]);
                        if (random() % 4 == 0)
                            playInZone (*other, std::uint32_t (random() % 2));
                    }
                    catch (const rpcz::rpc_error&)
                    {
                        ++unanswered;
                    }
                    // A mutex is not fair: leave the main thread room to take its turn.
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });
        std::jthread playing (
            [&] (std::stop_token stop)
            {
                for (std::int32_t key = 48; ! stop.stop_requested(); key = key == 72 ? 48 : key + 1)
                {
                    player->note (0, key, 100);
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                    player->note (0, key, 0);
                }
            });

        auto librarian = connect ("Librarian", callDeadlineMs());
        for (int round = 0; round < 5; ++round)
        {
            // A performance left just now still fades out, its zones holding start caches of the
            // bank; "BANK" of a bank that exists removes the registered one, QUIT loads the saved one.
            {
                const std::lock_guard lock (rowsMutex);
                ASSERT_TRUE (select (*editor, rows[std::size_t (round) % rows.size()], true));
                editor->note (0, 60, 100);
                select (*editor, rows[std::size_t (round + 1) % rows.size()], false);
            }
            sendBank ("Wire Bank " + std::to_string (round));
            EXPECT_EQ (rebuild (*librarian), RESULT_OK) << round;
            const std::lock_guard lock (rowsMutex);
            for (std::size_t i = 0; i < rows.size(); ++i)
            {
                rows[i] = rowOfUuid (*librarian, uuids[i]);
                ASSERT_GT (rows[i], 0) << "a performance's row is gone after rebuild " << round;
            }
        }
        editing.request_stop();
        playing.request_stop();
    }
    EXPECT_EQ (unanswered.load(), 0);

    // Each performance selects again and reloads; the pool lets each go as the program ends.
    for (const auto row : rows)
    {
        ASSERT_TRUE (select (*editor, row, true)) << row;
        EXPECT_EQ (reload (*editor, row), RESULT_OK) << row;
    }
    EXPECT_TRUE (editor->identifies());
    editor.reset();

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
    instrument.reset();
}
} // namespace CorvaneServerTest
