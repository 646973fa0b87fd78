// Rows and stored files through refused commits and stops at any moment: a change is kept whole
// or not at all, and a start removes what nobody owns.

#include "Database/SQLiteSession.h"
#include "File/FileOpening.h"
#include "Library/FileSyncQueue.h"
#include "Library/StoredFileLedger.h"

#include "SmallDisk.h"
#include "TemporaryFolder.h"

#include "StoredSoundLibrary.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

namespace CorvaneTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;

// A file that cannot be opened reads as an empty string, so comparing it with a sound's bytes also
// fails when the file is gone.
std::string readFile (const fs::path& path)
{
    std::ifstream input (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (input), {} };
}

// An ofstream creates a file but no folders, so the folders on the way are made first. The stream
// closes within its statement, so the bytes are written when the call returns.
void writeFile (const fs::path& path, const std::string& bytes)
{
    fs::create_directories (path.parent_path());
    std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
}

// Two snapshots carry most of these tests: rows() gives the table as text and files() maps each
// path to its content, so "nothing changed" is a comparison of before and after. Note what they
// look at: rows() asks whichever database the library has open now, while files() reads the
// fixture's folder unless it is given another. After reopen with another folder the two differ
// unless files() gets that folder as well.
class StoredFileSafety : public StoredSoundLibrary
{
protected:
    /** Every file of the data folder (or of a copy of it) but the database's own and what a start
        set aside, with its content. */
    std::map<std::string, std::string> files (const fs::path& other = {}) const
    {
        const auto& top = other.empty() ? folder.path() : other;
        std::map<std::string, std::string> found;
        // The prefix also leaves out corvane.db-wal and corvane.db-shm, whose bytes may change
        // while rows and stored files stay the same. Paths are kept relative to the top, so a
        // snapshot of a copied folder can be compared with one of the original.
        for (const auto& entry : fs::recursive_directory_iterator (top))
            if (entry.is_regular_file() && entry.path().filename().string().rfind ("corvane.db", 0) != 0
                && fs::relative (entry.path(), top).string().rfind ("Internal/Set Aside/", 0) != 0)
                found[fs::relative (entry.path(), top).string()] = readFile (entry.path());
        return found;
    }

    /** The files the starts set aside, by name, with their content. */
    static std::map<std::string, std::string> setAside (const fs::path& top)
    {
        // Keyed by the file name alone, so two files of one name in different folders would show
        // as a single entry.
        std::map<std::string, std::string> found;
        std::error_code error;
        // With an error code, a missing folder ends the loop at once and gives an empty map where
        // it would otherwise throw. That is the normal case as long as no start has set anything
        // aside.
        for (fs::recursive_directory_iterator entry (top / "Internal" / "Set Aside", error), end; ! error && entry != end; entry.increment (error))
            if (entry->is_regular_file())
                found[entry->path().filename().string()] = readFile (entry->path());
        return found;
    }

    /** Every row, as text. */
    std::string rows()
    {
        std::string text;
        // Ordered by row id, so that equal tables give equal text.
        library.getDatabase()->getSession()->queryToText ("SELECT * FROM SoundDatabase ORDER BY rowid", text);
        return text;
    }

    // Runs a whole start, including the clean-up and the finishing of interrupted changes that
    // many tests are about. A failing ASSERT leaves only this function, so the calling test goes
    // on.
    void reopen (const fs::path& other = {})
    {
        library.close();
        ASSERT_TRUE (library.open ((other.empty() ? folder.path() : other).string(), &root));
    }

    /** Commits a change as a stop cuts it short: `replacing` and `adding` written to temporary
        files, the row of `adding` and the ledger's records committed (after `beforeCommit`), and
        the files left unrenamed. */
    void commitStoppedBeforeRenames (const Info& replacing, const Info& adding, const std::function<void()>& beforeCommit = {})
    {
        Corvane::StoredFileLedger::Batch batch;
        for (const auto& info : { replacing, adding })
        {
            batch.files.push_back ({ std::make_unique<Corvane::ReplacingFile> (pathOf (info)), {}, {} });
            ASSERT_TRUE (batch.files.back().file->write (soundBytes (info)));
        }
        // The row and the ledger's records go into one transaction, so they arrive together. After
        // a stop, the records are what tells the next start which renames are still to be done.
        Corvane::SQLiteDatabase::ScopedTransaction transaction (*library.getDatabase());
        Record record;
        record.set_data_type (SD::DATA_TYPE_SOUND_LIST);
        *record.mutable_info() = adding;
        // Only the added sound gets a row here. The replaced one keeps its row as it is, so this
        // helper suits tests that look at its file and not at its row.
        library.getDatabase()->writeRecord (record);
        library.getStoredFileLedger().record (batch);
        // Called while the records are still uncommitted, so a test can rewrite them and have the
        // rewritten form committed with the row.
        if (beforeCommit)
            beforeCommit();
        transaction.commit = true;
        ASSERT_TRUE (transaction.finish());
        // Stopped before the renames: the temporary files stay.
        for (auto& pending : batch.files)
            pending.file->release();
    }

    /** A stored sound of this information outside the library, as a client would place it. */
    std::string incoming (const std::string& name, const Info& info)
    {
        // Lies inside the data folder, so files() sees the sources too and a refused import that
        // moved or removed one shows up in the comparison.
        const auto path = folder.path() / "Incoming" / name;
        writeFile (path, soundBytes (info));
        return path.string();
    }
};
} // namespace

