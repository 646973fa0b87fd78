// The librarian page's work on selected items against the instrument program holding 100,000
// sounds, over loopback TCP: the inspector's refresh for 5,000 selected records (goal under
// 250 ms), deleting 1,000 stored items with their undo backup and that delete's undo (each under
// 2 s, "Please wait..." window included). Run it under a display (xvfb-run -a).

#include "BenchEditorContext.h"
#include "BenchGui.h"

#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/LibrarianListComponent.h"
#include "common/SetList/SetListWindowManager.h"

#include "API/Client/QztClient.h"
#include "Library/SoundLibraryBase.h"
#include "Object/ObjectDirectory.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "ThousandSounds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

constexpr int soundCount = 100000;
constexpr int storedCount = 1000;
constexpr int inspectedCount = 5000;
constexpr int storedUuidBase = 500000;

/** The instrument program on 99,000 database rows and 1,000 stored performances (files and
    rows), a context connected to it and the librarian list with its inspector; made once. */
struct Instrument
{
    Instrument()
    {
        auto* seeding = Corvane::SoundLibrary::getInstance();
        if (! seeding->open (folder.path().string()))
            return;
        CorvaneTest::ThousandSounds::write (*seeding->getDatabase(), soundCount - storedCount - 1);
        // The instrument keeps at least one set list: a delete that would leave none is refused.
        if (! store (*seeding, "SoundList", "Set List", storedUuidBase - 1))
            return;
        for (int i = 0; i < storedCount; ++i)
            if (! store (*seeding, "Performance", "Stored " + std::to_string (i), storedUuidBase + i))
                return;
        seeding->close();

        int port = 0;
        process = CorvaneTest::InstrumentProcess::startOnFreePort (folder.path().string(), port);
        if (process == nullptr)
            return;

        auto client = std::make_unique<Corvane::QztClient>();
        if (client->connectTo ("Librarian Items Bench", "1.0", "127.0.0.1", port) != Corvane::Client::connected)
            return;
        context = std::make_unique<BenchEditorContext> (std::move (client));
        context->initialise ("LibrarianItemsBench", "1.0");
        context->setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                    { lastAlert = title + ": " + message; });
        windows = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        list = std::make_unique<Corvane::Common::LibrarianListComponent> (*context, *windows, "WSeq", "Select On Synth");
        list->setSize (1000, 400);
        inspector = std::make_unique<Corvane::Common::DatabaseInspectorComponent> (*context, *list);
        inspector->setSize (250, 600);
        list->setScope (0);
        // A selection made while the list's first update waits is lost: the update comes first.
        if (! waitFor ([&] { return list->getListBox().getNumRows() == soundCount && ! list->getModel().isUpdatePending(); }))
            context.reset();
    }

    /** Stores an object of the type with a rating, files and row, as the editor would find it. */
    static bool store (Corvane::SoundLibrary& library, const char* typeName, const std::string& name, int uuidNumber)
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name (name);
        info.set_rating (2);
        info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (uuidNumber));
        std::string image;
        Corvane::SoundLibraryBase::ImportOptions options;
        Corvane::SoundLibraryBase::ImportResult result;
        return Corvane::writeMessageToBuffer (image, ZubiProtocolMessage::SoundList(), typeName, 0, &info)
               && library.importFromBuffer (image, options, result);
    }

    /** Runs the message loop until the condition holds; false after a minute. */
    static bool waitFor (const std::function<bool()>& condition, int ms = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return condition();
    }

    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<BenchEditorContext> context;
    std::unique_ptr<Corvane::Common::SetListWindowManager> windows;
    std::unique_ptr<Corvane::Common::LibrarianListComponent> list;
    std::unique_ptr<Corvane::Common::DatabaseInspectorComponent> inspector;
    juce::String lastAlert;
};

Instrument* instrument()
{
    initialiseBenchGui();
    static Instrument shared;
    return shared.context != nullptr ? &shared : nullptr;
}

/** The shared instrument; null, with the benchmark skipped, when it did not start. */
Instrument* instrumentFor (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
        state.SkipWithError ("no instrument");
    return shared;
}

