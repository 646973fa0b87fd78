// The librarian's files against an instrument over loopback TCP. Against the instrument program:
// importing 1,000 exchange files (read, dry run, import; goal under 2 s) and exporting a bundle
// of 1,000 items (under 1 s). Against the test instrument: a full backup of 10,000 sounds (over
// 50 MiB/s) and its restore (over 25 MiB/s); the backup holds the instrument busy through the
// product service and stores the product object, neither of which the instrument program has.
// The page's pauses between phases are left out of the rates. The disk's flush latency is measured
// first, beside them. Against test instruments of their own: an import of 10,000 sounds over the
// wire in the librarian's requests of ten, with the stored files' syncs and without them (within
// 1.5 times that), with the instrument's threads before and after; and the restore with every sync
// delayed to a slow disk's 300 us (still over 25 MiB/s). Run it under a display (xvfb-run -a).

#include "BenchEditorContext.h"

#include "common/Exchange/ExchangePrompts.h"
#include "common/Exchange/ItemExporter.h"
#include "common/Exchange/ItemImporter.h"
#include "common/SetList/SetListWindowManager.h"
#include "product/Backup/SonavexBackupRestoreComponent.h"

#include "API/Client/QztClient.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

#include "DiskSyncHooks.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "ThousandSounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Page = Corvane::Common::BackupRestoreComponent;

constexpr int exchangedCount = 1000;
constexpr int backedUpCount = 10000;
constexpr std::size_t soundBytes = 8192;

/** Runs the message loop until the condition holds; false after two minutes. */
bool waitFor (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return condition();
}

/** Stores count performances of about `soundBytes` bytes each into the library of a data folder. */
bool seed (const fs::path& folder, int count)
{
    auto* library = Corvane::SoundLibrary::getInstance();
    if (! library->open (folder.string()))
        return false;
    ZubiProtocolMessage::SoundList list;
    list.set_name (std::string (soundBytes, 'x'));
    for (int i = 0; i < count; ++i)
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Sound " + std::to_string (i));
        info.set_rating (2);
        info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (i));
        std::string image;
        Corvane::SoundLibraryBase::ImportOptions options;
        Corvane::SoundLibraryBase::ImportResult result;
        if (! Corvane::writeMessageToBuffer (image, list, "Performance", 0, &info) || ! library->importFromBuffer (image, options, result))
            return false;
    }
    library->close();
    return true;
}

struct QuietDelegate : Page::Delegate
{
    void backupRestoreOpened() override {}
    void backupRestoreClosed() override {}
};

/** An instrument (program) on a seeded data folder and a context connected to it whose alerts
    are counted instead of shown; made once per program. */
struct Instrument
{
    /** `environment` ("NAME=value" each) is set for the program alone. */
    Instrument (const std::string& program, int count, const std::vector<std::string>& environment = {})
    {
        if (! seed (folder.path(), count))
            return;
        int port = 0;
        for (const auto& setting : environment)
            ::putenv (const_cast<char*> (setting.c_str()));
        process = CorvaneTest::InstrumentProcess::startOnFreePort (program, folder.path().string(), port);
        for (const auto& setting : environment)
            ::unsetenv (setting.substr (0, setting.find ('=')).c_str());
        if (process == nullptr)
            return;
        auto client = std::make_unique<Corvane::QztClient>();
        if (client->connectTo ("Librarian Files Bench", "1.0", "127.0.0.1", port) != Corvane::Client::connected)
            return;
        auto connected = std::make_unique<BenchEditorContext> (std::move (client));
        connected->initialise ("LibrarianFilesBench", "1.0");
        connected->setCurrentServiceName ("Bench");
        connected->setAlertPresenter ([this] (auto, const juce::String& title, const juce::String& message)
                                      { lastAlert = title + ": " + message; });
        context = std::move (connected);
    }

    ~Instrument()
    {
        context.reset();
        if (process != nullptr)
        {
            process->signal (SIGTERM);
            process->waitForExit (std::chrono::seconds (60));
        }
    }

    Corvane::SoundLibraryBase& library() const { return *context->getClient()->getSoundLibrary(); }

    /** Whether the program printed the text before it was ready. */
    bool said (const char* text) const { return process != nullptr && process->getOutput().find (text) != std::string::npos; }

