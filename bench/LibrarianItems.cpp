// The librarian page's work on selected items against the instrument program holding 100,000
// sounds, over loopback TCP: the inspector's refresh for 5,000 selected records (goal under
// 250 ms), deleting 1,000 stored items with their undo backup and that delete's undo (each under
// 2 s, "Please wait..." window included). Run it under a display (xvfb-run -a).

#include "BenchEditorContext.h"

#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/LibrarianListComponent.h"
#include "common/SetList/SetListWindowManager.h"

#include "API/Client/QztClient.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "ThousandSounds.h"

#include <benchmark/benchmark.h>

#include <memory>

// Last: Xlib defines macros (Status, None, Bool) that the headers above use as names.
#include "BenchGui.h"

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
        CorvaneTest::ThousandSounds::write (*seeding->getDatabase(), soundCount - storedCount);
        for (int i = 0; i < storedCount; ++i)
        {
            ZubiProtocolMessage::ObjectInfo info;
            info.set_name ("Stored " + std::to_string (i));
            info.set_rating (2);
            info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (storedUuidBase + i));
            std::string image;
            Corvane::SoundLibraryBase::ImportOptions options;
            Corvane::SoundLibraryBase::ImportResult result;
            if (! Corvane::writeMessageToBuffer (image, ZubiProtocolMessage::SoundList(), "Performance", 0, &info)
                || ! seeding->importFromBuffer (image, options, result))
                return;
        }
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
        windows = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        list = std::make_unique<Corvane::Common::LibrarianListComponent> (*context, *windows, "WSeq", "Select On Synth");
        list->setSize (1000, 400);
        inspector = std::make_unique<Corvane::Common::DatabaseInspectorComponent> (*context, *list);
        inspector->setSize (250, 600);
        list->setScope (0);
        if (! waitFor ([&] { return list->getListBox().getNumRows() == soundCount; }))
            context.reset();
    }

    /** Runs the message loop until the condition holds; false after a minute. */
    static bool waitFor (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 60000;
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
};

Instrument* instrument()
{
    initialiseBenchGui();
    static Instrument shared;
    return shared.context != nullptr ? &shared : nullptr;
}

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

/** Deletes the stored items through the list's Delete command: the action backs them up on its
    thread, then deletes them, behind "Please wait...". */
bool deleteStoredItems (Instrument& shared)
{
    if (! selectStoredItems (shared))
        return false;
    shared.list->DoDelete();
    return settle (shared, soundCount - storedCount);
}

/** The librarian's undo of that delete, which imports the backup again. */
bool undoDelete (Instrument& shared)
{
    return shared.context->getLibrarianUndoManager()->undo() && settle (shared, soundCount);
}

void inspectorRefreshOfFiveThousandSelected (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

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

void deleteAThousandItemsWithTheirUndoBackup (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        const bool selected = selectStoredItems (*shared);
        state.ResumeTiming();
        shared->list->DoDelete();
        const bool deleted = selected && settle (*shared, soundCount - storedCount);
        state.PauseTiming();
        if (! deleted || ! undoDelete (*shared))
        {
            state.SkipWithError ("the items were not deleted and brought back");
            break;
        }
        shared->context->getLibrarianUndoManager()->clearUndoHistory();
        state.ResumeTiming();
    }
}
BENCHMARK (deleteAThousandItemsWithTheirUndoBackup)->Unit (benchmark::kMillisecond)->Iterations (3);

void undoOfDeletingAThousandItems (benchmark::State& state)
{
    auto* shared = instrument();
    if (shared == nullptr)
    {
        state.SkipWithError ("no instrument");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        if (! deleteStoredItems (*shared))
        {
            state.SkipWithError ("the items were not deleted");
            break;
        }
        state.ResumeTiming();
        const bool restored = undoDelete (*shared);
        state.PauseTiming();
        shared->context->getLibrarianUndoManager()->clearUndoHistory();
        state.ResumeTiming();
        if (! restored)
        {
            state.SkipWithError ("the items were not brought back");
            break;
        }
    }
}
BENCHMARK (undoOfDeletingAThousandItems)->Unit (benchmark::kMillisecond)->Iterations (3);

} // namespace
