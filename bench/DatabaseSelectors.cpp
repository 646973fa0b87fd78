// The editor's database selectors over a sound database of 100,000 sounds (25,000 of them
// programs): one step of the increment arrow from the middle of the name-sorted program list,
// over a local view and over the instrument program's view on 127.0.0.1, and building 20
// selector strips whose labels bind to their selections (their arrows make their own views only
// when first used).
#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Parameter/DatabaseParameterConnectionBase.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"

#include "Database/SoundDatabaseView.h"
#include "InstrumentProcess.h"
#include "Library/SoundLibrary.h"
#include "TestInstrumentSession.h"
#include "Object/ObjectDirectory.h"
#include "Object/ServerObject.h"
#include "SoundLibraryStub.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

using namespace Corvane;
using namespace Corvane::Common;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
constexpr int tableRows = 100000;
constexpr SD::DataType types[] = { SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_MULTISAMPLE, SD::DATA_TYPE_SCALE };

/** The library's answers the selectors use: views over the bench's database. */
class ViewLibrary : public CorvaneTest::SoundLibraryStub
{
public:
    explicit ViewLibrary (SoundDatabase& db) : database (db) {}
    std::unique_ptr<SoundDatabaseViewBase> createView() override { return std::make_unique<SoundDatabaseView> (database, *this); }
    SoundDatabase& database;
};

class LibraryDirectory : public ObjectDirectory
{
public:
    explicit LibraryDirectory (SoundLibraryBase& soundLibrary) : library (soundLibrary) {}
    ObjectReference<Object> findObjectById (std::int64_t) override { return nullptr; }
    ObjectReference<Object> findObjectByPath (const std::string&) override { return nullptr; }
    void findObjectsByPaths (const std::vector<std::string>&, std::vector<ObjectReference<Object>>&) override {}
    void collectObjectsBelowPath (const std::string&, std::vector<ObjectReference<Object>>&) override {}
    FileSystemBase* getFileSystem() override { return nullptr; }
    SoundLibraryBase* getSoundLibrary() override { return &library; }
    std::string getProductName() override { return "sonavex"; }
    std::string getProductNameCode() override { return {}; }
    std::string getProductVersion() override { return {}; }
    std::string getSystemArchitecture() override { return {}; }
    SoundLibraryBase& library;
};

class BenchContext : public ApplicationContext
{
public:
    juce::String getProductName() const override { return "sonavex"; }
};

/** A program selection: its connection names the selection, the row id is held here. */
class BenchSelection : public DatabaseParameterConnectionBase
{
public:
    explicit BenchSelection (ApplicationContext& owner) : DatabaseParameterConnectionBase (SD::DATA_TYPE_PROGRAM, "Program", true), context (owner) {}
    std::int64_t getSelectedDatabaseId() override { return selected; }
    bool selectDatabaseId (std::int64_t rowId) override
    {
        selected = rowId;
        return true;
    }
    ApplicationContext* getContext() override { return &context; }
    ApplicationContext& context;
    std::int64_t selected = 0;
};

SD::Record recordOf (std::uint32_t n)
{
    SD::Record record;
    record.set_data_type (types[n % 4]);
    record.mutable_info()->set_name ("Sound " + std::to_string ((n * 7919u) % tableRows));
    return record;
}

struct World
{
    World()
    {
        database.open (folder / "corvane.db", false, true);
        {
            SQLiteDatabase::ScopedTransaction transaction (database);

            for (std::uint32_t n = 0; n < tableRows; ++n)
                database.writeRecord (recordOf (n));

            transaction.commit = true;
        }

        context.setSecondConnection (&directory);
    }

    ~World() { context.setSecondConnection (nullptr); }

    juce::ScopedJuceInitialiser_GUI juce;
    CorvaneTest::TemporaryFolder folder;
    SoundDatabase database;
    ViewLibrary library { database };
    LibraryDirectory directory { library };
    BenchContext context;
    DatabasePopupOwner owner;
    ServerObject program { "Program" };
};