TEST_F (StoredFileSafety, ARefusedCommitLeavesRowsAndFilesAsTheyWere)
{
    const auto kept = makeInfo ("Kept");
    addSound (kept);
    addSound ("Other");
    auto changed = kept;
    // Only the author differs. The UUID stays, so importing this sound replaces the stored row and
    // file and does not add new ones.
    changed.set_author ("changed");
    // Every source is there before the first snapshot: the operations must leave them as well.
    const auto copied = incoming ("copied.sound", makeInfo ("Copied"));
    // Carries the UUID of a sound that is already stored, the situation in which makeUnique has to
    // find another identity.
    const auto unique = incoming ("unique.sound", kept);

    // The operations run later, in the loop below, and each call makes fresh options and a fresh
    // result. They cover new rows, replaced rows, moved sources, a rebuilt table and deleted rows.
    const std::vector<std::pair<std::string, std::function<bool()>>> operations {
        { "a buffer import of a new and a stored sound",
          [&] {
              Options options;
              Result result;
              return library.importFromBuffer (std::vector<std::string> { soundBytes (makeInfo ("New")), soundBytes (changed, "Changed") },
                                               options, result);
          } },
        { "a file import",
          [&] {
              Options options;
              options.path = Poco::Path (copied);
              Result result;
              return library.importFile (options, result);
          } },
        { "a file import under a new identity",
          [&] {
              Options options;
              options.path = Poco::Path (unique);
              options.makeUnique = true;
              Result result;
              return library.importFile (options, result);
          } },
        { "a folder import that moves its files",
          [&] {
              Options options;
              options.path = Poco::Path ((folder.path() / "Incoming").string());
              options.moveFiles = true;
              Result result;
              return library.importFolder (options, result);
          } },
        { "a rebuild",
          [&] {
              Options options;
              Result result;
              return library.rebuildDatabase (options, result);
          } },
        { "deleting every set list", [&] { return library.deleteAllSoundsForType ({ SD::DATA_TYPE_SOUND_LIST }); } },
    };

    incoming ("moved.sound", makeInfo ("Moved"));
    // Has the UUID of "Kept", so the folder import has a replacement to take back as well as new
    // sounds.
    incoming ("replacing.sound", changed);
    // As each refused operation must leave everything as it was, they can follow one another on
    // the same library. The snapshots are still taken anew, so one failure does not spread to the
    // next operation's comparison.
    for (const auto& [name, operation] : operations)
    {
        SCOPED_TRACE (name);
        const auto rowsBefore = rows();
        const auto filesBefore = files();
        // Arms one refusal for the operation's commit. It is set back to 0 afterwards, so that an
        // operation which gave up before any commit does not leave the refusal for a later one.
        Corvane::SQLiteSession::refuseNextCommits (1);
        EXPECT_FALSE (operation());
        Corvane::SQLiteSession::refuseNextCommits (0);
        EXPECT_EQ (rows(), rowsBefore);
        EXPECT_EQ (files(), filesBefore);
    }
}

/** Hands every path the library syncs to a check while it lives; a check answering false fails that sync. */
class SyncWatch
{
public:
    explicit SyncWatch (std::function<bool (const fs::path&)> check = {})
    {
        // The observer holds a pointer to this object, so the destructor has to clear it. There is
        // one observer for the whole queue and the destructor clears it whoever set it, so the
        // lives of two watches must not overlap.
        Corvane::FileSyncQueue::setSyncObserver ([this, check] (const std::string& path) {
            // The lock is held while the check runs, so checks run one at a time, whichever
            // threads sync. A check must not call contains, which takes the same mutex and would
            // block.
            const std::lock_guard lock (mutex);
            // Recorded before the check answers, so a sync that is made to fail is seen by
            // contains as well.
            synced.emplace_back (path);
            return ! check || check (path);
        });
    }
    ~SyncWatch() { Corvane::FileSyncQueue::setSyncObserver ({}); }

    bool contains (const std::function<bool (const fs::path&)>& match)
    {
        const std::lock_guard lock (mutex);
        return std::any_of (synced.begin(), synced.end(), match);
    }

private:
    std::mutex mutex;
    std::vector<fs::path> synced;
};

/** A sync check that copies the data folder from into to, as a kill at that moment would leave
    it, the first time the library syncs a path that matches; every sync succeeds. */
