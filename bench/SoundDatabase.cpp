// The sound database at 100,000 sounds: writing records in one transaction, finding the row of a
// UUID, reading a whole record by its row or UUID, listing the rows of data types, and deleting a
// fragmented selection of 10,000 rows.

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <random>

using namespace Corvane;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
constexpr int tableRows = 100000;
constexpr SD::DataType types[] = { SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_MULTISAMPLE, SD::DATA_TYPE_SCALE };

Uuid uuidOf (std::uint32_t n)
{
    Uuid::Bytes bytes {};
    bytes[0] = 0x11;
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t> (12 + i)] = static_cast<std::uint8_t> (n >> (8 * (3 - i)));
    return Uuid (bytes);
}

/** A record as the library writes one: UUID, type, name, categories, tags and times. */
SoundDatabase::Record recordOf (std::uint32_t n)
{
    SoundDatabase::Record record;
    record.set_data_type (types[n % 4]);
    auto& info = *record.mutable_info();
    const auto uuid = uuidOf (n);
    info.set_uuid (std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size));
    info.set_name ("Sound " + std::to_string (n));
    info.add_genre ("Electronic");
    SoundDatabase::addInstrument ({ "Keyboard", "A.Piano" }, record);
    info.add_tag ("Bright");
    info.add_tag ("Warm");
    info.set_author ("Bench");
    info.set_created_unix_time (1700000000 + n);
    info.set_last_modified_unix_time (1700000000 + n);
    info.set_rating (n % 6);
    info.set_color_ahsv (n % 3 == 0 ? 0xFF19DDFFu : 0u);
    return record;
}

/** A database of 100,000 rows, built once per benchmark process. */
struct Library
{
    Library()
    {
        database.open (folder / "corvane.db", false, true);
        SQLiteDatabase::ScopedTransaction transaction (database);
        for (std::uint32_t n = 0; n < tableRows; ++n)
            database.writeRecord (recordOf (n));
        transaction.commit = true;
    }

    CorvaneTest::TemporaryFolder folder;
    SoundDatabase database;
    std::uint32_t nextRecord = tableRows;
};

Library& library()
{
    static Library instance;
    return instance;
}
} // namespace

static void RowIdOfAUuid (benchmark::State& state)
{
    auto& lib = library();
    std::mt19937 random (1);
    std::uniform_int_distribution<std::uint32_t> pick (0, tableRows - 1);
    for (auto _ : state)
    {
        const auto n = pick (random);
        std::int64_t rowId = 0;
        lib.database.selectInt64Where (SD::COLUMN_UUID, uuidToBase64 (uuidOf (n)), SD::COLUMN_ID, rowId);
        if (rowId != n + 1)
            state.SkipWithError ("wrong row");
        benchmark::DoNotOptimize (rowId);
    }
}
BENCHMARK (RowIdOfAUuid)->Unit (benchmark::kMicrosecond);

// A whole record, as an import reads the row it replaces (by UUID) and a client reads a row (by id).
static void ReadRecordByRowIdOrUuid (benchmark::State& state)
{
    auto& lib = library();
    const bool byUuid = state.range (0) != 0;
    std::mt19937 random (2);
    std::uniform_int_distribution<std::uint32_t> pick (0, tableRows - 1);
    SoundDatabase::Record record;
    std::int64_t read = 0;
    for (auto _ : state)
    {
        const auto n = pick (random);
        const bool found = byUuid ? lib.database.readRecordByUuid (uuidOf (n), record) : lib.database.readRecordWhereInt (SD::COLUMN_ID, n + 1, record);
        if (! found || record.info().name() != "Sound " + std::to_string (n) || record.info().tag_size() != 2)
        {
            state.SkipWithError ("wrong record");
            break;
        }
        ++read;
    }
    state.counters["records"] = static_cast<double> (read);
    state.SetLabel (byUuid ? "by UUID" : "by row id");
}
BENCHMARK (ReadRecordByRowIdOrUuid)->ArgName ("byUuid")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void IdsForDataTypes (benchmark::State& state)
{
    auto& lib = library();
    std::vector<std::int32_t> wanted;
    for (int i = 0; i < state.range (0); ++i)
        wanted.push_back (types[i]);
    SparseSet<std::int64_t> ids;
    for (auto _ : state)
    {
        lib.database.getIdsForDataTypes (wanted, ids);
        benchmark::DoNotOptimize (ids);
    }
    state.counters["rows"] = static_cast<double> (ids.size());
}
// One type (a quarter of the rows), two types, and no type (every row).
BENCHMARK (IdsForDataTypes)->Arg (1)->Arg (2)->Arg (0)->Unit (benchmark::kMillisecond);

static void DeleteTenThousandFragmentedIds (benchmark::State& state)
{
    auto& lib = library();
    // Every other row of the first 20,000: 10,000 single ids, no run of two.
    SparseSet<std::int64_t> selection;
    for (std::int64_t id = 1; id <= 20000; id += 2)
        selection.addValue (id);
    for (auto _ : state)
    {
        // The library deletes inside its transaction; rolling back keeps the table for the next round.
        state.PauseTiming();
        std::optional<SQLiteDatabase::ScopedTransaction> transaction;
        transaction.emplace (lib.database);
        state.ResumeTiming();
        lib.database.deleteRows (selection);
        state.PauseTiming();
        transaction.reset();
        state.ResumeTiming();
    }
    state.counters["ids"] = static_cast<double> (selection.size());
}
BENCHMARK (DeleteTenThousandFragmentedIds)->Unit (benchmark::kMillisecond)->Iterations (10);

// Last, since it grows the table that the others measure at 100,000 rows.
static void WriteRecordsInOneTransaction (benchmark::State& state)
{
    auto& lib = library();
    const auto batch = static_cast<std::uint32_t> (state.range (0));
    for (auto _ : state)
    {
        SQLiteDatabase::ScopedTransaction transaction (lib.database);
        for (std::uint32_t i = 0; i < batch; ++i)
            lib.database.writeRecord (recordOf (lib.nextRecord++));
        transaction.commit = true;
    }
    state.SetItemsProcessed (state.iterations() * batch);
}
BENCHMARK (WriteRecordsInOneTransaction)->Arg (10000)->Unit (benchmark::kMillisecond)->Iterations (5);
