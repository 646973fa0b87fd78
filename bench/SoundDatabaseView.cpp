// Views over a sound database of 100,000 sounds: the first page of one data type sorted by name,
// a keyword searched in the twelve text columns (also over 10,000 to 300,000 sounds, with a keyword
// that few sounds hold and one that most do), and the indexes of 1,000 row ids.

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

SoundDatabase::Record recordOf (std::uint32_t n, std::uint32_t rows)
{
    SoundDatabase::Record record;
    record.set_data_type (types[n % 4]);
    auto& info = *record.mutable_info();
    // Names out of row order, so that sorting has work to do.
    info.set_name ("Sound " + std::to_string ((n * 7919u) % rows));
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
    explicit Library (std::uint32_t rows)
    {
        database.open (folder / "corvane.db", false, true);
        SQLiteDatabase::ScopedTransaction transaction (database);
        for (std::uint32_t n = 0; n < rows; ++n)
            database.writeRecord (recordOf (n, rows));
        transaction.commit = true;
    }

    CorvaneTest::TemporaryFolder folder;
    SoundDatabase database;
    CorvaneTest::SoundLibraryStub sounds;
};

// One library of each size, made on first use: after the registry of database files that it
// opens its file in, so that it goes before that registry at exit.
Library& library (std::uint32_t rows = tableRows)
{
    switch (rows)
    {
        case 10000:  { static Library instance (10000); return instance; }
        case 30000:  { static Library instance (30000); return instance; }
        case 300000: { static Library instance (300000); return instance; }
        default:     { static Library instance (tableRows); return instance; }
    }
}

SD::SortCondition byName()
{
    SD::SortCondition sort;
    auto* key = sort.add_sort_key_order();
    key->set_key (SD::SortCondition::KEY_NAME);
    key->set_order (SD::SortCondition::ORDER_ASCENDING);
    return sort;
}

// The names are a permutation of "Sound 0" to "Sound <rows - 1>": the number of those that hold
// "Sound " and the digits.
int namesHolding (const std::string& digits, std::uint32_t rows)
{
    int count = 0;
    for (std::uint32_t k = 0; k < rows; ++k)
        if (std::to_string (k).rfind (digits, 0) == 0)
            ++count;
    return count;
}

// A new view, its count and its first page, as the search box shows them after each key.
void searchForKeyword (benchmark::State& state, const std::string& keyword, int expected)
{
    auto& lib = library (static_cast<std::uint32_t> (state.range (0)));
    SD::SearchCondition search;
    search.set_keyword (keyword);
    SoundDatabaseViewBase::Records records;
    int count = 0;
    for (auto _ : state)
    {
        SoundDatabaseView view (lib.database, lib.sounds, nullptr, {}, byName(), search);
        count = view.countResults();
        view.readRecords (records, 20, 0);
    }
    state.counters["matches"] = count;
    state.counters["rows"] = static_cast<double> (state.range (0));
    if (count != expected || records.size() != std::min (expected, 20))
        state.SkipWithError (("\"" + keyword + "\" matched " + std::to_string (count) + " sounds and read " + std::to_string (records.size())
                              + " where " + std::to_string (expected) + " hold it")
                                 .c_str());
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

// "Sound 4242" lies in the names "Sound 4242", "Sound 42420" and so on, and in no other column.
static void KeywordInTheTwelveTextColumns (benchmark::State& state)
{
    const auto rows = static_cast<std::uint32_t> (state.range (0));
    searchForKeyword (state, "Sound 4242", namesHolding ("4242", rows));
}
BENCHMARK (KeywordInTheTwelveTextColumns)->Arg (10000)->Arg (30000)->Arg (100000)->Arg (300000)->Unit (benchmark::kMillisecond);

// "warm;" lies in the tags of every sound ("Bright;Warm;"), in another case.
static void KeywordThatEverySoundHolds (benchmark::State& state)
{
    searchForKeyword (state, "warm;", static_cast<int> (state.range (0)));
}
BENCHMARK (KeywordThatEverySoundHolds)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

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
