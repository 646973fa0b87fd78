// A client's import of a folder that holds a large stored sound: another client's small import
// waits for no more than one of its turns, since the large file is checked and copied (under a new
// identity too) before the folder import takes its turn among the library's writes.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"
#include "TimedSmallImports.h"

#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Utility/Uuid.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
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

class InstrumentLargeFolderImport : public RunningInstrument
{
protected:
    /** A set list of 192 MiB: its check, digest and copy take the library a second or more. */
    static constexpr std::size_t largeSize = std::size_t (192) << 20;

    void SetUp() override
    {
        RunningInstrument::SetUp();
        std::filesystem::create_directories (folder / "Inner");
        std::ofstream (folder / "large.bin", std::ios::binary | std::ios::trunc) << StoredSoundFolder::makeSetList ("Large", uuid, largeSize);
        std::ofstream (folder / "small.bin", std::ios::binary | std::ios::trunc)
            << StoredSoundFolder::makeSetList ("Small", Corvane::SoundLibrary::makeTimeBasedUuid(), 16);
        std::ofstream (folder / "Inner" / "inner.bin", std::ios::binary | std::ios::trunc)
            << StoredSoundFolder::makeSetList ("Inner", Corvane::SoundLibrary::makeTimeBasedUuid(), 16);
    }

    /** Sends the folder's import on a connection of its own; its answer, if any, goes to `answer`. */
    std::jthread importFolder (bool makeUnique)
    {
        answered = std::nullopt;
        return std::jthread ([this, makeUnique, client = std::shared_ptr (connect ("Folder Importer"))] {
            try
            {
                ImportFolderRequest request;
                request.set_path (folder.string());
                request.set_make_unique (makeUnique);
                ImportFolderResponse response;
                client->sounds().ImportFolder (request, &response, scaled (120000));
                answer = response;
                answered = response.result();
            }
            catch (const std::exception&)
            {
                // A stop while the import runs may leave it without an answer.
            }
        });
    }

    const Corvane::Uuid uuid = Corvane::SoundLibrary::makeTimeBasedUuid();
    const std::filesystem::path folder = dataFolder() / "External" / "Folder";
    std::atomic<std::optional<QueryResult>> answered;
    ImportFolderResponse answer;
};
} // namespace

TEST_F (InstrumentLargeFolderImport, AnotherClientsSmallImportWaitsNoMoreThanATurnBesideIt)
{
    auto small = connect ("Small Importer");
    TimedSmallImports imports (*small);
    ASSERT_TRUE (imports.hasSeeds());
    const auto alone = imports.longestOf (3);

    // The folder as it is, then again under new identities: the large sound's copy is then
    // written with its new UUID and a name made unique beside the first import's.
    for (const bool makeUnique : { false, true })
    {
        SCOPED_TRACE (makeUnique ? "under new identities" : "as it is");
        const auto began = Clock::now();
        auto importer = importFolder (makeUnique);
        std::this_thread::sleep_for (100ms);
        int besides = 0;
        const auto beside = imports.longestWhile ([&] { return ! answered.load().has_value() && msSince (began) < scaled (120000); }, besides);
        importer.join();
        const auto folderMs = msSince (began);
        ASSERT_EQ (answered.load(), std::optional (RESULT_OK));
        std::cout << (makeUnique ? "under new identities" : "as it is") << ": the folder import took " << folderMs << " ms; the longest of "
                  << besides << " small imports beside it " << beside << " ms (alone " << alone << " ms)" << std::endl;
        EXPECT_GT (besides, 0);
        // One turn of the folder import's (100 ms) at most, besides its own work and the slack a
        // machine busy with other tests needs; a check and copy in the turn take longer.
        EXPECT_LT (beside, alone + scaled (250));

        EXPECT_EQ (answer.num_files_imported(), 3);
        EXPECT_EQ (answer.num_records_imported(), 3);
        ASSERT_EQ (answer.imported_record_size(), 3);
        for (const auto& record : answer.imported_record())
        {
            Corvane::Uuid stored;
            ASSERT_TRUE (Corvane::uuidFromBinaryString (record.uuid(), stored));
            if (record.file (0) != "large.bin")
                continue;
            EXPECT_EQ (stored == uuid, ! makeUnique);
            EXPECT_EQ (record.name(), makeUnique ? "Large_2" : "Large");
            std::error_code error;
            EXPECT_GT (std::filesystem::file_size (StoredSoundFolder::storedFilePath (dataFolder(), stored), error), largeSize);
        }
    }
}
} // namespace CorvaneServerTest
