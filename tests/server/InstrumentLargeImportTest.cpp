// A client's import of a large stored sound: a stop at any moment of it ends the program at once,
// and another client's small import is answered beside it, since the large file is checked and
// copied before the import takes its turn among the library's writes.

#include "RunningInstrument.h"
#include "SlowDisk.h"
#include "StoredSoundFolder.h"
#include "TimedSmallImports.h"

#include "Database/SoundList.pb.h"
#include "File/FileSyncing.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectInfo.pb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::int32_t scaled (std::int32_t ms) { return ms * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

std::int64_t msSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}

/** A set list of millions of entries, whose parse into one message takes long and builds each. */
std::string makeLongSetList (const std::string& name, const Corvane::Uuid& uuid, int entries)
{
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name (name);
    info.set_uuid (Corvane::uuidToBinaryString (uuid));
    ZubiProtocolMessage::SoundList list;
    list.set_name (name);
    for (int i = 0; i < entries; ++i)
        list.add_item()->set_uuid (std::string (16, static_cast<char> (i)));
    std::string bytes;
    EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, "SoundList", 0, &info));
    return bytes;
}

class InstrumentLargeImport : public RunningInstrument
{
protected:
    /** A set list of 192 MiB: its check, digest and copy take the library a second or more. */
    static constexpr std::size_t largeSize = std::size_t (192) << 20;

    void SetUp() override
    {
        RunningInstrument::SetUp();
        std::filesystem::create_directories (largeFile.parent_path());
        std::ofstream (largeFile, std::ios::binary | std::ios::trunc) << StoredSoundFolder::makeSetList ("Large", uuid, largeSize);
        // Its write-back would take a slow disk beside the imports that are timed.
        ASSERT_TRUE (Corvane::syncFileData (largeFile.string()));
    }

    /** Sends the import of the large file on a connection of its own; its answer, if any, is
        kept in `answered`. */
    std::jthread importLarge()
    {
        return std::jthread ([this, client = std::shared_ptr (connect ("Large Importer"))] {
            try
            {
                ImportFileRequest request;
                request.set_path (largeFile.string());
                ImportFileResponse response;
                client->sounds().ImportFile (request, &response, scaled (120000));
                answered = response.result();
            }
            catch (const std::exception&)
            {
                // A stop while the import runs may leave it without an answer.
            }
        });
    }

    /** What the small imports beside the large one met. */
    struct Beside
    {
        std::int64_t longest = 0; ///< ms
        int count = 0;
        std::int64_t largeMs = 0; ///< the large import's own time
    };

    /** Imports the large file and, `lead` after its start, small ones through `imports` one
        after the other until it is answered; it must be answered OK. */
    void importBeside (TimedSmallImports& imports, std::chrono::milliseconds lead, Beside& beside)
    {
        const auto began = Clock::now();
        auto importer = importLarge();
        std::this_thread::sleep_for (lead);
        beside.longest = imports.longestWhile ([&] { return ! answered.load().has_value() && msSince (began) < scaled (120000); }, beside.count);
        importer.join();
        beside.largeMs = msSince (began);
        ASSERT_EQ (answered.load(), std::optional (RESULT_OK));
    }

    const Corvane::Uuid uuid = Corvane::SoundLibrary::makeTimeBasedUuid();
    const std::filesystem::path largeFile = dataFolder() / "External" / "large.bin";
    std::atomic<std::optional<QueryResult>> answered;
};

/** The same on a disk that writes 100 MiB a second, where the large file's write-back alone
    takes about two seconds. */
class InstrumentLargeImportOnASlowDisk : public InstrumentLargeImport
{
protected:
    static constexpr std::uint64_t bytesPerSecond = std::uint64_t (100) << 20;

    void SetUp() override
    {
        disk = std::make_unique<CorvaneTest::SlowDisk> (data.path(), std::uint64_t (1) << 30, bytesPerSecond);
        if (! disk->isMounted())
            GTEST_SKIP() << disk->whyNot();
        InstrumentLargeImport::SetUp();
    }

