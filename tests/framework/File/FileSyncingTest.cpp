// The framework's writes answer true only once the written data and the folder entries that name
// it are synced, and answer false when a sync fails.

#include "File/FileOpening.h"
#include "File/FileSyncing.h"
#include "File/FileSystem.h"
#include "Storage/ObjectFile.h"

#include "../Storage/StorageTestObjects.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

using namespace Corvane;
using namespace CorvaneTest;
namespace fs = std::filesystem;

namespace
{
/** Records the paths synced while it lives; syncs of paths it refuses fail. */
class SyncWatch
{
public:
    explicit SyncWatch (std::function<bool (const fs::path&)> refuse = {})
    {
        setFileSyncObserver (
            [this, refuse] (const std::string& path)
            {
                const std::lock_guard lock (mutex);
                synced.emplace_back (path);
                return ! (refuse && refuse (path));
            });
    }
    ~SyncWatch() { setFileSyncObserver ({}); }

    /** Whether the file's data was synced, under its name or a temporary one beside it. */
    bool syncedFile (const fs::path& file) const
    {
        for (const auto& path : synced)
            if (path == file || (path.parent_path() == file.parent_path() &&
                                 path.filename().string().rfind ("." + file.filename().string() + ".tmp-", 0) == 0))
                return true;
        return false;
    }

    bool syncedFolder (const fs::path& folder) const
    {
        std::error_code error;
        for (const auto& path : synced)
            if (fs::is_directory (path, error) && fs::equivalent (path, folder, error))
                return true;
        return false;
    }

    std::mutex mutex;
    std::vector<fs::path> synced;
};

class FileSyncingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (fileSystem.initialise (folder.path().string(), false)); }

    static std::string readText (const fs::path& path)
    {
        StoredText text;
        return ObjectFile::readFromFile (text, path.string(), nullptr) ? text.text
                                                                       : TemporaryFolder::readFile (path.string());
    }

    TemporaryFolder folder;
    FileSystem fileSystem;
};

/** A writer of the text into a file below a folder it may have to make. */
struct Writer
{
    const char* name;
    std::function<bool (FileSystem&, const fs::path&, const std::string&)> write;
};

const Writer writers[] = {
    { "replaceFileWith",
      [] (FileSystem&, const fs::path& path, const std::string& text)
      {
          return createFoldersSynced (path.parent_path().string()) &&
                 replaceFileWith (path.string(), [&] (const std::string& temporary)
                                  { return (std::ofstream (temporary) << text).good(); });
      } },
    { "FileSystem::replaceFile", [] (FileSystem& files, const fs::path& path, const std::string& text)
      { return files.replaceFile (path.string(), text); } },
    { "FileSystem::writeFile", [] (FileSystem& files, const fs::path& path, const std::string& text)
      { return files.writeFile (path.string(), 0, text); } },
    { "ObjectFile::writeToFile",
      [] (FileSystem&, const fs::path& path, const std::string& text)
      {
          StoredText object (text);
          return ObjectFile::writeToFile (object, path.string(), nullptr);
      } },
    { "FileSystem::saveSafely",
      [] (FileSystem& files, const fs::path& path, const std::string& text)
      {
          StoredText object (text);
          ::testing::internal::CaptureStderr();
          const bool saved = files.saveSafely (object, path.string());
          ::testing::internal::GetCapturedStderr();
          return saved;
      } },
};
} // namespace

TEST_F (FileSyncingTest, AWriteAnswersOnlyOnceItsDataAndNamesAreSynced)
{
    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        const auto made = folder.path() / writer.name;
        const auto path = made / "Sub" / "file";
        {
            SyncWatch watch;
            ASSERT_TRUE (writer.write (fileSystem, path, "first"));
            EXPECT_TRUE (watch.syncedFile (path) || watch.syncedFile (path.string() + ".tmp")) << "the file's data";
            EXPECT_TRUE (watch.syncedFolder (path.parent_path())) << "the file's name";
            EXPECT_TRUE (watch.syncedFolder (made)) << "the name of the folder made for it";
            EXPECT_TRUE (watch.syncedFolder (folder.path())) << "the name of the folder made above it";
        }
        EXPECT_EQ (readText (path), "first");
    }
}

TEST_F (FileSyncingTest, ASyncThatFailsIsAnErrorAndAReplacedFileStaysAsItWas)
{
    for (const auto& writer : writers)
    {
        const auto path = folder.path() / writer.name / "file";
        ASSERT_TRUE (writer.write (fileSystem, path, "first")) << writer.name;
        for (const bool folders : { false, true })
        {
            SCOPED_TRACE (std::string (writer.name) + (folders ? ", a folder's sync fails" : ", a file's sync fails"));
            // A write into an existing file changes no name: it has no folder to sync.
            const bool inPlace = std::string (writer.name) == "FileSystem::writeFile";
            {
                SyncWatch watch ([folders] (const fs::path& synced) { return fs::is_directory (synced) == folders; });
                EXPECT_EQ (writer.write (fileSystem, path, "second"), inPlace && folders);
            }
            // A write in place has changed the file; one beside it leaves the old one when its data could not be
            // synced.
            if (! folders && ! inPlace)
            {
                EXPECT_EQ (readText (fs::exists (path) ? path : fs::path (path.string() + ".bak")), "first");
            }
        }
    }
}