std::function<bool (const fs::path&)> copyAtFirstSync (fs::path from, fs::path to, std::function<bool (const fs::path&)> match)
{
    // std::function copies the lambda, and every copy has to share one flag, or each could make
    // its own folder copy. A once_flag cannot be copied itself, hence the shared pointer.
    auto copied = std::make_shared<std::once_flag>();
    // Captures by value, because the returned function is called long after this one's parameters
    // are gone.
    return [=] (const fs::path& path)
    {
        if (match (path))
            std::call_once (*copied, [&] {
                std::error_code ignored;
                // The sync waits until the copy is made, so the copy holds the state from before
                // that sync. With an error code, a failing copy does not throw into the library;
                // whatever is absent shows up in the comparisons after the start.
                fs::copy (from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
            });
        return true;
    };
}

// For a target AB/x this accepts AB/.x.tmp-12: the same folder, then a dot, the whole target name
// and ".tmp-" at the start of the name.
bool isTemporaryOf (const fs::path& synced, const fs::path& target)
{
    return synced.parent_path() == target.parent_path() && synced.filename().string().rfind ("." + target.filename().string() + ".tmp-", 0) == 0;
}

TEST_F (StoredFileSafety, ACommitFollowsTheSyncOfItsFilesAndOfTheFoldersTheyEnter)
{
    const auto first = makeInfo ("First");
    const auto second = makeInfo ("Second");
    const fs::path target = pathOf (first);
    // A folder the import makes: its own entry in the folder above must reach the disk too.
    fs::remove_all (target.parent_path());
    {
        SyncWatch watch;
        Options options;
        Result result;
        // Two sounds in one request, so the check below shows that each file's data was synced and
        // not just the first one's.
        ASSERT_TRUE (library.importFromBuffer (std::vector<std::string> { soundBytes (first), soundBytes (second) }, options, result));
        for (const auto& info : { first, second })
        {
            const fs::path path = pathOf (info);
            EXPECT_TRUE (watch.contains ([&] (const fs::path& synced) { return isTemporaryOf (synced, path); })) << path;
        }
        // A file's name is an entry in its folder, and a new folder's name is an entry in the one
        // above. Syncing the file's data covers neither, so after a power cut a committed row
        // could name a file that cannot be found.
        EXPECT_TRUE (watch.contains ([&] (const fs::path& synced) { return synced == target.parent_path(); }));
        EXPECT_TRUE (watch.contains ([&] (const fs::path& synced) { return synced == target.parent_path().parent_path(); }));
    }
    EXPECT_EQ (readFile (target), soundBytes (first));

    // The records of placed files go once their renames are on the disk, not never.
    for (int i = 0; i < 4; ++i)
    {
        Options options;
        Result result;
        ASSERT_TRUE (library.importFromBuffer (soundBytes (makeInfo ("Single")), options, result));
    }
    std::int64_t pending = -1;
    library.getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM PendingStoredFiles", pending);
    // Six sounds have been imported by now, two together and four singly. Were records never
    // dropped and one kept for each, the count would be 6; a lower one is enough, since the last
    // may still wait for a sync.
    EXPECT_LT (pending, 6);
}

TEST_F (StoredFileSafety, ASyncThatFailsRefusesTheCommit)
{
    addSound ("Kept");
    const auto replaced = makeInfo ("Replaced");
    addSound (replaced);
    auto newer = replaced;
    newer.set_author ("newer");

    // A check answers true for the syncs it lets through. The first therefore fails paths with
    // ".tmp-" in their name, the second fails folders.
    const std::vector<std::pair<std::string, std::function<bool (const fs::path&)>>> failures {
        { "a file's data", [] (const fs::path& path) { return path.filename().string().find (".tmp-") == std::string::npos; } },
        { "a folder's entries", [] (const fs::path& path) { return ! fs::is_directory (path); } },
    };
    for (const auto& [name, check] : failures)
    {
        SCOPED_TRACE (name);
        const auto rowsBefore = rows();
        const auto filesBefore = files();
        {
            SyncWatch watch (check);
            Options options;
            Result result;
            // The request mixes a new sound with one that replaces a stored file, so both ways of
            // putting a file in place have to be undone.
            EXPECT_FALSE (library.importFromBuffer (std::vector<std::string> { soundBytes (makeInfo ("New")), soundBytes (newer) }, options, result));
        }
        EXPECT_EQ (rows(), rowsBefore);
        EXPECT_EQ (files(), filesBefore);
    }
}

std::int64_t pendingRecords (Corvane::SoundLibrary& library)
{
    // Starts at a value no count can have, so a query that delivers nothing is not taken for "no
    // records".
    std::int64_t count = -1;
    library.getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM PendingStoredFiles", count);
    return count;
}

TEST_F (StoredFileSafety, ANewSoundsFileTakesItsPlaceBeforeTheCommitSoItsFolderIsSyncedOnce)
{
    const auto first = makeInfo ("First");
    auto second = makeInfo ("Second");
    // makeInfo gives another UUID on each call, so this draws again until the two files belong in
    // different folders. In a shared folder the second import would have to sync the first one's
    // folder, and the check below could not hold.
    while (fs::path (pathOf (second)).parent_path() == fs::path (pathOf (first)).parent_path())
        second = makeInfo ("Second");
    Options options;
    Result result;
    ASSERT_TRUE (library.importFromBuffer (soundBytes (first), options, result));
    EXPECT_EQ (pendingRecords (library), 0) << "a new sound's file needs no record";

    // Starts after the first import, so it holds the syncs of the second alone.
    SyncWatch watch;
    ASSERT_TRUE (library.importFromBuffer (soundBytes (second), options, result));
    EXPECT_FALSE (watch.contains ([&] (const fs::path& synced) { return synced == fs::path (pathOf (first)).parent_path(); }))
        << "the earlier import's folder was synced with its file";
    EXPECT_TRUE (watch.contains ([&] (const fs::path& synced) { return synced == fs::path (pathOf (second)).parent_path(); }));
    EXPECT_EQ (readFile (pathOf (first)), soundBytes (first));
    EXPECT_EQ (readFile (pathOf (second)), soundBytes (second));

    // A replaced file keeps its record until its rename is on the disk.
    auto newer = first;
    newer.set_author ("newer");
    ASSERT_TRUE (library.importFromBuffer (soundBytes (newer), options, result));
    // The new bytes belong at the path of a file that still serves the old row, so its rename has
    // to wait for the commit. The record covers the gap between the two, in which a stop would
    // leave the new row with the old file.
    EXPECT_EQ (pendingRecords (library), 1);
    EXPECT_EQ (readFile (pathOf (first)), soundBytes (newer));
}

// Each case disturbs the target path in one way and then imports twice: once with a refused
// commit, which must leave even the disturbance as it was, and once for real. The sounds are
// collected so that all of them are checked again after a start.
TEST_F (StoredFileSafety, AnImportedSoundGetsItsContentWhereverItsPlaceWasTaken)
{
    struct Case
    {
        std::string name;
        bool leftOverAtItsPlace;
        bool twiceInOneRequest;
        bool rowWithoutItsFile;
    };
    std::vector<std::pair<Info, std::string>> imported;
    for (const auto& [name, leftOver, twice, rowAlone] : { Case { "a file without a row at its place", true, false, false },
                                                           Case { "the same sound twice in one request", false, true, false },
                                                           Case { "a row whose file is gone", false, false, true } })
    {
        SCOPED_TRACE (name);
        const auto sound = makeInfo (name);
        auto changed = sound;
        changed.set_author ("changed");
        if (leftOver)
            writeFile (pathOf (sound), "left over");
        // Leaves the row and takes its file away, so an import that trusts the row and skips the
        // file would leave the sound without content.
        if (rowAlone)
        {
            addSound (sound);
            fs::remove (pathOf (sound));
        }
        std::vector<std::string> buffers { soundBytes (rowAlone ? changed : sound) };
        // The same UUID again with another author: both buffers are meant for one row and one
        // path.
        if (twice)
            buffers.push_back (soundBytes (changed));
        Options options;
        Result result;
        // The file that took its place ahead of the rows goes with a refused commit.
        const auto rowsBefore = rows();
        const auto filesBefore = files();
        // Both snapshots were taken after the set-up above, so the "left over" file or the missing
        // one belongs to the state that must come back.
        Corvane::SQLiteSession::refuseNextCommits (1);
        EXPECT_FALSE (library.importFromBuffer (buffers, options, result));
        Corvane::SQLiteSession::refuseNextCommits (0);
        EXPECT_EQ (rows(), rowsBefore);
        EXPECT_EQ (files(), filesBefore);

        ASSERT_TRUE (library.importFromBuffer (buffers, options, result));
        // The last buffer wins, so for the sound sent twice the file must hold the changed
        // version.
        EXPECT_EQ (readFile (pathOf (sound)), buffers.back());
        imported.emplace_back (sound, buffers.back());
    }
    reopen();
    // One row for each case: the sound sent twice and the one whose row was already there count
    // once.
    EXPECT_EQ (rowCount(), static_cast<std::int64_t> (imported.size()));
    for (const auto& [sound, bytes] : imported)
        EXPECT_EQ (readFile (pathOf (sound)), bytes) << "after a start: " << sound.name();
    for (const auto& [path, bytes] : files())
        EXPECT_EQ (path.find (".tmp-"), std::string::npos) << path;
}

TEST_F (StoredFileSafety, AKillAfterANewSoundsFileTookItsPlaceLeavesNoFileInPlaceAfterTheStart)
{
    const auto lost = makeInfo ("Lost");
    addSound (lost);
    // The row stays behind, which sets this sound apart from a new one: here the target path is
    // empty but a row already names it.
    fs::remove (pathOf (lost));
    auto found = lost;
    found.set_author ("found");

    // A file placed before its commit only where no row was: a stop must not leave an old row
    // with a new file.
    const std::vector<std::tuple<std::string, Info, bool>> imports {
        { "a new sound", makeInfo ("New"), true },
        { "a sound whose row lost its file", found, false },
    };
    for (const auto& [name, info, placedEarly] : imports)
    {
        SCOPED_TRACE (name);
        const fs::path target = pathOf (info);
        const auto rowsBefore = rows();
        const auto filesBefore = files();
        TemporaryFolder killed;
        {
            // The copy is made when the target's folder is first synced, which comes before the
            // commit. By then a new sound's file has its final name, while for the row that lost
            // its file that name is still missing.
            SyncWatch watch (copyAtFirstSync (folder.path(), killed.path(), [&] (const fs::path& path) { return path == target.parent_path(); }));
            Options options;
            Result result;
            ASSERT_TRUE (library.importFromBuffer (soundBytes (info), options, result));
        }
        // Asked before any start has touched the copy, since the start would set the file aside.
        EXPECT_EQ (fs::exists (killed.path() / fs::relative (target, folder.path())), placedEarly);
        // Taken now, because rows() reads the open library and the next step opens the copy.
        const auto rowsAfter = rows();
        const auto filesAfter = files();
        reopen (killed.path());
        EXPECT_EQ (rows(), rowsBefore) << "the start after the kill";
        EXPECT_EQ (files (killed.path()), filesBefore) << "the start after the kill";
        // Not removed: a whole sound is kept aside.
        EXPECT_EQ (setAside (killed.path()).count (target.filename().string()), placedEarly ? 1u : 0u);
        // Back to the folder where the import was committed. This also takes the library out of
        // the copy before that goes out of scope at the end of the round.
        reopen();
        EXPECT_EQ (rows(), rowsAfter);
        EXPECT_EQ (files(), filesAfter);
        EXPECT_EQ (readFile (target), soundBytes (info));
    }
}

TEST_F (StoredFileSafety, AnEditThatIsNotCommittedLeavesRowsAndFilesAsTheyWereAndAKillBeforeItsCommitToo)
{
    auto kept = makeInfo ("Kept");
    kept.add_tag ("Old");
    const auto keptId = addSound (kept);
    const auto otherId = addSound ("Other");
    RowIdSet both;
    both.addValue (keptId);
    both.addValue (otherId);
    auto newer = kept;
    newer.set_author ("newer");
    // Carries the new values only; the column list passed along with it names the fields to take
    // over.
    Record renamed;
    renamed.mutable_info()->set_name ("Renamed");
    renamed.mutable_info()->set_author ("someone");

    const std::vector<std::pair<std::string, std::function<bool()>>> edits {
        { "adding a tag", [&] { return library.addTag (both, { "New" }); } },
        { "removing a tag", [&] { return library.removeTag (both, { "Old" }); } },
        { "renaming", [&] { return library.updateMetadata (both, { SD::COLUMN_NAME, SD::COLUMN_AUTHOR }, renamed); } },
        { "replacing the information", [&] {
              RowIdSet updated;
              return library.updateObjectInfo (std::vector<Info> { newer }, updated);
          } },
        { "duplicating", [&] {
              Corvane::SoundLibrary::DuplicateResult result;
              return library.duplicateSound (std::vector<std::int64_t> { keptId }, {}, result);
          } },
    };
    const auto isTemporary = [] (const fs::path& path) { return path.filename().string().find (".tmp-") != std::string::npos; };

    // Every edit goes through four rounds: a file that cannot be synced, a folder that cannot be
    // synced, a refused commit, and then a real run during which the folder is copied. The first
    // three must change nothing. The next edit starts from the result of the real run, so
    // "removing a tag" still finds "Old" after a tag was added.
    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE (name);
        const auto rowsBefore = rows();
        const auto filesBefore = files();

        const std::vector<std::pair<std::string, std::function<bool (const fs::path&)>>> failures {
            { "a file's data", [&] (const fs::path& path) { return ! isTemporary (path); } },
            { "a folder's entries", [] (const fs::path& path) { return ! fs::is_directory (path); } },
        };
        for (const auto& [what, check] : failures)
        {
            SCOPED_TRACE (what + " that cannot be synced");
            {
                SyncWatch watch (check);
                EXPECT_FALSE (edit());
            }
            EXPECT_EQ (rows(), rowsBefore);
            EXPECT_EQ (files(), filesBefore);
        }
        {
            SCOPED_TRACE ("a refused commit");
            Corvane::SQLiteSession::refuseNextCommits (1);
            EXPECT_FALSE (edit());
            Corvane::SQLiteSession::refuseNextCommits (0);
            EXPECT_EQ (rows(), rowsBefore);
            EXPECT_EQ (files(), filesBefore);
        }

        // A kill while the edit's first file syncs leaves on the disk what this copy holds.
        TemporaryFolder killed;
        {
            // The first temporary file is synced before the commit, so the copy holds the old rows
            // and at most unfinished files. Its start has to end up exactly where the edit began.
            SyncWatch watch (copyAtFirstSync (folder.path(), killed.path(), isTemporary));
            ASSERT_TRUE (edit());
        }
        // Without this an edit that does nothing would pass all the comparisons above.
        EXPECT_NE (files(), filesBefore) << "the edit changes stored files";
        const auto rowsAfter = rows();
        const auto filesAfter = files();
        reopen (killed.path());
        EXPECT_EQ (rows(), rowsBefore) << "the start after the kill";
        EXPECT_EQ (files (killed.path()), filesBefore) << "the start after the kill";
        // Opens the real folder again, where the edit went through, and at the same time leaves
        // the copy before it goes out of scope.
        reopen();
        EXPECT_EQ (rows(), rowsAfter);
        EXPECT_EQ (files(), filesAfter);
    }
}