void inspectorRefreshOfFiveThousandSelected (benchmark::State& state)
{
    auto* shared = instrumentFor (state);
    if (shared == nullptr)
        return;

    auto& box = shared->list->getListBox();
    juce::SparseSet<int> rows;
    rows.addRange ({ 0, inspectedCount });
    box.setSelectedRows (rows, juce::dontSendNotification);

    for (auto _ : state)
        shared->inspector->refresh();

    if (! shared->inspector->getCountLabel().getText().startsWith (juce::String (inspectedCount) + " of "))
        state.SkipWithError ("the selection was not read");
    box.deselectAllRows();
}
BENCHMARK (inspectorRefreshOfFiveThousandSelected)->Unit (benchmark::kMillisecond)->Iterations (10);


/** Selects the 1,000 stored performances, found by their UUIDs; false when they are not all there. */
bool selectStoredItems (Instrument& shared)
{
    std::vector<Corvane::Uuid> uuids;
    for (int i = 0; i < storedCount; ++i)
    {
        const auto bytes = CorvaneTest::ThousandSounds::uuidBytesOf (storedUuidBase + i);
        uuids.push_back (Corvane::Uuid::fromBytes (bytes.data(), bytes.size()));
    }
    std::vector<std::int64_t> rowIds;
    auto* library = shared.context->getObjectDirectory()->getSoundLibrary();
    if (library == nullptr || ! library->getRowIdsForUuids (uuids, rowIds) || rowIds.size() != (std::size_t) storedCount)
        return false;

    Corvane::Common::DatabaseListModel::IdRangeSet ids;
    for (const auto id : rowIds)
        ids.addValue (id);
    shared.list->getModel().selectIds (ids);
    return Instrument::waitFor ([&] { return shared.list->getListBox().getNumSelectedRows() == storedCount; });
}

/** Runs the message loop until the librarian's action has finished and the list shows `rows` rows. */
bool settle (Instrument& shared, int rows)
{
    return Instrument::waitFor ([&] { return ! shared.context->isBusy() && shared.list->getListBox().getNumRows() == rows; });
}

/** The list's Delete command: the action backs the items up on its thread, then deletes them,
    behind "Please wait...". */
bool deleteSelectedItems (Instrument& shared)
{
    shared.list->DoDelete();
    return settle (shared, soundCount - storedCount);
}

/** The librarian's undo of that delete, which imports the backup again. */
bool undoDelete (Instrument& shared)
{
    return shared.context->getLibrarianUndoManager()->undo() && settle (shared, soundCount);
}

/** Stops the benchmark with what went wrong, and the librarian's last alert. */
void fail (benchmark::State& state, Instrument& shared, const char* what)
{
    const auto message = juce::String (what) + (shared.lastAlert.isEmpty() ? "" : " (" + shared.lastAlert + ")");
    state.SkipWithError (message.toRawUTF8());
}

void deleteAThousandItemsWithTheirUndoBackup (benchmark::State& state)
{
    auto* shared = instrumentFor (state);
    if (shared == nullptr)
        return;

    for (auto _ : state)
    {
        state.PauseTiming();
        const bool selected = selectStoredItems (*shared);
        state.ResumeTiming();
        const bool deleted = selected && deleteSelectedItems (*shared);
        state.PauseTiming();
        const bool restored = deleted && undoDelete (*shared);
        shared->context->getLibrarianUndoManager()->clearUndoHistory();
        state.ResumeTiming();
        if (! restored)
        {
            fail (state, *shared, selected ? "the items were not deleted and brought back" : "the stored items were not selected");
            break;
        }
    }
}
BENCHMARK (deleteAThousandItemsWithTheirUndoBackup)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

void undoOfDeletingAThousandItems (benchmark::State& state)
{
    auto* shared = instrumentFor (state);
    if (shared == nullptr)
        return;

    for (auto _ : state)
    {
        state.PauseTiming();
        if (! selectStoredItems (*shared) || ! deleteSelectedItems (*shared))
        {
            fail (state, *shared, "the items were not deleted");
            break;
        }
        state.ResumeTiming();
        const bool restored = undoDelete (*shared);
        state.PauseTiming();
        shared->context->getLibrarianUndoManager()->clearUndoHistory();
        state.ResumeTiming();
        if (! restored)
        {
            fail (state, *shared, "the items were not brought back");
            break;
        }
    }
}
BENCHMARK (undoOfDeletingAThousandItems)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
} // namespace
