// The database list of the editor against the instrument program holding 100,000 stored sounds,
// over loopback TCP: opening a list (view created, counted, first 20-row block read; goal under
// 20 ms), re-sorting with 1,000 selected records restored by id (under 100 ms), reading a block
// at a random offset (under 5 ms) and a type-ahead miss over every row (under 250 ms).
// Run it under a display (xvfb-run -a).

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseListModel.h"

#include "API/Client/QztClient.h"
#include "Library/SoundDatabaseViewBase.h"
#include "Library/SoundLibrary.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "ThousandSounds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{
constexpr int soundCount = 100000;
constexpr int selectedCount = 1000;

class BenchContext : public Corvane::Common::ApplicationContext
{
public:
    explicit BenchContext (std::unique_ptr<Corvane::Client> client)
    {
        setClient (std::move (client));
        setConnected (true);
    }

    juce::String getProductName() const override { return "bench"; }
};

/** The instrument program on 100,000 sounds and a context connected to it; made once. */
struct Instrument
{
    Instrument()
    {
        auto* seeding = Corvane::SoundLibrary::getInstance();
        if (! seeding->open (folder.path().string()))
            return;
        CorvaneTest::ThousandSounds::write (*seeding->getDatabase(), soundCount);
        seeding->close();

        int port = 0;
        process = CorvaneTest::InstrumentProcess::startOnFreePort (folder.path().string(), port);
        if (process == nullptr)
            return;

        auto client = std::make_unique<Corvane::QztClient>();
        if (client->connectTo ("Librarian Bench", "1.0", "127.0.0.1", port) != Corvane::Client::connected)
            return;
        context = std::make_unique<BenchContext> (std::move (client));
        context->initialise ("LibrarianBench", "1.0");
    }

    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<BenchContext> context;
};

Instrument* instrument()
{
    // JUCE stays up until the process ends: shutting it down from a static destructor would
    // delete its singletons after their own statics are gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
    static Instrument shared;
    return shared.context != nullptr ? &shared : nullptr;
}

/** A list box of 400 pixels and its model, as a list component makes them. */
struct List
{
    explicit List (Corvane::Common::ApplicationContext& context) : model (context, &box, nullptr, {})
    {
        box.setModel (&model);
        box.setRowHeight (15);
        box.setSize (1200, 400);
    }

    ~List() { box.setModel (nullptr); }

    juce::TableListBox box;
    Corvane::Common::DatabaseListModel model;
};

void newListShowsItsFirstPage (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    for (auto _ : state)
    {
        auto list = std::make_unique<List> (*shared->context);
        benchmark::DoNotOptimize (list->model.getNumRows());
        benchmark::DoNotOptimize (list->model.getCellValue (0, Corvane::Common::DatabaseListModel::nameColumn));
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (newListShowsItsFirstPage)->Unit (benchmark::kMillisecond)->Iterations (30);

void reSortKeepsAThousandSelectedRecords (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    List list (*shared->context);
    juce::SparseSet<int> rows;
    for (int i = 0; i < selectedCount; ++i)
        rows.addRange ({ i * (soundCount / selectedCount), i * (soundCount / selectedCount) + 1 });
    list.box.setSelectedRows (rows, juce::dontSendNotification);

    Corvane::Common::DatabaseListModel::IdRangeSet before;
    list.model.getSelectedIdRanges (before);
    bool forwards = true;

    for (auto _ : state)
    {
        forwards = ! forwards;
        list.model.sortOrderChanged (Corvane::Common::DatabaseListModel::nameColumn, forwards);
        // What the message loop would do next when a notification made the update asynchronous.
        list.model.handleUpdateNowIfNeeded();
    }

    Corvane::Common::DatabaseListModel::IdRangeSet after;
    list.model.getSelectedIdRanges (after);
    if (! (after == before) || list.box.getNumSelectedRows() != selectedCount)
        state.SkipWithError ("the selection was not kept");
}
BENCHMARK (reSortKeepsAThousandSelectedRecords)->Unit (benchmark::kMillisecond)->Iterations (30);

void readBlockAtRandomOffset (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    List list (*shared->context);
    auto& view = *list.model.getView();
    std::mt19937 random (7);
    std::uniform_int_distribution<int> offset (0, soundCount - 20);
    Corvane::SoundDatabaseViewBase::Records records;

    for (auto _ : state)
    {
        view.readRecords (records, 20, offset (random));
        benchmark::DoNotOptimize (records.size());
    }
}
BENCHMARK (readBlockAtRandomOffset)->Unit (benchmark::kMillisecond)->Iterations (200);

void typeAheadMissOverEveryRow (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    List list (*shared->context);

    for (auto _ : state)
        if (list.model.findFirstRowWithNamePrefix ("zq") != -1)
            state.SkipWithError ("a row matched");
}
BENCHMARK (typeAheadMissOverEveryRow)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