TEST_F (StoredFileSafety, OnAFullDiskAnEditKeepsEveryRowWithItsFileAndLeavesNoTemporaryFile)
{
    // Where a small disk cannot be set up, the test ends here without a failure.
    if (! CorvaneTest::SmallDisk::runsHere())
        return;
    // The disk is mounted on this folder, so the folder is declared first: locals are destroyed in
    // reverse order, and the disk goes before the place it lies on.
    TemporaryFolder place;
    CorvaneTest::SmallDisk disk (place.path(), 4 << 20);
    ASSERT_TRUE (disk.isMounted());
    // From here on the library works on the small disk, so the snapshots below have to name this
    // folder; files() without an argument would read the fixture's own.
    reopen (place.path());

    auto kept = makeInfo ("Kept");
    kept.add_tag ("Old");
    const auto keptId = addSound (kept);
    const auto otherId = addSound ("Other");
    RowIdSet both;
    both.addValue (keptId);
    both.addValue (otherId);
    Record renamed;
    renamed.mutable_info()->set_name ("Renamed");

    const std::vector<std::pair<std::string, std::function<bool()>>> edits {
        { "adding a tag", [&] { return library.addTag (both, { "New" }); } },
        { "removing a tag", [&] { return library.removeTag (both, { "Old" }); } },
        { "renaming", [&] { return library.updateMetadata (both, { SD::COLUMN_NAME }, renamed); } },
        { "replacing the information",
          [&] {
              // Read from the row at the time of the call, because the edits before it have
              // changed the sound.
              auto newer = row (keptId).info();
              newer.set_author ("newer");
              RowIdSet updated;
              return library.updateObjectInfo (std::vector<Info> { newer }, updated);
          } },
        { "duplicating",
          [&] {
              Corvane::SoundLibrary::DuplicateResult result;
              return library.duplicateSound (std::vector<std::int64_t> { keptId }, {}, result);
          } },
    };
    // Every row's file holds the row's information, and nothing lies beside the files.
    const auto expectWhole = [&] {
        RowIdSet present;
        library.getDatabase()->getSession()->selectRowIdSet ("SELECT rowid FROM SoundDatabase", present);
        for (const auto id : ids (present))
        {
            const auto info = row (id).info();
            Info stored;
            // Compares the file with its row field by field, so an edit that updated only one of
            // them is found even when it reported success.
            EXPECT_TRUE (Corvane::readObjectInfoFromFile (pathOf (info), stored)) << id;
            EXPECT_EQ (stored.name(), info.name()) << id;
            EXPECT_EQ (stored.author(), info.author()) << id;
            EXPECT_EQ (std::vector<std::string> (stored.tag().begin(), stored.tag().end()),
                       std::vector<std::string> (info.tag().begin(), info.tag().end()))
                << id;
        }
        for (const auto& [path, bytes] : files (place.path()))
            EXPECT_EQ (path.find (".tmp-"), std::string::npos) << path;
    };

    // The free space grows from nothing to 64 KiB, so that an edit may run out at different steps
    // or get through. The test does not say which happens: a refused edit must change nothing, and
    // after either outcome each row must match its file.
    for (const std::size_t spare : { 0, 4096, 12288, 65536 })
        for (const auto& [name, edit] : edits)
        {
            SCOPED_TRACE (name + " with " + std::to_string (spare) + " bytes free");
            // Filled anew before every edit, since the one before may have used or freed some
            // space.
            disk.fillLeaving (spare);
            const auto rowsBefore = rows();
            const auto filesBefore = files (place.path());
            if (! edit())
            {
                EXPECT_EQ (rows(), rowsBefore);
                EXPECT_EQ (files (place.path()), filesBefore);
            }
            expectWhole();
        }

    disk.freeSpace();
    // A start with room again must find rows and files that still match, whatever the full disk
    // left behind.
    reopen (place.path());
    expectWhole();
    // Takes the library back to the fixture's folder before the small disk goes away.
    reopen();
}

