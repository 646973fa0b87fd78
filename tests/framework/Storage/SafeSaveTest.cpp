/*
 * Runs saves through FileSystem::saveSafely and loads through ObjectFile::readFromFileWithBackup
 * on one preferences file in a temporary folder. A successful save turns the former file into
 * ".bak" and leaves no ".tmp"; a failed write leaves the former file where it was. Loading falls
 * back on ".bak" when the file itself cannot be read, and keeps the unreadable one as ".bad". The
 * messages on standard error are compared as well, so their wording is part of the tested
 * behaviour.
 */
#include "File/FileSystem.h"
#include "Storage/ObjectFile.h"

#include "FileSizeLimit.h"
#include "StorageTestObjects.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using namespace CorvaneTest;
namespace fs = std::filesystem;

namespace
{
// GoogleTest builds a new fixture for each test, so the folder, the file system and both result
// flags start afresh.
class SafeSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is asked for only after initialise has succeeded; a fatal failure here makes
        // GoogleTest skip the test body.
        ASSERT_TRUE (fileSystem.initialise (folder.path().string(), false));
        path = fileSystem.getInternalPath() + "/Corvane.preferences";
    }

    // Returns what the save printed to standard error and leaves its result in lastSaved.
    // GoogleTest allows one capture of a stream at a time, so this must not be called while
    // another capture is running.
    std::string save (StorableObjectBase& object)
    {
        ::testing::internal::CaptureStderr();
        lastSaved = fileSystem.saveSafely (object, path);
        return ::testing::internal::GetCapturedStderr();
    }

    // Works like save: the messages are returned and the result goes to lastResult, which holds
    // the outcome of the latest call only.
    std::string readWithBackup (StoredText& object)
    {
        ::testing::internal::CaptureStderr();
        lastResult = ObjectFile::readFromFileWithBackup (object, path);
        return ::testing::internal::GetCapturedStderr();
    }

    // Reads the file directly and without the backup, so that a fallback cannot hide a damaged
    // file. A missing or unreadable file gives a marker that differs from the texts saved here.
    static std::string storedText (const std::string& file)
    {
        StoredText text;
        return ObjectFile::readFromFile (text, file, nullptr) ? text.text : "<unreadable>";
    }

    // Declared before the file system and therefore destroyed after it, as members are destroyed
    // in reverse order.
    TemporaryFolder folder;
    FileSystem fileSystem;
    std::string path;
    bool lastResult = false;
    bool lastSaved = false;
};
} // namespace

TEST_F (SafeSaveTest, FirstSaveHasNoBackupToMakeAndSaysNothing)
{
    StoredText first ("first");
    EXPECT_EQ (save (first), "");

    EXPECT_EQ (storedText (path), "first");
    EXPECT_FALSE (fs::exists (path + ".bak"));
    EXPECT_FALSE (fs::exists (path + ".tmp"));
}

TEST_F (SafeSaveTest, ABackupThatCannotBeMadeIsReportedAndTheSaveGoesOn)
{
    StoredText text ("first");
    save (text);
    // A folder in the backup's place cannot be replaced by the file.
    fs::create_directories (path + ".bak/occupied");

    text.text = "second";
    const auto messages = save (text);
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // of the message. The reason in the parentheses is left open, and the next check picks up
    // behind it.
    EXPECT_EQ (messages.rfind ("Cannot make backup (", 0), 0u) << messages;
    EXPECT_NE (messages.find ("): " + path + "\n"), std::string::npos) << messages;
    EXPECT_EQ (storedText (path), "second");
}

TEST_F (SafeSaveTest, EachSaveKeepsThePreviousOneAsBackup)
{
    StoredText text ("first");
    save (text);
    text.text = "second";
    EXPECT_EQ (save (text), "");
    text.text = "third";
    EXPECT_EQ (save (text), "");
    EXPECT_TRUE (lastSaved);

    EXPECT_EQ (storedText (path), "third");
    // One generation is kept: the backup is "first" after the second save and "second" after the
    // third.
    EXPECT_EQ (storedText (path + ".bak"), "second");
    EXPECT_FALSE (fs::exists (path + ".tmp"));
}