    void TearDown() override
    {
        InstrumentLargeImport::TearDown();
        disk.reset();
    }

    std::unique_ptr<CorvaneTest::SlowDisk> disk;
};
} // namespace

TEST_F (InstrumentLargeImport, AStopAtAnyMomentOfALargeImportEndsTheProgramWithinTwoSeconds)
{
    // A set list of 4 million entries (76 MiB). From the moment the request is in, through its
    // check, digest and copy.
    std::ofstream (largeFile, std::ios::binary | std::ios::trunc) << makeLongSetList ("Long", uuid, 4000000);
    const int momentsMs[] = { 0, 50, 150, 300, 500, 800, 1200 };
    std::vector<std::int64_t> tookMs;
    for (const auto moment : momentsMs)
    {
        if (instrument == nullptr)
            start();
        auto importer = importLarge();
        std::this_thread::sleep_for (std::chrono::milliseconds (moment));
        const auto stopped = Clock::now();
        instrument->signal (SIGTERM);
        const auto status = instrument->waitForExit (std::chrono::milliseconds (scaled (60000)));
        tookMs.push_back (msSince (stopped));
        EXPECT_EQ (status, 0) << "a stop " << moment << " ms into the import\n" << instrument->getOutput();
        EXPECT_LT (tookMs.back(), scaled (2000)) << "a stop " << moment << " ms into the import";
        instrument.reset();
        importer.join();
    }
    std::cout << "stops at";
    for (std::size_t i = 0; i < tookMs.size(); ++i)
        std::cout << " " << momentsMs[i] << " ms: " << tookMs[i] << " ms;";
    std::cout << std::endl;
}

TEST_F (InstrumentLargeImport, AnotherClientsSmallImportIsAnsweredBesideALargeOne)
{
    stop();
    auto starting = Clock::now();
    start();
    const auto startWithout = msSince (starting);

    auto small = connect ("Small Importer");
    TimedSmallImports imports (*small);
    ASSERT_TRUE (imports.hasSeeds());
    const auto alone = imports.longestOf (3);

    Beside beside;
    ASSERT_NO_FATAL_FAILURE (importBeside (imports, 100ms, beside));
    std::cout << "the large import took " << beside.largeMs << " ms; the longest of " << beside.count << " small imports beside it "
              << beside.longest << " ms (alone " << alone << " ms)" << std::endl;
    EXPECT_GT (beside.count, 0);
    // Each waits for one turn of the large import's at most, besides its own work.
    EXPECT_LT (beside.longest, alone + scaled (300));

    // A start with the large sound in the library.
    small.reset();
    stop();
    starting = Clock::now();
    start();
    std::cout << "a start with the large sound stored: " << msSince (starting) << " ms, without: " << startWithout << " ms" << std::endl;
}

TEST_F (InstrumentLargeImportOnASlowDisk, AnotherClientsSmallImportWaitsForNoLargeFilesWholeWriteBack)
{
    auto small = connect ("Small Importer");
    TimedSmallImports imports (*small);
    ASSERT_TRUE (imports.hasSeeds());
    const auto alone = imports.longestOf (3);

    Beside beside;
    ASSERT_NO_FATAL_FAILURE (importBeside (imports, 0ms, beside));
    const auto writeBackMs = static_cast<std::int64_t> (largeSize * 1000 / bytesPerSecond);
    std::cout << "the large import took " << beside.largeMs << " ms (its write-back alone " << writeBackMs << " ms); the longest of "
              << beside.count << " small imports beside it " << beside.longest << " ms (alone " << alone << " ms)" << std::endl;
    EXPECT_GT (beside.count, 0);
    // Its syncs wait behind what of the large file is on its way to the disk, not behind all of it.
    EXPECT_LT (beside.longest, alone + writeBackMs / 3);
}
} // namespace CorvaneServerTest