    /** The threads the program runs now. */
    int numThreads() const
    {
        int count = 0;
        std::error_code error;
        for (const auto& task : fs::directory_iterator ("/proc/" + std::to_string (process->getPid()) + "/task", error))
            count += task.is_directory (error) ? 1 : 0;
        return count;
    }

    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<BenchEditorContext> context;
    juce::String lastAlert;
};

void startJuce()
{
    // JUCE stays up until the process ends: shutting it down from a static destructor would
    // delete its singletons after their own statics are gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
}

Instrument* instrumentProgram()
{
    startJuce();
    static Instrument shared (CorvaneTest::InstrumentProcess::programPath(), exchangedCount);
    return shared.context != nullptr ? &shared : nullptr;
}

Instrument* testInstrument()
{
    startJuce();
    static Instrument shared (CorvaneTest::InstrumentProcess::testInstrumentPath(), backedUpCount);
    return shared.context != nullptr ? &shared : nullptr;
}

/** A test instrument on an empty library with its stored files' syncs (or without them). */
Instrument* emptyTestInstrument (bool fileSyncs)
{
    startJuce();
    static const std::vector<std::string> skipped { std::string (Corvane::TestInstrument::fileSyncsSkippedVariable) + "=1" };
    static Instrument withSyncs (CorvaneTest::InstrumentProcess::testInstrumentPath(), 0);
    static Instrument withoutSyncs (CorvaneTest::InstrumentProcess::testInstrumentPath(), 0, skipped);
    auto& shared = fileSyncs ? withSyncs : withoutSyncs;
    return shared.context != nullptr ? &shared : nullptr;
}

constexpr int slowSyncMicros = 300;

/** A test instrument seeded as `testInstrument`'s, each of whose syncs takes 300 us longer. */
Instrument* slowDiskTestInstrument()
{
    startJuce();
    static const std::vector<std::string> delayed { std::string (Corvane::TestInstrument::syncDelayVariable) + "=" + std::to_string (slowSyncMicros) };
    static Instrument shared (CorvaneTest::InstrumentProcess::testInstrumentPath(), backedUpCount, delayed);
    return shared.context != nullptr ? &shared : nullptr;
}

std::vector<std::int64_t> userSounds (Instrument& instrument)
{
    std::vector<std::int64_t> ids;
    Corvane::Common::ItemExporter::getAllUserSoundIds (instrument.library(), false, ids);
    return ids;
}

// The disk's flush latency beside the figures: 4 KiB written and synced (fdatasync) 200 times in a
// folder of the same disk as the instruments' data folders; the median, in microseconds.
void flushOf4KiBInTheDataFolder (benchmark::State& state)
{
    CorvaneTest::TemporaryFolder folder;
    const auto path = (folder.path() / "flush").string();
    const int file = ::open (path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return state.SkipWithError ("no file to flush");
    const std::vector<char> block (4096, 'x');
    std::vector<double> micros;
    for (auto _ : state)
    {
        micros.clear();
        for (int i = 0; i < 200; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            if (::pwrite (file, block.data(), block.size(), 0) != static_cast<ssize_t> (block.size()) || ::fdatasync (file) != 0)
            {
                ::close (file);
                return state.SkipWithError ("the flush failed");
            }
            micros.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
        }
    }
    ::close (file);
    std::sort (micros.begin(), micros.end());
    state.counters["median_us"] = (micros[99] + micros[100]) / 2;
    state.counters["p90_us"] = micros[179];
}
BENCHMARK (flushOf4KiBInTheDataFolder)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();

void importOf1000Files (benchmark::State& state)
{
    auto* shared = instrumentProgram();
    if (shared == nullptr)
        return state.SkipWithError ("no instrument program");

    // The files: each sound exported on its own, as "Export..." writes them.
    CorvaneTest::TemporaryFolder files;
    Corvane::Common::ExchangePrompts prompts (*shared->context);
    Corvane::Common::ItemExporter exporter (*shared->context, shared->library(), prompts);
    Corvane::SoundLibraryBase::RowIdSet all;
    for (auto id : userSounds (*shared))
        all.addRange (id, id + 1);
    if (exporter.exportItems (all, juce::String (files.path().string())) != exchangedCount)
        return state.SkipWithError ("the export failed");
    juce::StringArray paths;
    for (const auto& entry : fs::directory_iterator (files.path()))
        paths.add (juce::String (entry.path().string()));

    for (auto _ : state)
    {
        state.PauseTiming();
        if (! shared->library().deleteSound (userSounds (*shared)))
            return state.SkipWithError ("the sounds were not deleted");
        state.ResumeTiming();

        Corvane::Common::ItemImporter importer (*shared->context, shared->library(), prompts);
        Corvane::Common::ItemImporter::Entries entries;
        juce::String report;
        if (! importer.prepare (paths, entries) || ! importer.runImport (entries, report, [] (std::uint64_t) { return true; }))
            return state.SkipWithError (("the import failed: " + shared->lastAlert).toRawUTF8());
    }

    if (userSounds (*shared).size() != static_cast<std::size_t> (exchangedCount))
        state.SkipWithError ("not every sound was imported");
}
BENCHMARK (importOf1000Files)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

void exportOfA1000ItemBundle (benchmark::State& state)
{
    auto* shared = instrumentProgram();
    if (shared == nullptr)
        return state.SkipWithError ("no instrument program");

    CorvaneTest::TemporaryFolder files;
    const auto bundle = juce::String ((files.path() / "all.qxbundle").string());
    const auto ids = userSounds (*shared);
    Corvane::Common::ExchangePrompts prompts (*shared->context);
    Corvane::Common::ItemExporter exporter (*shared->context, shared->library(), prompts);

    for (auto _ : state)
        if (exporter.exportChosenBundle (ids, bundle) != exchangedCount)
            return state.SkipWithError ("the export failed");

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (fs::file_size (bundle.toStdString())));
}
BENCHMARK (exportOfA1000ItemBundle)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();