TEST_F (StoredFileSafety, AStartRemovesTemporaryFilesAndSetsAsideStoredFilesWithoutARow)
{
    const auto owned = makeInfo ("Owned");
    addSound (owned);
    const fs::path ownedPath = pathOf (owned);
    const auto unowned = makeInfo ("Unowned");
    writeFile (pathOf (unowned), soundBytes (unowned));
    const auto stored = ownedPath.filename().string();
    const auto folderOf = ownedPath.parent_path();
    // These two hold whole sounds, yet their names mark them as temporary, so they are removed and
    // not set aside. The sound above, under a final name, is the opposite case.
    writeFile (folderOf / ("." + stored + ".tmp-123"), soundBytes (owned));
    writeFile (folderOf / (stored + ".tmp-77"), soundBytes (owned)); // as earlier versions named them
    // A whole-file write of the file service or an object written in place, killed before its rename.
    const fs::path besideOwned = Corvane::temporaryPathBeside (ownedPath.string());
    writeFile (besideOwned, "half an object");
    writeFile (folderOf / (stored + ".4242-7.tmp"), "half an object"); // as earlier versions named those
    writeFile (folderOf / "notes.txt", "not a stored file");
    const auto bank = fs::path (library.getCollectionsFolder()) / "Sample" / "00-0001";
    writeFile (bank / ".bank.tmp-5", "half a bank");
    // The one file of this folder that must stay, among three whose names mark them as unfinished
    // writes.
    writeFile (bank / "bank", "a bank");
    writeFile (Corvane::temporaryPathBeside ((bank / "bank").string()), "half a bank's metadata");
    writeFile (bank / "precache.9-1.tmp", "half a precache file");

    reopen();

    EXPECT_EQ (readFile (ownedPath), soundBytes (owned));
    EXPECT_FALSE (fs::exists (pathOf (unowned)));
    // The map gives an empty string for a name it does not hold, so this fails both when the file
    // was not set aside and when its content suffered.
    EXPECT_EQ (setAside (folder.path())[fs::path (pathOf (unowned)).filename().string()], soundBytes (unowned)) << "a whole sound is never removed";
    EXPECT_FALSE (fs::exists (folderOf / ("." + stored + ".tmp-123")));
    EXPECT_FALSE (fs::exists (folderOf / (stored + ".tmp-77")));
    EXPECT_FALSE (fs::exists (besideOwned));
    EXPECT_FALSE (fs::exists (folderOf / (stored + ".4242-7.tmp")));
    EXPECT_TRUE (fs::exists (folderOf / "notes.txt")) << "a file the library never names stays";
    EXPECT_FALSE (fs::exists (bank / ".bank.tmp-5"));
    EXPECT_TRUE (fs::exists (bank / "bank"));
    // Goes through what is left, because the name made by temporaryPathBeside was not kept.
    // Anything but "bank" is a leftover.
    for (const auto& entry : fs::directory_iterator (bank))
        EXPECT_TRUE (entry.path().filename() == "bank") << entry.path();
}

