#include "InstrumentProgram.h"

#include "Engine/NullAudioDriver.h"
#include "File/DiskSpace.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "MIDI/AlsaMidiDeviceType.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/ProductBase.h"
#include "Pool/PoolObject.h"
#include "SampleBank/Legacy/PcmSampleLegacyServer.h"
#include "SampleBank/SampleBankBase.h"
#include "Server/LogRateLimiter.h"
#include "Server/OutputRelay.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "Thread/DeletedAtShutdown.h"
#include "Thread/TimeCounters.h"
#include "Utility/ProductIdentity.h"

#include <Poco/Event.h>

#include <Poco/Path.h>
#include <google/protobuf/stubs/common.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <pthread.h>
#include <unistd.h>

namespace Corvane
{
namespace
{
// How long the end of the program waits for its last lines to reach a slow reader.
constexpr std::chrono::milliseconds outputDrainTime { 500 };

// Start caches and preloaded banks share one block of this size.
constexpr std::int32_t defaultSampleMemoryMiB = 256;

struct Options
{
    std::int32_t port = ProductIdentity::instrumentPort;
    std::string dataFolder;
    std::string listenAddress = "127.0.0.1";
    std::int32_t legacyPort = PcmSampleLegacyServer::defaultPort;
};

void printUsage (const char* programName)
{
    std::fprintf (stderr, "usage: %s [--port N] [--data-dir DIR] [--listen-address ADDRESS] [--legacy-port N]\n", programName);
}

std::optional<std::int32_t> parsePort (const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol (text.c_str(), &end, 10);
    // The notification port is the next one, so the last port is not usable.
    if (text.empty() || *end != '\0' || value < 1 || value > 65534)
        return std::nullopt;
    return static_cast<std::int32_t> (value);
}

std::optional<Options> parseOptions (int argc, char** argv, const InstrumentProgram& program)
{
    const char* programName = program.name;
    Options options;
    options.dataFolder = Poco::Path::dataHome() + program.dataFolder;

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
        {
            std::fprintf (stderr, "%s: %s needs a value\n", programName, option.c_str());
            return std::nullopt;
        }
        const std::string value = argv[++i];

        if (option == "--port")
        {
            const auto port = parsePort (value);
            if (! port)
            {
                std::fprintf (stderr, "%s: not a usable port: %s\n", programName, value.c_str());
                return std::nullopt;
            }
            options.port = *port;
        }
        else if (option == "--data-dir")
        {
            options.dataFolder = value;
        }
        else if (option == "--listen-address")
        {
            options.listenAddress = value;
        }
        else if (option == "--legacy-port")
        {
            char* end = nullptr;
            const long port = std::strtol (value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535)
            {
                std::fprintf (stderr, "%s: not a usable port: %s\n", programName, value.c_str());
                return std::nullopt;
            }
            options.legacyPort = static_cast<std::int32_t> (port);
        }
        else
        {
            std::fprintf (stderr, "%s: unknown option %s\n", programName, option.c_str());
            return std::nullopt;
        }
    }
    return options;
}

// The data folder must exist (it is created when missing) and be a writable folder; the file
// system would otherwise fall back to the home folder without a word.
bool prepareDataFolder (const std::string& folder, const char* programName)
{
    std::error_code error;
    std::filesystem::create_directories (folder, error);

    if (! std::filesystem::is_directory (folder))
    {
        std::fprintf (stderr, "%s: cannot use the data folder %s: %s\n", programName, folder.c_str(),
                      error ? error.message().c_str() : "it is not a folder");
        return false;
    }

    if (::access (folder.c_str(), W_OK | X_OK) != 0)
    {
        std::fprintf (stderr, "%s: cannot use the data folder %s: it is not writable\n", programName, folder.c_str());
        return false;
    }
    return true;
}

int runInstrument (const Options& options, const sigset_t& stopSignals, const InstrumentProgram& program)
{
    if (! prepareDataFolder (options.dataFolder, program.name))
        return 2;

    // The product exists before the root, which asks it while it builds, and outlives it.
    const auto product = program.makeProduct();
    Context::Options rootOptions;
    rootOptions.sampleMemoryMiB = defaultSampleMemoryMiB;
    rootOptions.dataRootFolder = options.dataFolder;
    rootOptions.fileSystemOption = true;
    rootOptions.port = options.port;
    rootOptions.startFlag = true;
    rootOptions.startsEngine = true;
    rootOptions.listenAddress = options.listenAddress;
    rootOptions.legacyPort = options.legacyPort;
    // The costs are counted in time-stamp-counter cycles; type 2: three synthesis threads. The root
    // takes them before its meter timers, which read the cycles of a period, start.
    rootOptions.cpuRate = measureTimeStampCounterMegahertz();
    rootOptions.cpuCount = 2;

    std::unique_ptr<Context> context;
    try
    {
        context = std::make_unique<Context> (rootOptions);
    }
    catch (const std::exception& error)
    {
        // SQLite's words for a file it could not make do not say that the disk had no room.
        const auto shortage = DiskSpace::describe (DiskSpace::check (options.dataFolder), options.dataFolder);
        std::fprintf (stderr, "%s: cannot build the system root: %s%s%s\n", program.name, error.what(), shortage.empty() ? "" : "; ",
                      shortage.c_str());
        return 4;
    }

    // What the program serves is the folder it was given, also on a disk without room.
    const auto servedFolder = FileSystem::getInstance()->getRootPath();
    if (const auto shortage = DiskSpace::describe (DiskSpace::check (servedFolder), servedFolder); ! shortage.empty())
        std::printf ("%s: %s: its sounds are served and play, and what needs room fails until some is freed (deleting sounds frees it)\n",
                     program.name, shortage.c_str());

    if (! context->getServer().isRunning())
    {
        if (const auto& legacyError = context->getLegacySampleServerError(); ! legacyError.empty())
            std::fprintf (stderr, "%s: cannot listen on the legacy sample-transfer port %d at %s: %s\n", program.name, options.legacyPort,
                          options.listenAddress.c_str(), legacyError.c_str());
        else
            std::fprintf (stderr, "%s: cannot listen on port %d and %d at %s\n", program.name, options.port, options.port + 1,
                          options.listenAddress.c_str());
        return 3;
    }

    // Real MIDI ports are the ALSA sequencer's, when this machine has one.
    if (AlsaMidiDeviceType::isSequencerAvailable())
        context->getMidiDeviceManager().addDeviceType (std::make_unique<AlsaMidiDeviceType>(), true);
    else
        std::printf ("%s: no ALSA sequencer: the MIDI device type \"Dummy\" stays current\n", program.name);

    Poco::Event firstPeriod;
    NullAudioDriver driver (*context->getAudioThreadManager());
    driver.setFirstPeriodCallback ([&firstPeriod] { firstPeriod.set(); });
    driver.startDriver();
    firstPeriod.wait();

    // The performance "Select" names (the one the product selected again, or the default one)
    // plays from the start, installed before "ready"; its installation announces the synth running.
    auto& performances = context->getPerformanceSelect();
    performances.selectPerformance (std::max<std::int64_t> (0, performances.getSelect().getStoredValue()));

    // What the start wrote (a first start's library, its factory content) is on the disk before
    // "ready", so that the first save waits only for its own syncs; the announcement's probe
    // runs meanwhile.
    if (auto* library = SoundLibrary::getInstanceIfCreated(); library != nullptr && ! library->getStoredFileLedger().syncPlaced())
        std::printf ("%s: the folders of the stored files placed at the start are not synced yet; the first write syncs them\n", program.name);

    // "ready" promises that an editor finds the instrument: the daemon probes a new name on the
    // network for most of a second before browsers see it.
    if (! context->getServer().waitUntilAnnounced (std::chrono::seconds (5)))
        std::printf ("%s: the DNS-SD announcement is not confirmed yet\n", program.name);

    if (const auto* legacy = context->getLegacySampleServer())
        std::printf ("%s: legacy sample transfer on port %d\n", program.name, legacy->getPort());
    std::printf ("%s ready: requests on port %d, notifications on port %d, data in %s\n", program.name, options.port,
                 options.port + 1, servedFolder.c_str());
    std::fflush (stdout);

    int received = 0;
    sigwait (&stopSignals, &received);

    std::printf ("%s stopping (%s)\n", program.name, received == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush (stdout);

    // The driver stops the audio threads; the root then takes everything down in order (the
    // engine writes the preferences, the server sends its quit notice).
    driver.stopDriver();
    context.reset();
    // The pools and the loader went with the root: whatever they made must have gone too.
    if (const auto left = PoolObject::getNumPooledObjects(); left > 0)
        std::printf ("%s: %lld pooled objects outlived their pools\n", program.name, static_cast<long long> (left));
    // Every bank belongs to the registry or to zones of the root's objects, all gone now: one
    // still alive was kept by something that could still reach it after its owners went.
    if (const auto left = SampleBankBase::getNumLiveBanks(); left != 0)
    {
        std::printf ("%s: %d sample bank objects outlived the system root\n", program.name, left);
        return 5;
    }
    return 0;
}
} // namespace

int runInstrumentProgram (int argc, char** argv, const InstrumentProgram& program)
{
    // Blocked before any thread starts, so that every thread inherits the mask and the signals
    // wait for sigwait.
    sigset_t stopSignals;
    sigemptyset (&stopSignals);
    sigaddset (&stopSignals, SIGINT);
    sigaddset (&stopSignals, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &stopSignals, nullptr);

    // Nothing the program prints may wait for whoever reads its output: a full pipe loses log
    // lines, never calls. Clients can make the protobuf library complain on every request.
    OutputRelay::relayStandardOutput();
    LogRateLimiter::limitProtobufLog (10, std::chrono::seconds (10));

    const auto options = parseOptions (argc, argv, program);
    if (! options)
    {
        printUsage (program.name);
        OutputRelay::finishStandardOutput (outputDrainTime);
        return 1;
    }

    const int status = runInstrument (*options, stopSignals, program);

    DeletedAtShutdown::deleteAll();
    google::protobuf::ShutdownProtobufLibrary();
    OutputRelay::finishStandardOutput (outputDrainTime);
    return status;
}
} // namespace Corvane
