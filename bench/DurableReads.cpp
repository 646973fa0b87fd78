// What a read of the sound library pays for showing only commits whose sync is known: one row
// read by its id on its own (each statement checks the state it reads), inside a steady reading
// (the state taken once), and a steady reading begun for one row, as a request that reads under
// the object tree begins it before the tree. The log is in write-ahead mode with its syncer.

#include "Database/SoundDatabase.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace
{
constexpr int rows = 1000;

struct Library
{
    Library()
    {
        database.open (folder / "corvane.db", false, true);
        SQLiteDatabase::ScopedTransaction transaction (database);
        for (int n = 0; n < rows; ++n)
        {
            SoundDatabase::Record record;
            record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
            record.mutable_info()->set_name ("Sound " + std::to_string (n));
            database.writeRecord (record);
        }
        transaction.commit = true;
    }

    CorvaneTest::TemporaryFolder folder;
    SoundDatabase database;
};

Library& library()
{
    static Library instance;
    return instance;
}

/** Reads rows 1, 2, ... in turn, each iteration one, with `around` wrapped around each read. */
template <typename Around>
void readRows (benchmark::State& state, Around&& around)
{
    auto& lib = library();
    if (lib.database.getSession()->getJournalSyncer() == nullptr)
    {
        state.SkipWithError ("the database has no syncer: its reads check nothing");
        return;
    }
    std::int64_t found = 0, row = 0;
    SoundDatabase::Record record;
    for (auto _ : state)
    {
        row = row % rows + 1;
        around ([&] { found += lib.database.readRecordWhereInt (0, row, record) && record.id() == row; });
    }
    state.counters["rowsRead"] = benchmark::Counter (static_cast<double> (found), benchmark::Counter::kAvgIterations);
    if (found != static_cast<std::int64_t> (state.iterations()))
        state.SkipWithError ("a row was not read");
}
} // namespace

static void OneRowAlone (benchmark::State& state)
{
    readRows (state, [] (auto&& read) { read(); });
}
BENCHMARK (OneRowAlone)->Unit (benchmark::kMicrosecond);

static void OneRowInsideASteadyReading (benchmark::State& state)
{
    const SQLiteSession::Reading steady (*library().database.getSession(), true);
    readRows (state, [] (auto&& read) { read(); });
}
BENCHMARK (OneRowInsideASteadyReading)->Unit (benchmark::kMicrosecond);

static void SteadyReadingBegunForOneRow (benchmark::State& state)
{
    readRows (state, [] (auto&& read)
    {
        const SQLiteSession::Reading steady (*library().database.getSession(), true);
        read();
    });
}
BENCHMARK (SteadyReadingBegunForOneRow)->Unit (benchmark::kMicrosecond);