TEST_F (StoredFileSafety, AStartTakesBackTheWholeStoredFilesOfALostDatabase)
{
    const auto first = makeInfo ("First");
    const auto second = makeInfo ("Second");
    addSound (first);
    addSound (second);
    const auto broken = makeInfo ("Broken");
    const fs::path brokenPath = pathOf (broken);
    // Half of the bytes under a proper final name: the name alone would pass, so only reading the
    // content shows that this is no whole sound.
    writeFile (brokenPath, soundBytes (broken).substr (0, soundBytes (broken).size() / 2));
    library.close();
    // All three go, since the write-ahead log may hold rows that are not in the main file yet.
    // Removing a file that does not exist is no error for fs::remove.
    for (const auto* name : { "corvane.db", "corvane.db-wal", "corvane.db-shm" })
        fs::remove (folder.path() / "Internal" / "Database" / name);

    // The start takes them back in where they lie, under their UUIDs; a file that is no whole
    // sound is set aside.
    ASSERT_TRUE (library.open (folder.path().string(), &root));
    EXPECT_EQ (rowCount(), 2);
    for (const auto& info : { first, second })
    {
        Record record;
        // Found under the UUID inside the stored information: taking a file back in must not give
        // the sound a new identity.
        EXPECT_TRUE (library.readRecord (Corvane::Uuid::fromBytes (info.uuid().data(), info.uuid().size()), record)) << info.name();
        EXPECT_EQ (readFile (pathOf (info)), soundBytes (info));
    }
    EXPECT_FALSE (fs::exists (brokenPath));
    EXPECT_EQ (setAside (folder.path()).count (brokenPath.filename().string()), 1u);

    // Rows name the files again: one without a row is set aside at the next start.
    const auto unowned = makeInfo ("Unowned");
    writeFile (pathOf (unowned), soundBytes (unowned));
    // The same kind of file was taken in by the start above, when the database was gone. Now that
    // there are rows, a file none of them names is set aside and the row count stays 2.
    reopen();
    EXPECT_EQ (rowCount(), 2);
    EXPECT_FALSE (fs::exists (pathOf (unowned)));
    EXPECT_EQ (setAside (folder.path()).count (fs::path (pathOf (unowned)).filename().string()), 1u);
    EXPECT_TRUE (fs::exists (pathOf (first)));
}

