// The instrument program's performance pool through a long session over 127.0.0.1: an editor
// saves the current performance into new rows again and again (each save leaves the old row in
// the pool) and now and then selects a stored one. The program's memory stays bounded, and SIGTERM
// after such a session ends it at once with everything it saves at the end saved.

#include "RunningInstrument.h"

#include "WaitFor.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <random>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;

const std::string currentPerformance = "|Current Performance|Object";

class InstrumentPerformancePool : public RunningInstrument
{
protected:
    void SetUp() override
    {
        RunningInstrument::SetUp();
        if (instrument != nullptr)
            editor = connect ("Editor");
    }

    /** "Save As": the current performance into a new row; 0 when the write failed. */
    std::int64_t saveAs()
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (currentPerformance);
        WriteToDatabaseResponse response;
        editor->objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
        return response.result() == RESULT_OK ? response.database_row_id() : 0;
    }

    /** Selects a stored performance and waits until it is the current one. */
    bool select (std::int64_t row)
    {
        Value value;
        value.set_int_64_value (row);
        return editor->setValue ("|Current Performance|Select", value) == RESULT_OK
            && CorvaneTest::waitFor ([&] { return editor->digest (currentPerformance).database_row_id() == row; });
    }

    /** Saves into `saves` new rows, renaming the performance before each save and selecting one
        of the rows stored so far after every fourth. */
    void session (int saves)
    {
        for (int i = 0; i < saves; ++i)
        {
            Value name;
            name.set_string_value ("Take " + std::to_string (rows.size()));
            ASSERT_EQ (editor->setValue (currentPerformance + "|Name", name), RESULT_OK);
            const auto row = saveAs();
            ASSERT_GT (row, 0) << "save " << i;
            rows.push_back (row);
            if (i % 4 == 3)
            {
                ASSERT_TRUE (select (rows[random() % rows.size()])) << "save " << i;
            }
        }
    }

    std::unique_ptr<InstrumentConnection> editor;
    std::vector<std::int64_t> rows;
    std::mt19937_64 random { 7 };
};
} // namespace

// Every save leaves the row it came from loaded in the pool: without a limit, 160 more saves keep
// 160 more performances (some 20 MiB of these small ones). Evicting one must not wait for what
// the save holds (the engine's call queue).
TEST_F (InstrumentPerformancePool, ASessionOfSavesAndSelectionsKeepsTheProgramsMemoryBounded)
{
    ASSERT_NE (editor, nullptr);
    // The first saves fill the pool and the allocator's free lists.
    session (60);
    if (HasFatalFailure())
        return;
    const auto filled = instrument->residentBytes();
    session (160);
    if (HasFatalFailure())
        return;
    const auto grown = instrument->residentBytes() - filled;
    std::cout << "resident memory " << (filled >> 20) << " MiB after 60 saves, " << (grown >> 20) << " MiB more after 160 more" << std::endl;
    EXPECT_LT (grown, CorvaneTest::InstrumentProcess::residentBound (std::int64_t (8) << 20))
        << "grew " << (grown >> 20) << " MiB over 160 saves";
    EXPECT_TRUE (editor->identifies());
}

// Whatever the pool holds, the end is quick, and the settings changed last are still saved by it.
TEST_F (InstrumentPerformancePool, SigtermAfterASessionEndsWithinTwoSecondsAndSavesTheSettings)
{
    ASSERT_NE (editor, nullptr);
    session (60);
    if (HasFatalFailure())
        return;
    const auto last = rows[rows.size() / 2];
    ASSERT_TRUE (select (last));
    Value tune;
    tune.set_int_value (-17);
    ASSERT_EQ (editor->setValue ("|System Preferences|Master Tune", tune), RESULT_OK);
    editor.reset();

    const auto signalled = Clock::now();
    instrument->signal (SIGTERM);
    const auto status = instrument->waitForExit (std::chrono::seconds (30));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - signalled);
    std::cout << "ended " << took.count() << " ms after SIGTERM" << std::endl;
    ASSERT_EQ (status, 0) << instrument->getOutput();
    EXPECT_LT (took.count(), 2000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown()) << "ended after " << took.count() << " ms";
    instrument.reset();

    start();
    ASSERT_NE (instrument, nullptr);
    editor = connect ("Editor");
    EXPECT_EQ (editor->digest ("|System Preferences|Master Tune").value().int_value(), -17);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return editor->digest (currentPerformance).database_row_id() == last; }))
        << "current row " << editor->digest (currentPerformance).database_row_id() << ", selected last " << last;
}
} // namespace CorvaneServerTest
