// Views over a sound database of 100,000 sounds: the first page of one data type sorted by name,
// a keyword searched in the twelve text columns, and the indexes of 1,000 row ids.

#include "Database/SoundDatabaseView.h"
#include "SoundLibraryStub.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Corvane;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
constexpr int tableRows = 100000;
constexpr SD::DataType types[] = { SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_MULTISAMPLE, SD::DATA_TYPE_SCALE };

SoundDatabase::Record recordOf (std::uint32_t n)
{
    SoundDatabase::Record record;
    record.set_data_type (types[n % 4]);
    auto& info = *record.mutable_info();
    // Names out of row order, so that sorting has work to do.
    info.set_name ("Sound " + std::to_string ((n * 7919u) % tableRows));
    info.add_genre ("Electronic");
    SoundDatabase::addInstrument ({ "Keyboard", "A.Piano" }, record);
    info.add_tag ("Bright");
    info.add_tag ("Warm");
    info.set_author ("Bench");
    info.set_note ("A note of some length, as users write them");
    info.set_rating (n % 6);
    return record;
}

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
    CorvaneTest::SoundLibraryStub sounds;
};

Library& library()
{
    static Library instance;
    return instance;
}

SD::SortCondition byName()
{
    SD::SortCondition sort;
    auto* key = sort.add_sort_key_order();
    key->set_key (SD::SortCondition::KEY_NAME);
    key->set_order (SD::SortCondition::ORDER_ASCENDING);
    return sort;
}
} // namespace

// A new view, its count and its first page of 20, as the librarian opens a list.
static void FirstPageOfADataTypeByName (benchmark::State& state)
{
    auto& lib = library();
    SD::SearchCondition search;
    search.add_data_type (SD::DATA_TYPE_PROGRAM);
    SoundDatabaseViewBase::Records records;
    for (auto _ : state)
    {
        SoundDatabaseView view (lib.database, lib.sounds, nullptr, {}, byName(), search);
        benchmark::DoNotOptimize (view.countResults());
        view.readRecords (records, 20, 0);
    }
    state.counters["rows"] = static_cast<double> (records.size());
}
BENCHMARK (FirstPageOfADataTypeByName)->Unit (benchmark::kMillisecond);

static void KeywordInTheTwelveTextColumns (benchmark::State& state)
{
    auto& lib = library();
    SD::SearchCondition search;
    search.set_keyword ("Sound 4242");
    SoundDatabaseViewBase::Records records;
    int count = 0;
    for (auto _ : state)
    {
        SoundDatabaseView view (lib.database, lib.sounds, nullptr, {}, byName(), search);
        count = view.countResults();
        view.readRecords (records, 20, 0);
    }
    state.counters["matches"] = count;
}
BENCHMARK (KeywordInTheTwelveTextColumns)->Unit (benchmark::kMillisecond);

static void IndexesOfAThousandRowIds (benchmark::State& state)
{
    auto& lib = library();
    SoundDatabaseView view (lib.database, lib.sounds, nullptr, {}, byName(), {});
    benchmark::DoNotOptimize (view.countResults());
    std::mt19937 random (3);
    std::uniform_int_distribution<std::int64_t> pick (1, tableRows);
    SoundDatabaseViewBase::RowIdSet wanted;
    while (wanted.size() < 1000)
        wanted.addValue (pick (random));
    for (auto _ : state)
    {
        // A change of the rows drops the look-up table, as every change of the library does;
        // the timed part is the first call after it.
        state.PauseTiming();
        view.soundsChanged (lib.sounds, {});
        benchmark::DoNotOptimize (view.countResults());
        SoundDatabaseViewBase::IndexSet indices;
        state.ResumeTiming();
        view.getIndicesOfRowIds (wanted, indices);
        benchmark::DoNotOptimize (indices);
    }
}
BENCHMARK (IndexesOfAThousandRowIds)->Unit (benchmark::kMillisecond);