constexpr int importedCount = 10000;
// As the librarian's importer sends them.
constexpr int soundsPerRequest = 10;

/** The regular files below a folder. */
int filesBelow (const fs::path& folder)
{
    int count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
        count += entry->is_regular_file (error) ? 1 : 0;
    return count;
}

// 10,000 new sounds of about `soundBytes` each imported over the wire, a request of ten after the
// other; argument 1 with the stored files' syncs, 0 without them (the figure before they came). The
// instrument's threads are counted before the import, right after it and once it idled a while.
void importOf10000SoundsOverTheWire (benchmark::State& state)
{
    const bool fileSyncs = state.range (0) != 0;
    auto* shared = emptyTestInstrument (fileSyncs);
    if (shared == nullptr)
        return state.SkipWithError ("no test instrument");
    if (shared->said (Corvane::TestInstrument::fileSyncsSkippedNotice) == fileSyncs)
        return state.SkipWithError (fileSyncs ? "the instrument skips its file syncs" : "the instrument cannot skip its file syncs");

    std::vector<std::vector<std::string>> requests (importedCount / soundsPerRequest);
    ZubiProtocolMessage::SoundList list;
    list.set_name (std::string (soundBytes, 'x'));
    for (int i = 0; i < importedCount; ++i)
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Imported " + std::to_string (i));
        info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (i));
        auto& image = requests[static_cast<std::size_t> (i / soundsPerRequest)].emplace_back();
        if (! Corvane::writeMessageToBuffer (image, list, "Performance", 0, &info))
            return state.SkipWithError ("no sound to import");
    }

    int threadsBefore = 0, threadsAfter = 0, threadsIdle = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const auto ids = userSounds (*shared); ! ids.empty() && ! shared->library().deleteSound (ids))
            return state.SkipWithError ("the sounds were not deleted");
        // Whatever the delete started has gone again.
        std::this_thread::sleep_for (std::chrono::seconds (3));
        threadsBefore = shared->numThreads();
        state.ResumeTiming();

        for (const auto& request : requests)
        {
            Corvane::SoundLibraryBase::ImportOptions options;
            Corvane::SoundLibraryBase::ImportResult result;
            if (! shared->library().importFromBuffer (request, options, result) || result.numRecordsImported != soundsPerRequest)
                return state.SkipWithError ("the import failed");
        }

        state.PauseTiming();
        threadsAfter = shared->numThreads();
        // Threads started for the import may take a few seconds to find they have nothing to do.
        for (int second = 0; second < 10 && (threadsIdle = shared->numThreads()) > threadsBefore; ++second)
            std::this_thread::sleep_for (std::chrono::seconds (1));
        state.ResumeTiming();
    }

    if (userSounds (*shared).size() != static_cast<std::size_t> (importedCount))
        return state.SkipWithError ("not every sound was imported");
    if (filesBelow (shared->folder.path()) < importedCount)
        return state.SkipWithError ("not every sound has its stored file");
    state.counters["sounds"] = importedCount;
    state.counters["threads_before"] = threadsBefore;
    state.counters["threads_after"] = threadsAfter;
    state.counters["threads_idle"] = threadsIdle;
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()) * importedCount);
}
BENCHMARK (importOf10000SoundsOverTheWire)->ArgName ("fileSyncs")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();

