// The remote file system against the instrument's file service on loopback TCP:
//  - upload and download of a 16 MiB file in 128 KiB chunks (goal: 50 MiB/s or more each way);
//  - the MD5 digest of an update package file without pauses (goal: 200 MiB/s or more).
#include "API/Client/ProgressUpdater.h"
#include "API/Client/RemoteFileSystem.h"
#include "API/Client/SonavexClient.h"
#include "File/FileSystem.h"
#include "FreePort.h"
#include "System/Context.h"
#include "Server/Server.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace
{
// 16 × 1,048,576 = 16,777,216 bytes, which makes 128 chunks of 128 KiB.
constexpr std::size_t fileBytes = std::size_t (16) << 20;

std::string randomBytes (std::size_t count)
{
    // The fixed seed gives the same bytes on every run, so that runs compare.
    std::mt19937 generator (7);
    std::string bytes (count, '\0');

    for (auto& byte : bytes)
        byte = static_cast<char> (generator() & 0xff);

    return bytes;
}

/** An instrument on a temporary data root and the editor's client connected to it. */
struct Instrument
{
    Instrument()
    {
        // The file system gets its data root before the context is created and the server started.
        Corvane::FileSystem::getInstance()->initialise ((folder.path() / "Data").string(), true);
        context = std::make_unique<Corvane::Context>();
        auto& root = context->getServer();
        root.setListenAddress ("127.0.0.1");

        // A port found free can be taken before the server binds it, hence the repeated attempts;
        // `port` stays 0 until a start succeeds, which ends the loop.
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt)
            if (const auto candidate = CorvaneTest::freeLoopbackPort(); candidate > 0 && root.start (candidate, "Bench Instrument", false))
                port = candidate;

        client = std::make_unique<Corvane::Sonav8::SonavexClient>();
        client->connectTo ("Bench", "1.0", "127.0.0.1", port);
    }

    // The client goes while its server still runs, and the server stops before its context is
    // destroyed. `folder` is declared first, so the data root outlives them all.
    ~Instrument()
    {
        client.reset();
        context->getServer().stop();
        context.reset();
    }

    // The cast is unchecked: it relies on the client's file system being a `RemoteFileSystem`.
    Corvane::RemoteFileSystem& files() const { return *static_cast<Corvane::RemoteFileSystem*> (client->getFileSystem()); }

    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<Corvane::Context> context;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> client;
    std::int32_t port = 0;
};

// Built on first use and kept until the process exits, so the upload and download benchmarks share
// one server and one connection, also when the library calls them repeatedly.
Instrument& instrument()
{
    static Instrument shared;
    return shared;
}

const std::string& payload()
{
    static const std::string bytes = randomBytes (fileBytes);
    return bytes;
}

void BM_Upload16MiB (benchmark::State& state)
{
    auto& files = instrument().files();
    const auto remote = files.getRootPath() + "/External/upload.bin";
    const auto& bytes = payload(); // made before the timing starts

    for (auto _ : state)
    {
        // A new stream starts at the first byte again; its copy of the payload is part of the time
        // measured.
        std::istringstream source (bytes);

        if (! files.uploadFromStream (source, remote, bytes.size(), nullptr))
            state.SkipWithError ("upload failed");
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * fileBytes));
}
// Wall time sets the rate, as the calling thread's CPU time would miss the server's work: 16 MiB
// in 320 ms is 50 MiB/s.
BENCHMARK (BM_Upload16MiB)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_Download16MiB (benchmark::State& state)
{
    auto& files = instrument().files();
    const auto remote = files.getRootPath() + "/Internal/download.bin";
    // The server shares this machine, so its file is written directly to disk. The temporary
    // stream closes at the end of the statement, before the first download.
    std::ofstream (remote, std::ios::binary) << payload();

    for (auto _ : state)
    {
        std::ostringstream target;

        if (! files.downloadToStream (target, remote, nullptr))
            state.SkipWithError ("download failed");
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * fileBytes));
}
BENCHMARK (BM_Download16MiB)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_FileDigest16MiB (benchmark::State& state)
{
    CorvaneTest::TemporaryFolder folder;
    const auto path = (folder.path() / "package.bin").string();
    std::ofstream (path, std::ios::binary) << payload();
    // The file is local and this client is never connected, so no server takes part in the digest.
    Corvane::Sonav8::SonavexClient unconnected;
    auto& files = *static_cast<Corvane::RemoteFileSystem*> (unconnected.getFileSystem());
    std::array<std::uint8_t, 16> digest {};

    for (auto _ : state)
        if (! files.computeFileDigest (path, digest, nullptr, 0))
            state.SkipWithError ("digest failed");

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * fileBytes));
}
// Without `UseRealTime` the rate rests on CPU time: 16 MiB in 80 ms is 200 MiB/s.
BENCHMARK (BM_FileDigest16MiB)->Unit (benchmark::kMillisecond);
} // namespace