TEST_F (SafeSaveTest, FailedWriteLeavesThePreviousSaveInPlace)
{
    StoredText text ("good");
    save (text);

    text.text = std::string (100000, 'x');
    {
        // The limit of 4096 bytes is far below the 100000 characters, so the write cannot finish.
        // The block ends the limit before the files are examined.
        const FileSizeLimit fullDisk (4096);
        EXPECT_EQ (save (text), "Cannot save temporary file: " + path + "\n");
        EXPECT_FALSE (lastSaved);
    }
    // Backed up only once a new file is whole: the file stays as it was.
    EXPECT_EQ (storedText (path), "good");
    EXPECT_FALSE (fs::exists (path + ".tmp"));
    EXPECT_FALSE (fs::exists (path + ".bak"));

    StoredText loaded;
    // No message means that the file itself was read and no backup was needed.
    EXPECT_EQ (readWithBackup (loaded), "");
    EXPECT_TRUE (lastResult);
    EXPECT_EQ (loaded.text, "good");
}

TEST_F (SafeSaveTest, RestoreKeepsTheUnreadableFileAside)
{
    StoredText text ("backup");
    save (text);
    text.text = "newer";
    save (text);

    // Magic, length and header of this type take 4 + 4 + 23 = 31 bytes, so the first 20 end within
    // the header.
    const std::string damaged = TemporaryFolder::readFile (path).substr (0, 20);
    // The same file as path, named relative to the temporary folder.
    folder.writeFile ("Internal/Corvane.preferences", damaged);

    StoredText loaded;
    EXPECT_EQ (readWithBackup (loaded), "Restoring from backup file: " + path + "\n");
    EXPECT_TRUE (lastResult);
    EXPECT_EQ (loaded.text, "backup");
    EXPECT_EQ (storedText (path), "backup");
    // The backup has moved into the file's place rather than being copied there.
    EXPECT_FALSE (fs::exists (path + ".bak"));
    EXPECT_EQ (TemporaryFolder::readFile (path + ".bad"), damaged);
}

TEST_F (SafeSaveTest, AnUnreadableBackupRestoresNothingAndSaysSo)
{
    folder.writeFile ("Internal/Corvane.preferences", "damaged");
    folder.writeFile ("Internal/Corvane.preferences.bak", "damaged too");

    // The preset text shows that two failed reads, of the file and of its backup, leave the object
    // as it was.
    StoredText loaded ("defaults");
    EXPECT_EQ (readWithBackup (loaded), "Cannot restore from backup file (" + path + ".bak cannot be read either): " + path
                                            + "; the unreadable file is kept as " + path + ".bad\n");
    EXPECT_FALSE (lastResult);
    EXPECT_EQ (loaded.text, "defaults");
    EXPECT_EQ (TemporaryFolder::readFile (path + ".bad"), "damaged");
    EXPECT_EQ (TemporaryFolder::readFile (path + ".bak"), "damaged too");
}

TEST_F (SafeSaveTest, WithoutBackupTheFileIsLeftAsItIs)
{
    folder.writeFile ("Internal/Corvane.preferences", "damaged");

    StoredText loaded;
    const auto messages = readWithBackup (loaded);
    EXPECT_FALSE (lastResult);
    EXPECT_EQ (messages, "Cannot restore from backup file (there is none: " + path + ".bak): " + path + "\n");
    EXPECT_EQ (TemporaryFolder::readFile (path), "damaged");
    // The file is set aside only when there is a backup to try; here it keeps its name, so a later
    // call finds the same state.
    EXPECT_FALSE (fs::exists (path + ".bad"));

    readWithBackup (loaded); // asked again: the same answer, the file still kept
    EXPECT_FALSE (lastResult);
    EXPECT_EQ (TemporaryFolder::readFile (path), "damaged");
}

TEST_F (SafeSaveTest, ReadableFileNeedsNoBackup)
{
    StoredText text ("current");
    save (text);

    StoredText loaded;
    EXPECT_EQ (readWithBackup (loaded), "");
    EXPECT_TRUE (lastResult);
    EXPECT_EQ (loaded.text, "current");
}

TEST_F (SafeSaveTest, SavingOutsideTheDataFolderIsRefused)
{
    // A second temporary folder, which lies outside the one the file system was initialised with.
    TemporaryFolder outside;
    StoredText text ("x");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE (fileSystem.saveSafely (text, outside / "file"));
    const auto messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE (messages, "");
    // Neither the file nor a temporary one may have been started in the foreign folder.
    EXPECT_TRUE (fs::is_empty (outside.path()));
}