/** The product's page on the test instrument, without the pauses between phases. */
struct BackupPage
{
    explicit BackupPage (Instrument& instrument) : windows (*instrument.context, nullptr), page (*instrument.context, windows, delegate, 7)
    {
        page.getThread (0).pauseScalePercent = 0;
        page.getThread (1).pauseScalePercent = 0;
        page.setSize (900, 700);
    }

    /** Runs one backup (mode 0) or restore (mode 1) of file through Start; false when it did not succeed. */
    bool run (int mode, const juce::String& file)
    {
        if (! page.loadRestoreFileInfo (mode, file) || ! waitFor ([&] { return page.getMessageLabel().getText().startsWith ("Press Start"); }))
            return false;
        page.buttonClicked (&page.getStartButton());
        waitFor ([&] { return page.getState() >= Page::canceledState; });
        const auto succeeded = page.getState() == Page::succeededState;
        page.buttonClicked (&page.getCancelButton());
        return succeeded;
    }

    QuietDelegate delegate;
    Corvane::Common::SetListWindowManager windows;
    Corvane::Sonavex::SonavexBackupRestoreComponent page;
};

CorvaneTest::TemporaryFolder& backupFolder()
{
    static CorvaneTest::TemporaryFolder folder;
    return folder;
}

juce::String backupFile()
{
    return juce::String ((backupFolder().path() / "bench.qxbackup").string());
}

void fullBackupOf10000Sounds (benchmark::State& state)
{
    auto* shared = testInstrument();
    if (shared == nullptr)
        return state.SkipWithError ("no test instrument");

    BackupPage backup (*shared);
    for (auto _ : state)
        if (! backup.run (0, backupFile()))
            return state.SkipWithError (("the backup failed: " + shared->lastAlert).toRawUTF8());

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (fs::file_size (backupFile().toStdString())));
}
BENCHMARK (fullBackupOf10000Sounds)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

// Restores the backup the backup benchmark wrote (or one made here) into the instrument, and
// checks that every sound came back. False after an error was reported.
bool restoreInto (benchmark::State& state, Instrument& instrument)
{
    BackupPage restore (instrument);
    if (! fs::exists (backupFile().toStdString()) && ! restore.run (0, backupFile()))
    {
        state.SkipWithError ("no backup to restore");
        return false;
    }

    for (auto _ : state)
        if (! restore.run (1, backupFile()))
        {
            state.SkipWithError (("the restore failed: " + instrument.lastAlert).toRawUTF8());
            return false;
        }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (fs::file_size (backupFile().toStdString())));
    if (userSounds (instrument).size() != static_cast<std::size_t> (backedUpCount))
    {
        state.SkipWithError ("not every sound was restored");
        return false;
    }
    return true;
}

void restoreOf10000Sounds (benchmark::State& state)
{
    auto* shared = testInstrument();
    if (shared == nullptr)
        return state.SkipWithError ("no test instrument");
    restoreInto (state, *shared);
}
BENCHMARK (restoreOf10000Sounds)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

// The same restore on an instrument each of whose syncs (stored files, folders, the database's log)
// takes 300 us longer, as on a disk whose flush takes that long.
void restoreOf10000SoundsWithSyncsOf300us (benchmark::State& state)
{
    auto* slow = slowDiskTestInstrument();
    if (slow == nullptr)
        return state.SkipWithError ("no test instrument");
    if (! slow->said (Corvane::TestInstrument::syncDelayNotice))
        return state.SkipWithError ("the instrument does not delay its syncs");
    if (restoreInto (state, *slow))
        state.counters["sync_delay_us"] = slowSyncMicros;
}
BENCHMARK (restoreOf10000SoundsWithSyncsOf300us)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
} // namespace