TEST_F (StoredFileSafety, AStartPutsInPlaceTheFilesOfACommittedChangeThatAStopCutShort)
{
    const auto replaced = makeInfo ("Replaced");
    addSound (replaced);
    auto newer = replaced;
    newer.set_author ("newer");
    const auto added = makeInfo ("Added");

    // One file replaces an existing one and the other goes where none was, so both kinds of rename
    // are left for the start to finish.
    commitStoppedBeforeRenames (newer, added);
    // A failing ASSERT in the helper returns only from the helper, so the test has to ask whether
    // it got through.
    ASSERT_FALSE (HasFatalFailure());
    // The old content shows that the stop came before the rename, so the new content found later
    // is the start's doing.
    EXPECT_EQ (readFile (pathOf (replaced)), soundBytes (replaced));

    reopen();

    EXPECT_EQ (readFile (pathOf (replaced)), soundBytes (newer));
    EXPECT_EQ (readFile (pathOf (added)), soundBytes (added));
    std::int64_t pending = -1;
    library.getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM PendingStoredFiles", pending);
    // The records go once their files are in place, so the next start has nothing to repeat.
    EXPECT_EQ (pending, 0);
    for (const auto& [path, bytes] : files())
        EXPECT_EQ (path.find (".tmp-"), std::string::npos) << path;
}

TEST_F (StoredFileSafety, AStartUnderAnotherPathFinishesACommittedChangeThatAStopCutShort)
{
    // The data folder mounted elsewhere after a power cut; and records of earlier versions, which
    // held full paths of this folder.
    for (const bool fullPaths : { false, true })
    {
        SCOPED_TRACE (fullPaths ? "full paths of this folder" : "moved folder");
        const auto replaced = makeInfo ("Replaced");
        addSound (replaced);
        auto newer = replaced;
        newer.set_author ("newer");
        const auto added = makeInfo ("Added");
        // Kept relative to the data folder, because the same files are looked up later under
        // whichever folder was started.
        const auto replacedAt = fs::relative (pathOf (replaced), folder.path()), addedAt = fs::relative (pathOf (added), folder.path());
        commitStoppedBeforeRenames (newer, added, [&] {
            // Puts the data folder in front of both recorded paths with SQL's ||. Joining an empty
            // name to the path makes it end in a separator, so "/data/" and "Internal/x" become
            // "/data/Internal/x".
            if (fullPaths)
                for (const auto& column : { "Temporary", "Target" })
                    library.getDatabase()->getSession()->execute (std::string ("UPDATE PendingStoredFiles SET ") + column + "='"
                                                                  + (fs::path (library.getDataFolder()) / "").string() + "'||" + column);
        });
        ASSERT_FALSE (HasFatalFailure());
        std::vector<std::string> recorded;
        library.getDatabase()->getSession()->selectStrings ("SELECT Target FROM PendingStoredFiles", recorded);
        ASSERT_FALSE (recorded.empty());
        // Makes sure the records have the form this round is about: relative as the ledger writes
        // them, absolute after the update.
        EXPECT_EQ (fs::path (recorded.back()).is_absolute(), fullPaths) << recorded.back();

        library.close();
        TemporaryFolder elsewhere;
        const auto moved = elsewhere.path() / "Mounted";
        // Once the folder is moved, its old path no longer exists, so the recorded paths can only
        // be found under the folder that is opened now. Full paths name the old folder, so in that
        // round it stays where it is.
        if (! fullPaths)
            fs::rename (folder.path(), moved);
        const auto started = fullPaths ? folder.path() : moved;
        ASSERT_TRUE (library.open (started.string(), &root));

        EXPECT_EQ (readFile (started / replacedAt), soundBytes (newer));
        EXPECT_EQ (readFile (started / addedAt), soundBytes (added));
        EXPECT_EQ (pendingRecords (library), 0);
        for (const auto& [path, bytes] : files (started))
            EXPECT_EQ (path.find (".tmp-"), std::string::npos) << path;
        // The folder goes back to its place, as the next round and the fixture use that path. The
        // library is closed for the move, so its database is not open while its files change
        // place.
        if (! fullPaths)
        {
            library.close();
            fs::rename (moved, folder.path());
            ASSERT_TRUE (library.open (folder.path().string(), &root));
        }
    }
}

