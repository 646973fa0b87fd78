// The file-system service over 127.0.0.1 changes nothing in "Internal", where the library, the
// stored sounds and the settings live, but the files a restore puts back into the user sample
// bank's folder; nor does the object service's WriteToFile.

#include "RunningInstrument.h"

#include "Utility/ReservedUuid.h"

#include <map>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;

const std::string bankFolder = "Internal/Collections/Sample/02-0000";

class InstrumentInternalFolderTest : public RunningInstrument
{
protected:
    /** Every file below "Internal" but the database's (whose pages the program itself rewrites),
        with its bytes. */
    std::map<std::string, std::string> internalFiles() const
    {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (fs::recursive_directory_iterator entry (dataFolder() / "Internal", error), end; ! error && entry != end; entry.increment (error))
            if (entry->is_regular_file() && entry->path().parent_path().filename() != "Database")
                files[fs::relative (entry->path(), dataFolder()).string()] = CorvaneTest::TemporaryFolder::readFile (entry->path().string());
        return files;
    }
};
} // namespace

TEST_F (InstrumentInternalFolderTest, NoWriteOrDeletionReachesTheLibraryOrTheSettings)
{
    auto client = connect ("Careless");
    const auto saved = client->writeToDatabase ("|Current Performance|Object");
    ASSERT_EQ (saved.result(), RESULT_OK);
    WriteGlobalSettingsResponse settings;
    client->files().WriteGlobalSettings ({}, &settings, InstrumentConnection::deadlineMs);
    ASSERT_EQ (settings.result(), RESULT_OK);

    const auto before = internalFiles();
    std::string storedSound;
    for (const auto& [path, bytes] : before)
        if (path.rfind ("Internal/Database/Data/", 0) == 0)
            storedSound = path;
    ASSERT_FALSE (storedSound.empty());
    const auto database = dataFolder() / "Internal/Database/corvane.db";
    ASSERT_TRUE (fs::is_regular_file (database));
    const auto absolute = [this] (const std::string& relative) { return (dataFolder() / relative).string(); };

    const std::string deletions[] = { "Internal", "Internal/Collections", "Internal/Database", "Internal/Database/Data",
                                      storedSound, "Internal/Corvane.preferences", absolute ("Internal/Database/corvane.db"),
                                      "External/../Internal/Database" };
    for (const auto& path : deletions)
        for (const bool recursive : { true, false })
            EXPECT_EQ (client->deleteFile (path, recursive), RESULT_FILE_IO_ERROR) << path << (recursive ? ", recursive" : "");

    const std::string writes[] = { storedSound, absolute ("Internal/Database/corvane.db"), "Internal/Corvane.preferences",
                                   "Internal/Defaults/User/Performance.defaults", "Internal/new.bin", bankFolder,
                                   bankFolder + "/Sub/file.bin", "Internal/Collections/Sample/02-0001/file.bin",
                                   "External/../Internal/new.bin" };
    for (const auto& path : writes)
        for (const std::uint64_t offset : { 0, 16 })
            EXPECT_EQ (client->writeFile (path, offset, "a client's bytes"), RESULT_FILE_IO_ERROR) << path << " at " << offset;

    // An object written to a file keeps out of it as well.
    for (const auto& path : { storedSound, absolute ("Internal/Database/corvane.db"), std::string ("Internal/Corvane.preferences"),
                              std::string ("Internal/new.perf"), std::string ("External/../Internal/new.perf") })
        EXPECT_EQ (client->writeToFile ("|Current Performance|Object", path), RESULT_FILE_IO_ERROR) << path;

    EXPECT_EQ (internalFiles(), before);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (database.string()).substr (0, 16), std::string ("SQLite format 3\0", 16));
    EXPECT_FALSE (fs::exists (dataFolder() / bankFolder));

    // What a restore writes back: the bank's files, chunk by chunk, in the bank's own folder.
    const std::string chunk (131072, 'r');
    const auto restored = bankFolder + "/" + Corvane::ReservedUuid (Corvane::ReservedUuid::user, Corvane::ReservedUuid::pcmFile, 0, 0).toString();
    EXPECT_EQ (client->writeFile (restored, 0, chunk), RESULT_OK);
    EXPECT_EQ (client->writeFile (absolute (restored), chunk.size(), "tail"), RESULT_OK);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (absolute (restored)), chunk + "tail");
    EXPECT_EQ (client->deleteFile (restored, false), RESULT_FILE_IO_ERROR);

    // The saved sound is still the library's after a restart.
    stop();
    start();
    ExportToBufferRequest exportRequest;
    exportRequest.add_row_id (saved.database_row_id());
    ExportToBufferResponse exported;
    connect ("After Restart")->sounds().ExportToBuffer (exportRequest, &exported, InstrumentConnection::deadlineMs);
    EXPECT_EQ (exported.result(), RESULT_OK);
    EXPECT_EQ (exported.buffer_size(), 1);
}
} // namespace CorvaneServerTest
