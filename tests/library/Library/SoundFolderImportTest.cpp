/*
 * Imports whole folders into a temporary library, runs the automatic import and rebuilds the
 * database from the stored files. The tests lay out files with put, start the library call and
 * then compare the result, the rows and what is left on disk. Progress is read from the recording
 * root that the fixture hands to the library, and announcements of new rows from the list named
 * added. The rebuild tests rest on the stored files being enough to bring the rows back, even when
 * the database file is gone.
 */
#include "StoredSoundLibrary.h"

#include <Poco/Path.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Corvane;
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
class SoundFolderImportTest : public CorvaneTest::StoredSoundLibrary
{
protected:

    // Makes missing parent folders first, since an output stream does not create them, and
    // replaces an older file of the same name.
    void put (const fs::path& path, const std::string& bytes)
    {
        fs::create_directories (path.parent_path());
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Overwrites the path and the root in its own copy of the options, so callers set only the
    // switches they care about.
    bool importFolder (const fs::path& path, Result& result, Options options = {})
    {
        options.path = Poco::Path (path.string());
        options.systemRoot = &root;
        return library.importFolder (options, result);
    }

    // Gives the first progress item of that name, or nullptr when none was made. The pointer leads
    // into root.items, so use it before another import adds to that list.
    const CorvaneTest::RecordingLibraryRoot::Item* item (const std::string& name) const
    {
        for (const auto& entry : root.items)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
};
} // namespace

TEST_F (SoundFolderImportTest, AFolderWalkImportsFilesThenFoldersAndListsWhatItSkipped)
{
    const auto in = folder.path() / "External" / "in";
    auto info = makeInfo ("Same");
    // The three good files below are built from one info and share its UUID. They differ only in
    // the list name, A or B, so they are three files but one record.
    put (in / "a1.bin", soundBytes (info, "A"));
    put (in / "sub" / "b.bin", soundBytes (info, "B"));
    put (in / "sub" / "x.bin", "not a sound");
    put (in / "sub" / "deeper" / "a2.bin", soundBytes (info, "A"));
    // Hidden files and folders are neither imported nor listed as skipped; they show up only in
    // the progress totals.
    put (in / ".DS_Store", "hidden");
    put (in / ".cache" / "c.bin", soundBytes (makeInfo ("Hidden")));

    Result result;
    ASSERT_TRUE (importFolder (in, result));
    EXPECT_EQ (result.numFilesImported, 3);
    EXPECT_EQ (result.skippedFiles, (std::vector<std::string> { "sub/x.bin" }));
    EXPECT_EQ (result.numRecordsImported, 1);
    EXPECT_EQ (result.numRecordsUpdated, 0);
    ASSERT_EQ (result.importedRecords.size(), 1u);
    const auto& entry = result.importedRecords[0];
    EXPECT_EQ (entry.files, (std::vector<std::string> { "a1.bin", "sub/b.bin", "sub/deeper/a2.bin" }));
    // The comparison is with the first file met: B differs, the second A does not. As the last
    // file is A again, the record has a variation but is not updated.
    EXPECT_EQ (entry.fileDifferences, (std::vector<bool> { false, true, false }));
    EXPECT_TRUE (entry.hasVariation);
    EXPECT_FALSE (entry.isUpdated);
    EXPECT_EQ (rowCount(), 1);

    // One progress item per level, counting files below and folders directly inside (hidden ones too).
    const auto* top = item ("Importing Files In \"in\"");
    ASSERT_NE (top, nullptr);
    // Six files lie below "in" (a1, b, x, a2, .DS_Store and c) and two folders directly inside it
    // (sub and .cache), which makes 8. For "sub" it is three files and the folder deeper, so 4.
    EXPECT_EQ (top->total, 8);
    EXPECT_EQ (top->steps.size(), 2u) << "one file and one folder";
    const auto* sub = item ("Importing Files In \"sub\"");
    ASSERT_NE (sub, nullptr);
    EXPECT_EQ (sub->total, 4);
    EXPECT_TRUE (fs::exists (in / "a1.bin")) << "copied, not moved";
    // A level's item is made when the walk enters it and goes when it leaves.
    std::vector<std::string> levels;
    // An event starts with + or -, so the title is found at position 1. Keeping the sign and the
    // text from the quote on turns it into the short form +"in".
    for (const auto& event : root.events)
        if (event.find ("Importing Files In") == 1)
            levels.push_back (event.substr (0, 1) + event.substr (event.find ('"')));
    EXPECT_EQ (levels, (std::vector<std::string> { "+\"in\"", "+\"sub\"", "+\"deeper\"", "-\"deeper\"", "-\"sub\"", "-\"in\"" }));
}

TEST_F (SoundFolderImportTest, TheInternalFolderIsImportedOnlyWhenAllowed)
{
    const auto inside = folder.path() / "Internal" / "Drop";
    // A scale is used because a set list would be copied even when moving is asked for, and the
    // check that the source is gone would fail.
    put (inside / "s.bin", soundBytes (makeInfo ("Inside"), "", "Scale"));
    Result result;
    EXPECT_FALSE (importFolder (inside, result));
    Options allowed;
    allowed.allowInternalSource = true;
    allowed.moveFiles = true;
    ASSERT_TRUE (importFolder (inside, result, allowed));
    EXPECT_EQ (result.numRecordsImported, 1);
    EXPECT_FALSE (fs::exists (inside / "s.bin")) << "moved";
}

TEST_F (SoundFolderImportTest, LinkedFilesAreTakenOnlyWhenTheirTargetsLieWhereTheImportMayRead)
{
    // This folder is outside the library's data folder altogether, so its file must be refused in
    // both cases below.
    CorvaneTest::TemporaryFolder elsewhere;
    put (elsewhere.path() / "secret.bin", soundBytes (makeInfo ("Secret"), "", "Scale"));
    put (folder.path() / "Internal" / "hidden.bin", soundBytes (makeInfo ("Hidden"), "", "Scale"));
    put (folder.path() / "External" / "shared" / "shared.bin", soundBytes (makeInfo ("Shared"), "", "Scale"));
    const auto in = folder.path() / "External" / "in";
    fs::create_directories (in);
    fs::create_symlink (elsewhere.path() / "secret.bin", in / "outside.bin");
    fs::create_symlink (folder.path() / "Internal" / "hidden.bin", in / "internal.bin");
    fs::create_symlink (folder.path() / "External" / "shared" / "shared.bin", in / "inside.bin");

    const auto names = [this]
    {
        std::vector<std::string> found;
        library.getDatabase()->getSession()->selectStrings ("SELECT Name FROM SoundDatabase ORDER BY Name", found);
        return found;
    };
    // The comma expression sorts the copy and then returns it. The walk's order among the links is
    // not what is tested here.
    const auto sorted = [] (std::vector<std::string> list) { return std::sort (list.begin(), list.end()), list; };

    struct Case
    {
        bool allowInternal;
        std::vector<std::string> rows, skipped;
    };
    // Both cases run on the same library, so their order matters: the second starts with the
    // Shared row of the first and adds Hidden. Turned round, Hidden would already have a row when
    // the strict case is checked.
    for (const auto& [allowInternal, rows, skipped] : { Case { false, { "Shared" }, { "internal.bin", "outside.bin" } },
                                                        Case { true, { "Hidden", "Shared" }, { "outside.bin" } } })
    {
        Options options;
        options.allowInternalSource = allowInternal;
        Result result;
        ASSERT_TRUE (importFolder (in, result, options));
        EXPECT_EQ (sorted (result.skippedFiles), skipped) << allowInternal;
        EXPECT_EQ (names(), rows) << allowInternal;
    }
}

TEST_F (SoundFolderImportTest, AutoImportMovesInternalFilesCopiesExternalOnesAndKeepsWhatFailed)
{
    EXPECT_FALSE (library.runAutoImport (&root, true)) << "nothing to do";

    const auto internalDrop = fs::path (library.getAutoImportFolder());
    const auto externalDrop = folder.path() / "External" / "AutoImport";
    put (internalDrop / "one.bin", soundBytes (makeInfo ("One"), "", "Scale"));
    put (internalDrop / "sub" / "list.bin", soundBytes (makeInfo ("Two"))); // set lists are copied in
    put (externalDrop / "three.bin", soundBytes (makeInfo ("Three")));

    // With false the external drop is left alone: One and Two get rows, Three does not.
    ASSERT_TRUE (library.runAutoImport (&root, false));
    EXPECT_EQ (rowCount(), 2);
    // The emptied internal drop is removed with its subfolder, the copied set list included.
    EXPECT_FALSE (fs::exists (internalDrop));
    EXPECT_EQ (item ("Auto Import"), nullptr) << "moves do not count";

    put (internalDrop / "bad.bin", "not a sound");
    put (internalDrop / "good.bin", soundBytes (makeInfo ("Good")));
    ASSERT_TRUE (library.runAutoImport (&root, true));
    // One and Two are there from the first run; Good and Three join them, while the bad file adds
    // no row.
    EXPECT_EQ (rowCount(), 4);
    EXPECT_TRUE (fs::exists (internalDrop / "bad.bin")) << "a file that failed stays";
    EXPECT_FALSE (fs::exists (internalDrop / "good.bin"));
    EXPECT_TRUE (fs::exists (externalDrop / "three.bin"));
    const auto* autoImport = item ("Auto Import");
    ASSERT_NE (autoImport, nullptr);
    // Only three.bin is counted, as it is copied from the external drop. The two internal files
    // add nothing to the total.
    EXPECT_EQ (autoImport->total, 1);
}

TEST_F (SoundFolderImportTest, RebuildBringsBackEveryRowFromTheStoredFiles)
{
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
    {
        names.push_back ("Sound " + std::to_string (i));
        addSound (names.back());
    }
    auto scale = makeInfo ("Scale");
    addSound (scale, SD::DATA_TYPE_SCALE);
    // Writes the stored file anew under the type name Scale, so that the rebuild can give the row
    // its type from the file.
    put (pathOf (scale), soundBytes (scale, "", "Scale"));

    Result result;
    ASSERT_TRUE (library.rebuildDatabase ({}, result));
    EXPECT_EQ (rowCount(), 21);
    EXPECT_EQ (result.numRecordsImported, 21);
    std::vector<std::string> rebuilt;
    library.getDatabase()->selectStringsWhere (SD::COLUMN_DATA_TYPE, std::to_string (SD::DATA_TYPE_SOUND_LIST), SD::COLUMN_NAME, rebuilt);
    // Both lists are sorted as text, where "Sound 10" comes before "Sound 2", so they have to be
    // sorted the same way.
    std::sort (rebuilt.begin(), rebuilt.end());
    std::sort (names.begin(), names.end());
    EXPECT_EQ (rebuilt, names);
    Record back;
    // A fresh UUID must not be found, which shows that the successful lookup below means
    // something.
    ASSERT_TRUE (library.readRecord (SoundLibrary::makeTimeBasedUuid(), back) == false);
    Uuid scaleUuid;
    uuidFromBinaryString (scale.uuid(), scaleUuid);
    ASSERT_TRUE (library.readRecord (scaleUuid, back));
    EXPECT_EQ (back.data_type(), SD::DATA_TYPE_SCALE);
    // A rebuild tells of its rows in one announcement of 21, not row by row.
    EXPECT_EQ (added.size(), 1u);
    EXPECT_EQ (added[0].size(), 21u);
}

TEST_F (SoundFolderImportTest, ARebuildAskedBeforeAnotherBeginsItsWalkIsAnsweredByThatOne)
{
    for (int i = 0; i < 6; ++i)
        addSound ("Sound " + std::to_string (i));

    // The first rebuild waits for the write lock held here; a sound is stored, then the second
    // rebuild is asked. The first one's walk comes after both and finds the new sound.
    auto writing = library.getDatabase()->getSession()->lockForWriting();
    Result first, second;
    std::atomic<bool> firstRebuilt { false }, secondRebuilt { false };
    std::thread one ([&] { firstRebuilt = library.rebuildDatabase ({}, first); });
    // Gives the first rebuild time to reach the held lock before the late sound is stored.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    const auto late = makeInfo ("Late");
    // Only the file is written, with no row. Nothing but a walk over the stored files can raise
    // the count from 6 to 7.
    put (pathOf (late), soundBytes (late));
    std::thread two ([&] { secondRebuilt = library.rebuildDatabase ({}, second); });
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    // Must come before the joins: both rebuilds wait for this lock, and joining first would never
    // end.
    writing.unlock();
    one.join();
    two.join();

    EXPECT_TRUE (firstRebuilt);
    EXPECT_TRUE (secondRebuilt);
    EXPECT_EQ (rowCount(), 7);
    EXPECT_EQ (first.numRecordsImported, 7);
    // The second caller gets the full result of the rebuild it shared, not an empty one.
    EXPECT_EQ (second.numRecordsImported, 7);
    EXPECT_EQ (second.importedRecords.size(), first.importedRecords.size());
    EXPECT_EQ (added.size(), 1u) << "the table was rebuilt twice";

    // Once a rebuild is over, the next one is a rebuild of its own.
    Result again;
    ASSERT_TRUE (library.rebuildDatabase ({}, again));
    EXPECT_EQ (again.numRecordsImported, 7);
    EXPECT_EQ (added.size(), 2u);
}

TEST_F (SoundFolderImportTest, RebuildAfterTheDatabaseFileWasDeletedWritesANewFile)
{
    for (int i = 0; i < 5; ++i)
        addSound ("Sound " + std::to_string (i));
    const auto file = folder.path() / "Internal" / "Database" / "corvane.db";
    ASSERT_TRUE (fs::exists (file));
    // SQLite keeps its write-ahead log and shared memory in these companion files, so they have to
    // go along with the database. The library is still open while they are deleted.
    for (const auto* suffix : { "", "-wal", "-shm" })
        fs::remove (file.string() + suffix);

    Result result;
    ASSERT_TRUE (library.rebuildDatabase ({}, result));
    EXPECT_EQ (rowCount(), 5);

    // What a program started on the folder would find.
    library.close();
    ASSERT_TRUE (fs::exists (file));
    // Where an open file can be deleted, a session may go on using it unseen, so the count above
    // does not prove that the rows are on disk. Opening the folder again does.
    ASSERT_TRUE (library.open (folder.path().string(), &root));
    EXPECT_EQ (rowCount(), 5);
}