TEST_F (StoredFileSafety, AFileDroppedWhereAnImportMovedOneFromOutlivesTheNextStart)
{
    // A scale: set lists are always copied.
    const auto moved = makeInfo ("Moved");
    const fs::path dropped = folder.path() / "Drop" / "a.sound";
    writeFile (dropped, soundBytes (moved, "", "Scale"));
    Options options;
    options.path = Poco::Path (dropped.parent_path().string());
    options.moveFiles = true;
    Result result;
    ASSERT_TRUE (library.importFolder (options, result));
    EXPECT_FALSE (fs::exists (dropped));
    EXPECT_EQ (readFile (pathOf (moved)), soundBytes (moved, "", "Scale"));

    // Another sound at the very path the import moved a file from. If a record still marked that
    // path for removal, the next start would delete a file the import has never seen.
    writeFile (dropped, soundBytes (makeInfo ("Dropped Later"), "", "Scale"));
    reopen();
    EXPECT_TRUE (fs::exists (dropped));
    EXPECT_EQ (readFile (pathOf (moved)), soundBytes (moved, "", "Scale"));
}

TEST_F (StoredFileSafety, ARebuildPassesByTemporaryFilesBesideTheStoredOnes)
{
    const auto first = makeInfo ("First");
    addSound (first);
    addSound ("Second");
    const fs::path path = pathOf (first);
    // Both copies hold a whole sound with the UUID of "First", one with a leading dot and one
    // without. A rebuild that read them would report more than the two records expected below.
    fs::copy_file (path, path.parent_path() / ("." + path.filename().string() + ".tmp-9"));
    fs::copy_file (path, path.parent_path() / (path.filename().string() + ".tmp-10"));

    Options options;
    Result result;
    ASSERT_TRUE (library.rebuildDatabase (options, result));
    EXPECT_EQ (rowCount(), 2);
    EXPECT_EQ (result.numRecordsImported, 2);
}
TEST_F (StoredFileSafety, ARebuildDuringAnImportLeavesTheFilesPlacedForItsRowsToTheImport)
{
    addSound ("Kept");
    // The import's new sounds, after one that does not read: the request ends there, and the
    // files placed for the others before its turn go again.
    std::vector<Info> incomingSounds;
    // Ten bytes are too few for a sound, and they come first, so the request fails before it
    // reaches the eight sounds behind them.
    std::vector<std::string> buffers { soundBytes (makeInfo ("Damaged")).substr (0, 10) };
    for (int i = 0; i < 8; ++i)
    {
        incomingSounds.push_back (makeInfo ("Incoming " + std::to_string (i)));
        buffers.push_back (soundBytes (incomingSounds.back()));
    }

    // The rebuild comes first in the line of writes, the import after it; the import places its
    // files while the rebuild waits, and the rebuild walks the folders before the import's turn.
    auto writing = library.getDatabase()->getSession()->lockForWriting();
    Result rebuilt;
    std::thread rebuild ([&] { library.rebuildDatabase (Options(), rebuilt); });
    // Lets the rebuild get in line for the write lock before the import starts. The order of the
    // two rests on this wait alone.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    Result imported;
    std::thread import ([&] { library.importFromBuffer (buffers, Options(), imported); });
    const auto placed = [&] {
        return std::all_of (incomingSounds.begin(), incomingSounds.end(), [&] (const Info& info) { return fs::exists (pathOf (info)); });
    };
    // Waits at most 1000 times 10 ms, about ten seconds, and goes on as soon as all eight files
    // are there. The lock held here keeps the import from taking its turn and removing them again
    // in the meantime.
    for (int wait = 0; wait < 1000 && ! placed(); ++wait)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    // An ASSERT would return with two threads still running, and destroying a joinable std::thread
    // ends the program.
    EXPECT_TRUE (placed());
    // Has to come before the joins, since both threads are waiting for this lock.
    writing.unlock();
    rebuild.join();
    import.join();

    // Only "Kept" has a row: the rebuild did not take the placed files for stored sounds, and the
    // import never got to write rows for them.
    EXPECT_EQ (rowCount(), 1);
    std::vector<std::int64_t> ids;
    library.getDatabase()->getRowIds (ids);
    for (const auto id : ids)
        EXPECT_TRUE (fs::exists (pathOf (row (id).info()))) << row (id).info().name() << " lost its file";
    // The import that placed these files has taken them back after its request failed, so neither
    // a row nor a file is left of them.
    for (const auto& info : incomingSounds)
        EXPECT_FALSE (fs::exists (pathOf (info))) << info.name();
}
} // namespace CorvaneTest
