// A set list of 64 performances in the test instrument's library, over loopback TCP: loading it
// with its 64 names (goal under 20 ms), and writing it while it is the instrument's active set
// list, with the live set list updated (goal under 30 ms). The write's arguments: active or not,
// and whether each write stores an edit. Run it under a display (xvfb-run -a).

#include "common/Application/ApplicationContext.h"
#include "common/SetList/SetListComponent.h"
#include "common/SetList/SetListWindow.h"
#include "common/SetList/SetListWindowManager.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"
#include "Database/SoundList.pb.h"
#include "Library/SoundLibrary.h"
#include "Parameter/Value.h"
#include "Storage/MessageFile.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <memory>

namespace
{
class BenchContext : public Corvane::Common::ApplicationContext
{
public:
    explicit BenchContext (std::unique_ptr<Corvane::Client> client)
    {
        setClient (std::move (client));
        setConnected (true);
    }

    juce::String getProductName() const override { return "sonavex"; }
};

std::string uuidBytes (int kind, int i)
{
    std::string bytes (16, '\0');
    bytes[0] = (char) kind;
    bytes[6] = 0x40;
    bytes[8] = (char) 0x80;
    bytes[15] = (char) i;
    return bytes;
}

/** The test instrument on 64 performances and one set list naming them, and a context connected
    to it; made once. */
struct Instrument
{
    Instrument()
    {
        auto* seeding = Corvane::SoundLibrary::getInstance();
        if (! seeding->open (folder.path().string()))
            return;
        std::vector<std::string> buffers;
        ZubiProtocolMessage::SoundList list;
        for (int i = 0; i < 64; ++i)
        {
            ZubiProtocolMessage::ObjectInfo info;
            info.set_name ("Bench " + std::to_string (i));
            info.set_uuid (uuidBytes (0x51, i));
            ZubiProtocolMessage::SoundList unused;
            buffers.emplace_back();
            Corvane::writeMessageToBuffer (buffers.back(), unused, "Performance", 0, &info);
            list.add_item()->set_uuid (info.uuid());
        }
        ZubiProtocolMessage::ObjectInfo listInfo;
        listInfo.set_name ("Bench Set");
        listInfo.set_uuid (uuidBytes (0x5e, 0));
        buffers.emplace_back();
        Corvane::writeMessageToBuffer (buffers.back(), list, "SoundList", 0, &listInfo);
        Corvane::SoundLibraryBase::ImportResult result;
        const auto imported = seeding->importFromBuffer (buffers, {}, result);
        seeding->close();
        if (! imported || result.importedRecords.size() != buffers.size())
            return;
        setListRow = result.importedRecords.back().rowId;

        int port = 0;
        process = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(),
                                                                   folder.path().string(), port);
        if (process == nullptr)
            return;
        auto client = std::make_unique<Corvane::Sonav8::SonavexClient>();
        if (client->connectTo ("Set List Bench", "1.0", "127.0.0.1", port) != Corvane::Client::connected || ! client->checkpoint (30000))
            return;
        context = std::make_unique<BenchContext> (std::move (client));
        context->initialise ("SetListBench", "1.0");
        manager = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        manager->attachToInstrument();
    }

    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<BenchContext> context;
    std::unique_ptr<Corvane::Common::SetListWindowManager> manager;
    std::int64_t setListRow = 0;
};

/** A bare X server lacks the window-manager atoms JUCE sets on a window; those refusals are
    harmless here, and Xlib's own handler would end the process. */
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

Instrument* instrument()
{
    static const auto handler = XSetErrorHandler (ignoreXError);
    juce::ignoreUnused (handler);
    // JUCE stays up until the process ends: shutting it down from a static destructor would
    // delete its singletons after their own statics are gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
    static auto* shared = new Instrument();
    return shared->context != nullptr ? shared : nullptr;
}

void BM_LoadSetListWithItsNames (benchmark::State& state)
{
    auto* bench = instrument();
    if (bench == nullptr)
    {
        state.SkipWithError ("the test instrument did not start");
        return;
    }
    for (auto _ : state)
    {
        ZubiProtocolMessage::ObjectInfo info;
        Corvane::Common::SetListSlots slots;
        if (! Corvane::Common::SetListComponent::readSetListContent (*bench->context, bench->setListRow, info, slots))
            state.SkipWithError ("the set list could not be read");
        benchmark::DoNotOptimize (slots);
    }
}
BENCHMARK (BM_LoadSetListWithItsNames)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_WriteActiveSetListWithLiveUpdate (benchmark::State& state)
{
    auto* bench = instrument();
    if (bench == nullptr)
    {
        state.SkipWithError ("the test instrument did not start");
        return;
    }
    auto* client = bench->context->getClient();
    if (auto selector = client->getObject ("|sonavex|Set List Select"))
        selector->setValue (Corvane::Value::makeInt64 (bench->setListRow), Corvane::ChangeType::userAction);
    client->checkpoint (30000);
    auto& editor = bench->manager->showWindowForSetList (bench->setListRow)->getEditor();
    editor.setActive (state.range (0) != 0);
    for (auto _ : state)
    {
        // With the second argument each write stores an edit (the first two slots change places);
        // without it the stored content stays the same.
        if (state.range (1) != 0)
        {
            const auto first = editor.getSlotContents (0);
            editor.setSlotContents (0, editor.getSlotContents (1));
            editor.setSlotContents (1, first);
        }
        if (! editor.writeSetList())
            state.SkipWithError ("the set list could not be written");
        // The write is done when the instrument has applied every change of it.
        client->checkpoint (30000);
    }
    bench->manager->closeAllWindows();
}
BENCHMARK (BM_WriteActiveSetListWithLiveUpdate)->Args ({ 1, 1 })->Args ({ 0, 1 })->Args ({ 1, 0 })->Args ({ 0, 0 })->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
