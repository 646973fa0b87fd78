// A client's import of a folder that holds a large stored sound: another client's small import
// waits for no more than one of its turns, since the large file is checked, digested and copied
// (under a new identity, under its row's rating, through a link, past the files read ahead too)
// before the folder import takes its turn among the library's writes.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"
#include "TimedSmallImports.h"

#include "File/FileSyncing.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Utility/Uuid.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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
        writeLarge (folder / "large.bin", "Large", uuid, 0);
        std::ofstream (folder / "small.bin", std::ios::binary | std::ios::trunc)
            << StoredSoundFolder::makeSetList ("Small", Corvane::SoundLibrary::makeTimeBasedUuid(), 16);
        std::ofstream (folder / "Inner" / "inner.bin", std::ios::binary | std::ios::trunc)
            << StoredSoundFolder::makeSetList ("Inner", Corvane::SoundLibrary::makeTimeBasedUuid(), 16);
    }

    /** Synced: its write-back, which a slow disk would serve beside the instrument's syncs, is
        the test's own and not what is measured. */
    static void writeLarge (const std::filesystem::path& path, const std::string& name, const Corvane::Uuid& uuid, std::uint32_t rating)
    {
        std::ofstream (path, std::ios::binary | std::ios::trunc) << StoredSoundFolder::makeSetList (name, uuid, largeSize, rating);
        ASSERT_TRUE (Corvane::syncFileData (path.string()));
    }

    /** Sends the import of `path` (the folder unless given) on a connection of its own; its
        answer, if any, goes to `answer`. */
    std::jthread importFolder (bool makeUnique, bool ignoreRating, std::filesystem::path path = {})
    {
        answered = std::nullopt;
        if (path.empty())
            path = folder;
        return std::jthread ([this, makeUnique, ignoreRating, path, client = std::shared_ptr (connect ("Folder Importer"))] {
            try
            {
                ImportFolderRequest request;
                request.set_path (path.string());
                request.set_make_unique (makeUnique);
                request.set_ignore_rating (ignoreRating);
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

    const auto linkedUuid = Corvane::SoundLibrary::makeTimeBasedUuid();
    struct Case
    {
        const char* name;
        bool makeUnique = false, ignoreRating = false;
        std::function<void()> arrange;
        int newRecords = 3;
        const char* largeName = "Large";
        const Corvane::Uuid* largeUuid = nullptr; ///< null: a new one
        int largeFiles = 1;                       ///< the names its sound was imported from
    };
    const auto alias = folder / "Inner" / "alias.bin";
    // Each case imports the folder as the one before left it, into the library it left.
    const Case cases[] = {
        { "as it is", false, false, {}, 3, "Large", &uuid },
        // The large sound's copy is written with its new UUID and a name made unique beside the first.
        { "under new identities", true, false, {}, 3, "Large_2", nullptr },
        // Compared with the stored file of its row.
        { "again", false, false, {}, 0, "Large", &uuid },
        // Its content is compared under the rating its row holds, not its own.
        { "again, keeping the rating its row holds", false, true,
          [&] { writeLarge (folder / "large.bin", "Large", uuid, 3); }, 0, "Large", &uuid },
        // A link to a file the walk meets too: the sound is imported from both names.
        { "again, and through a link to it", false, false, [&] { std::filesystem::create_symlink (folder / "large.bin", alias); }, 0, "Large",
          &uuid, 2 },
        // A link to a sound elsewhere in the data folder.
        { "through a link", false, false,
          [&]
          {
              std::filesystem::remove (alias);
              const auto target = dataFolder() / "External" / "Elsewhere" / "linked.bin";
              std::filesystem::create_directories (target.parent_path());
              writeLarge (target, "Linked", linkedUuid, 0);
              std::filesystem::remove (folder / "large.bin");
              std::filesystem::create_symlink (target, folder / "large.bin");
          },
          1, "Linked", &linkedUuid },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.arrange)
            c.arrange();
        const auto began = Clock::now();
        auto importer = importFolder (c.makeUnique, c.ignoreRating);
        std::this_thread::sleep_for (100ms);
        int besides = 0;
        const auto beside = imports.longestWhile ([&] { return ! answered.load().has_value() && msSince (began) < scaled (120000); }, besides);
        importer.join();
        const auto folderMs = msSince (began);
        ASSERT_EQ (answered.load(), std::optional (RESULT_OK));
        std::cout << c.name << ": the folder import took " << folderMs << " ms; the longest of " << besides << " small imports beside it "
                  << beside << " ms (alone " << alone << " ms)" << std::endl;
        EXPECT_GT (besides, 0);
        // One turn of the folder import's (100 ms) at most, besides its own work and the slack a
        // machine busy with other tests needs; a check and copy in the turn take longer.
        EXPECT_LT (beside, alone + scaled (250));

        EXPECT_EQ (answer.num_files_imported(), 2 + c.largeFiles);
        EXPECT_EQ (answer.num_records_imported(), c.newRecords);
        EXPECT_EQ (answer.num_records_updated(), 0);
        ASSERT_EQ (answer.imported_record_size(), 3);
        for (const auto& record : answer.imported_record())
        {
            Corvane::Uuid stored;
            ASSERT_TRUE (Corvane::uuidFromBinaryString (record.uuid(), stored));
            if (record.file (0) != "large.bin")
                continue;
            EXPECT_EQ (stored == uuid, c.largeUuid == &uuid);
            if (c.largeUuid != nullptr)
            {
                EXPECT_EQ (stored, *c.largeUuid);
            }
            EXPECT_EQ (record.name(), c.largeName);
            EXPECT_EQ (record.file_size(), c.largeFiles);
            std::error_code error;
            EXPECT_GT (std::filesystem::file_size (StoredSoundFolder::storedFilePath (dataFolder(), stored), error), largeSize);
        }
    }
}

TEST_F (InstrumentLargeFolderImport, LargeFilesBeyondTheFilesReadAheadArePreparedBeforeTheTurnToo)
{
    // More files before them than the folder import reads ahead: empty ones, which it lists as not
    // taken, in the folder it walks first. Its turn then walks them all, with or without the large
    // sounds, which lie in a folder after them; their checks and copies add to it only in the turn.
    const auto many = dataFolder() / "External" / "Many";
    std::filesystem::create_directories (many / "Inner");
    constexpr int numEmpty = 50001;
    for (int i = 0; i < numEmpty; ++i)
        std::ofstream (many / ("empty " + std::to_string (i)));
    // Three of them, so that their checks and copies in the turn would outlast what the turn's
    // length varies by on a busy machine.
    std::vector<Corvane::Uuid> uuids;
    for (int i = 0; i < 3; ++i)
    {
        uuids.push_back (Corvane::SoundLibrary::makeTimeBasedUuid());
        writeLarge (many / "Inner" / (".large " + std::to_string (i)), "Large " + std::to_string (i), uuids.back(), 0);
    }

    auto small = connect ("Small Importer");
    TimedSmallImports imports (*small);
    ASSERT_TRUE (imports.hasSeeds());
    const auto besideImport = [&] (const char* name)
    {
        const auto began = Clock::now();
        auto importer = importFolder (false, false, many);
        std::this_thread::sleep_for (100ms);
        int besides = 0;
        const auto beside = imports.longestWhile ([&] { return ! answered.load().has_value() && msSince (began) < scaled (120000); }, besides);
        importer.join();
        std::cout << name << ": the folder import took " << msSince (began) << " ms; the longest of " << besides
                  << " small imports beside it " << beside << " ms" << std::endl;
        EXPECT_EQ (answered.load(), std::optional (RESULT_OK));
        EXPECT_GT (besides, 0);
        EXPECT_EQ (answer.skipped_file_size(), numEmpty);
        return beside;
    };
    // The large sounds' names hidden, so that neither walk meets them: the import without them
    // before and after the one with them, so that a load that changes meanwhile counts in both.
    const auto hide = [&] (bool hidden)
    {
        for (int i = 0; i < 3; ++i)
        {
            const auto name = "large " + std::to_string (i);
            std::filesystem::rename (many / "Inner" / (hidden ? name : "." + name), many / "Inner" / (hidden ? "." + name : name));
        }
    };
    const auto before = besideImport ("without the large sounds");
    hide (false);
    const auto with = besideImport ("with the large sounds");
    EXPECT_EQ (answer.num_records_imported(), 3);
    hide (true);
    const auto without = std::max (before, besideImport ("without the large sounds, after"));
    // The turn's walk of the empty files varies by a fraction of its length on a busy machine.
    EXPECT_LT (with, without + std::max<std::int64_t> (scaled (250), without / 4));
    for (const auto& stored : uuids)
    {
        std::error_code error;
        EXPECT_GT (std::filesystem::file_size (StoredSoundFolder::storedFilePath (dataFolder(), stored), error), largeSize);
    }
}
} // namespace CorvaneServerTest
