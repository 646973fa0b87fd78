// File transfers between a client in this process and the instrument program over 127.0.0.1.
#include "API/Client/ProgressUpdater.h"
#include "API/Client/QztClient.h"
#include "API/Client/RemoteFileSystem.h"
#include "InstrumentProcess.h"
#include "WaitFor.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Keeps each reported fraction in call order, so the test can check both how often progress came
// and with what values. There is no lock: the vector is read after the upload has returned.
class FractionRecorder : public Corvane::ProgressUpdater
{
public:
    void progressChanged (float fraction) override { fractions.push_back (fraction); }
    std::vector<float> fractions;
};

std::string randomBytes (std::size_t count, unsigned seed)
{
    // A fixed seed gives the same sequence in every run, so a mismatch can be reproduced.
    std::mt19937 generator (seed);
    std::string bytes (count, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char> (generator() & 0xff);
    return bytes;
}
} // namespace

TEST (InstrumentProgramFiles, TransfersStayInsideTheDataFolderAndKeepEveryByte)
{
    ASSERT_FALSE (CorvaneTest::InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder folder;
    // The two folders are siblings under one temporary folder, which is what lets the ".." path
    // further down reach Outside from the data folder.
    const auto data = folder.path() / "Instrument";
    const auto outside = folder.path() / "Outside";
    fs::create_directories (outside);
    std::ofstream (outside / "keep.bin", std::ios::binary) << "keep";
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.string(), port);
    ASSERT_NE (instrument, nullptr);

    {
        // The client lives in its own scope, so it is gone before the instrument is told to stop.
        Corvane::QztClient client;
        ASSERT_EQ (client.connectTo ("File Transfer Test", "1.0", "127.0.0.1", port), Corvane::Client::connected);
        auto& files = *static_cast<Corvane::RemoteFileSystem*> (client.getFileSystem());

        const auto bytes = randomBytes (300000, 7);
        const auto remote = (data / "Backup" / "upload.bin").string();
        FractionRecorder progress;
        progress.total = static_cast<std::int64_t> (bytes.size());
        std::istringstream source (bytes);
        ASSERT_TRUE (files.uploadFromStream (source, remote, bytes.size(), &progress));
        // 300000 bytes go as 131072 + 131072 + 37856, one report after each piece: about 0.437,
        // 0.874 and then exactly the whole.
        ASSERT_EQ (progress.fractions.size(), 3u);
        EXPECT_NEAR (progress.fractions[0], 131072.0 / 300000, 1e-6);
        EXPECT_NEAR (progress.fractions[1], 262144.0 / 300000, 1e-6);
        EXPECT_FLOAT_EQ (progress.fractions[2], 1.0f);
        // Reads the file straight from disk, so an upload error can't be hidden by a matching
        // download error.
        EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (remote), bytes);

        // A longer file both ways, byte for byte.
        const auto longer = randomBytes (3 * 1024 * 1024 + 17, 8);
        // 3145745 bytes are 24 pieces of 131072 and 17 bytes over, so the upload ends on a very
        // short piece.
        std::istringstream longSource (longer);
        const auto longRemote = (data / "Backup" / "long.bin").string();
        ASSERT_TRUE (files.uploadFromStream (longSource, longRemote, longer.size(), nullptr));
        std::ostringstream longCopy;
        ASSERT_TRUE (files.downloadToStream (longCopy, longRemote, nullptr));
        EXPECT_EQ (longCopy.str(), longer);

        // Outside the data folder nothing is read or written: absolute, "..", a link.
        fs::create_directory_symlink (outside, data / "Link");
        const std::vector<std::string> refused { (outside / "keep.bin").string(),
                                                 (data / ".." / "Outside" / "keep.bin").string(),
                                                 (data / "Link" / "keep.bin").string() };
        for (const auto& path : refused)
        {
            std::istringstream other ("gone");
            // The size 4 matches "gone", so a refusal can't come from a wrong length.
            EXPECT_FALSE (files.uploadFromStream (other, path, 4, nullptr)) << path;
            std::ostringstream read;
            EXPECT_FALSE (files.downloadToStream (read, path, nullptr)) << path;
            EXPECT_EQ (read.str(), "") << path;
        }
        // "gone" is as long as "keep", so only comparing the content shows that nothing was
        // overwritten.
        EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile ((outside / "keep.bin").string()), "keep");
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}
} // namespace CorvaneClientTest
