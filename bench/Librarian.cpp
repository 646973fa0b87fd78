// The database list of the editor against the instrument program holding 100,000 stored sounds,
// over loopback TCP: opening a list (view created, counted, first 20-row block read; goal under
// 20 ms), re-sorting with 1,000 selected records restored by id (under 100 ms), reading a block
// at a random offset (under 5 ms) and a type-ahead miss over every row (under 250 ms); the load
// dialog of the header's performance selection opening and painting its first page (under
// 50 ms), and its preview of a stored default performance, from the row's selection to the
// instrument holding that performance and the inspector showing its record (under 100 ms). Run it
// under a display (xvfb-run -a).

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseListModel.h"
#include "common/Librarian/DatabaseLoadDialog.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "Library/SoundDatabaseViewBase.h"
#include "Library/SoundLibrary.h"

#include "InstrumentProcess.h"
#include "PerformanceSelection.h"
#include "TemporaryFolder.h"
#include "ThousandSounds.h"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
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

namespace
{
/** Runs the message loop until the condition holds; false after a minute. */
bool waitFor (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return condition();
}

/** The header's performance selection bound to the shared instrument, and the load dialog over a
    1400 × 900 parent, as the main component makes it. */
struct LoadDialogOverInstrument
{
    explicit LoadDialogOverInstrument (Corvane::Common::ApplicationContext& context)
        : selection (context, &name),
          dialog (context, juce::Font (15.0f, juce::Font::plain), juce::Justification::centred, "Info", "Wseq")
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto* client = context.getClient();
        name.setObject (client->getObject ("|Current Performance|Object|Name"));
        selection.setObject (client->getObject ("|Current Performance|Select"), false);
        parent.setSize (1400, 900);
        dialog.setBounds (parent.getLocalBounds());
        state.dataTypes.add (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
    }

    ~LoadDialogOverInstrument()
    {
        close();
        selection.setObject (nullptr);
        name.setObject (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    bool isBound() { return selection.getObject() != nullptr && name.getObject() != nullptr; }

    /** Opens the dialog and paints it, which reads the list's first page. */
    void open()
    {
        dialog.show (parent, selection, state);
        benchmark::DoNotOptimize (dialog.createComponentSnapshot (dialog.getLocalBounds()));
    }

    /** Cancels the dialog and lets its callback run. */
    void close()
    {
        if (! dialog.isShowing() && dialog.getParentComponent() == nullptr)
            return;
        dialog.closeDialog (0);
        waitFor ([this] { return dialog.getParentComponent() == nullptr; });
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::NonNumericParameterConnection name;
    CorvaneEditorTest::PerformanceSelection selection;
    juce::Component parent;
    Corvane::Common::DatabaseLoadDialog dialog;
    Corvane::Common::DatabaseListModel::SearchAndSort state;
};

void loadDialogOpensOverAHundredThousandSounds (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    LoadDialogOverInstrument load (*shared->context);
    if (! load.isBound())
    {
        state.SkipWithError ("the performance selection did not bind");
        return;
    }

    for (auto _ : state)
    {
        load.open();
        state.PauseTiming();
        const bool full = load.dialog.getList().getModel().getNumRows() >= soundCount / 2;
        load.close();
        state.ResumeTiming();

        if (! full)
        {
            state.SkipWithError ("the list does not hold the stored performances");
            break;
        }
    }
}
BENCHMARK (loadDialogOpensOverAHundredThousandSounds)->Unit (benchmark::kMillisecond)->Iterations (20);

void previewOfADefaultPerformance (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    // Two stored copies of the instrument's default performance, under names no other row has.
    auto* client = shared->context->getClient();
    auto performance = client->getObject ("|Current Performance|Object");
    auto nameObject = client->getObject ("|Current Performance|Object|Name");
    if (performance == nullptr || nameObject == nullptr)
    {
        state.SkipWithError ("no current performance");
        return;
    }

    // Stored once: the instrument keeps them for the repetitions.
    static bool stored = false;
    const std::array<std::string, 2> names { "Bench Default One", "Bench Default Two" };
    for (const auto& text : names)
    {
        if (stored)
            break;
        nameObject->setValue (Corvane::Value::makeText (text), Corvane::ChangeType::userAction);
        if (! client->checkpoint (30000) || performance->writeToDatabase (0, nullptr) <= 0)
        {
            state.SkipWithError ("the default performance was not stored");
            return;
        }
    }
    stored = true;

    LoadDialogOverInstrument load (*shared->context);
    load.state.searchText = "Bench Default";
    load.open();
    auto& box = load.dialog.getList().getListBox();
    auto& title = load.dialog.getInspector().getTitleLabel();
    if (! waitFor ([&] { return box.getNumRows() == 2; }))
    {
        state.SkipWithError ("the stored defaults are not listed");
        return;
    }

    box.selectRow (0);
    int row = 0;
    for (auto _ : state)
    {
        row = 1 - row;
        // What a click on the row does: the list box selects it and tells the dialog.
        box.selectRow (row);
        const auto shown = load.dialog.getList().getModel().getCellValue (row, Corvane::Common::DatabaseListModel::nameColumn).toString();
        // The selection only asks for the performance; the instrument loads it a little later.
        const bool held = waitFor ([&]
        {
            auto current = client->getObject ("|Current Performance|Object|Name");
            return current != nullptr && juce::String::fromUTF8 (current->getValue().toString().c_str()) == shown;
        });
        if (shown.isEmpty() || ! held || title.getText() != shown)
        {
            state.SkipWithError ("the instrument or the inspector does not hold the previewed record");
            break;
        }
    }
}
BENCHMARK (previewOfADefaultPerformance)->Unit (benchmark::kMillisecond)->Iterations (30);
} // namespace
