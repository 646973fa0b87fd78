// The librarian page's work on selected items against the instrument program holding 100,000
// sounds, over loopback TCP: the inspector's refresh for 5,000 selected records (goal under
// 250 ms). Run it under a display (xvfb-run -a).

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
    // JUCE stays up until the process ends: shutting it down from a static destructor would
    // delete its singletons after their own statics are gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
    static Instrument shared;
    return shared.context != nullptr ? &shared : nullptr;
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

} // namespace