World& world()
{
    // Never destroyed: shutting JUCE down among the process's exit handlers would reach statics
    // that are gone by then.
    static auto* instance = new World();
    return *instance;
}
} // namespace

/** The instrument program on a data folder holding the same 100,000 sounds, and an editor
    context connected to it. */
struct Instrument
{
    Instrument()
    {
        auto* seeding = SoundLibrary::getInstance();

        if (! seeding->open (folder.path().string()))
            return;

        {
            SQLiteDatabase::ScopedTransaction transaction (*seeding->getDatabase());

            for (std::uint32_t n = 0; n < tableRows; ++n)
                seeding->getDatabase()->writeRecord (recordOf (n));

            transaction.commit = true;
        }

        seeding->close();
        process = CorvaneTest::InstrumentProcess::startOnFreePort (folder.path().string(), port);

        if (process != nullptr)
            if (auto client = CorvaneEditorTest::connectProductClient (port, "Bench"))
                context = std::make_unique<CorvaneEditorTest::TestInstrumentContext> (std::move (client));
    }

    CorvaneTest::TemporaryFolder folder;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<CorvaneEditorTest::TestInstrumentContext> context;
};

/** One click's work on the increment arrow of a program strip in context: the selected row's
    index, the row count and the next row id, from the middle of the list, each time from a new
    selection. */
static void stepFromTheMiddle (benchmark::State& state, ApplicationContext& context)
{
    BenchSelection selection (context);
    DatabaseSaveLoadIncDecComponent selector (nullptr, world().owner, selection, juce::Font (11.0f), true, {});
    auto& arrows = selector.getIncDecComponent();
    auto* view = arrows.getView();

    if (view == nullptr)
    {
        state.SkipWithError ("no view");
        return;
    }

    const int count = view->countResults();
    int index = count / 2;

    for (auto _ : state)
    {
        state.PauseTiming();
        selection.selected = view->getRowIdOfIndex (index);
        index = index + 1 < count - 1 ? index + 1 : count / 2;
        state.ResumeTiming();
        arrows.increment();
    }

    state.counters["rows"] = count;
}

// The step over a local view of the database.
static void IncrementStepOverAHundredThousandRows (benchmark::State& state)
{
    stepFromTheMiddle (state, world().context);
}
BENCHMARK (IncrementStepOverAHundredThousandRows)->Unit (benchmark::kMillisecond);

// The same step as the editor takes it: through the instrument's view over the wire.
static void IncrementStepOverTheInstrumentsView (benchmark::State& state)
{
    world();
    // Never destroyed, like the world; the program is killed when the benchmark exits.
    static auto* instrument = new Instrument();

    if (instrument->context == nullptr)
    {
        state.SkipWithError ("the instrument program did not start");
        return;
    }

    stepFromTheMiddle (state, *instrument->context);
}
BENCHMARK (IncrementStepOverTheInstrumentsView)->Unit (benchmark::kMillisecond);

// Twenty strips built and bound, as a page of panels makes them.
static void BuildAndBindTwentyStrips (benchmark::State& state)
{
    auto& w = world();
    std::deque<BenchSelection> selections;

    for (int i = 0; i < 20; ++i)
        selections.emplace_back (w.context);

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<DatabaseSaveLoadIncDecComponent>> strips;

        for (auto& selection : selections)
        {
            selection.setObject (w.program.getReference());
            strips.push_back (std::make_unique<DatabaseSaveLoadIncDecComponent> (nullptr, w.owner, selection, juce::Font (11.0f), true,
                                                                                 "Program"));
            strips.back()->setBounds (0, 0, 300, 20);
        }

        state.PauseTiming();
        strips.clear();

        for (auto& selection : selections)
            selection.setObject (nullptr);

        state.ResumeTiming();
    }
}
BENCHMARK (BuildAndBindTwentyStrips)->Unit (benchmark::kMillisecond);
