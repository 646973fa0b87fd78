/*
 * Sounds are added, copied, renamed, tagged, edited and deleted through the library, and each test
 * then compares three views of the outcome: the database row, the stored file and the changes
 * announced. The fixture's helpers add a sound, read its row or read its file, while its lists
 * collect the row IDs of each announcement. The rule behind the tests is that row and file change
 * together or not at all, and that only rows really changed are announced. Two tests break the
 * commit on purpose to check this when the database refuses an edit.
 */
#include "StoredSoundLibrary.h"

using namespace Corvane;
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
class SoundLibraryRecordsTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    // Copies the tags into a vector so that a comparison covers order and repeated tags too.
    std::vector<std::string> tagsOf (const Info& info) const { return { info.tag().begin(), info.tag().end() }; }
};
} // namespace

TEST_F (SoundLibraryRecordsTest, DuplicatesGetNewRowsFilesAndUuidsAndIdZeroStaysEmpty)
{
    auto info = makeInfo ("Pad");
    info.set_write_protected (true);
    const auto source = addSound (info);
    // Takes the name "Pad_2", so the copy of "Pad" has to move on to "Pad_3".
    addSound ("Pad_2");
    const auto missing = addSound ("Gone");
    // The row stays while its file goes, which makes this a sound that is listed but cannot be
    // copied.
    fs::remove (pathOf (row (missing).info()));

    SoundLibraryBase::DuplicateResult result;
    // Results keep the positions of the input. The 0 is an empty place that yields ID 0 and a null
    // UUID without counting as a failure; the sound without a file and the unknown row 999 also
    // yield 0 but are listed as failed. The call still succeeds.
    ASSERT_TRUE (library.duplicateSound ({ 0, source, missing, 999 }, { &root, true, true }, result));

    ASSERT_EQ (result.resultIds.size(), 4u);
    EXPECT_EQ (result.resultIds[0], 0);
    EXPECT_TRUE (result.resultUuids[0].isNull());
    EXPECT_EQ (result.failedIds, (std::vector<std::int64_t> { missing, 999 }));
    EXPECT_EQ (result.resultIds[2], 0);
    EXPECT_EQ (result.resultIds[3], 0);
    const auto copy = result.resultIds[1];
    // The copy is a new row after the existing ones, not a reused ID.
    ASSERT_GT (copy, missing);
    // One announcement, holding only the copy that succeeded.
    EXPECT_EQ (added, (std::vector<std::vector<std::int64_t>> { { copy } }));

    // Row and file carry the new UUID, the free name and no write protection; the source is untouched.
    const auto copied = row (copy);
    EXPECT_EQ (copied.info().uuid(), uuidToBinaryString (result.resultUuids[1]));
    EXPECT_EQ (copied.info().name(), "Pad_3");
    EXPECT_FALSE (copied.info().write_protected());
    const auto stored = fileInfo (copy);
    // The file must carry the same new UUID as the row, since the file's path is found through the
    // UUID.
    EXPECT_EQ (stored.uuid(), copied.info().uuid());
    EXPECT_EQ (stored.name(), "Pad_3");
    EXPECT_FALSE (stored.write_protected());
    EXPECT_EQ (fileInfo (source).name(), "Pad");
    EXPECT_TRUE (fileInfo (source).write_protected());

    // Without options the copy keeps name and protection.
    SoundLibraryBase::DuplicateResult plain;
    // Nothing stops two rows from having the same name; a free name is chosen only when the
    // options ask for it.
    ASSERT_TRUE (library.duplicateSound ({ source }, {}, plain));
    EXPECT_EQ (row (plain.resultIds[0]).info().name(), "Pad");
    EXPECT_TRUE (row (plain.resultIds[0]).info().write_protected());
}

TEST_F (SoundLibraryRecordsTest, FreeNamesFollowTheNumberAfterTheLastUnderscore)
{
    // The search starts one above the number after the last underscore and takes the first free
    // one, so "Pad_7" gives 8 and a gap at 3 is filled. With no number, or with 0, it starts at 2.
    // "Pad2" has no underscore, so the whole name is the base. "Pad_999" tries 1000, finds it
    // taken by "Pad_1,000", which counts as 1000, and ends at 1001.
    struct Case
    {
        std::vector<std::string> present;
        std::string incoming;
        std::string expected;
    };
    const std::vector<Case> cases {
        { { "Pad", "Pad_2" }, "Pad", "Pad_3" },
        { { "Pad_7" }, "Pad_7", "Pad_8" },
        { { "Pad_" }, "Pad_", "Pad_2" },
        { { "Pad_0" }, "Pad_0", "Pad_2" },
        { { "Pad2" }, "Pad2", "Pad2_2" },
        { { "Pad", "Pad_2", "Pad_4" }, "Pad", "Pad_3" },
        { { "Pad_12" }, "Pad_12", "Pad_13" },
        { { "Pad", "Pad_1,000" }, "Pad_999", "Pad_1001" },
        { { "50%", "50%_2", "50x_3" }, "50%", "50%_4" }, // LIKE wildcards in the base keep their meaning
        { { "A$", "A$_2" }, "A$", "A$_3" },
    };
    for (const auto& c : cases)
    {
        // Names left from the previous case would count as taken, so each case starts with no
        // sound lists.
        library.deleteAllSoundsForType ({ SD::DATA_TYPE_SOUND_LIST });
        for (const auto& name : c.present)
            addSound (name);
        auto info = makeInfo (c.incoming);
        // Only the info passed in is changed; nothing is stored by this call.
        library.makeNameUnique (SD::DATA_TYPE_SOUND_LIST, info);
        EXPECT_EQ (info.name(), c.expected) << c.incoming;
    }

    // Other data types and other additional types do not count.
    library.deleteAllSoundsForType ({ SD::DATA_TYPE_SOUND_LIST });
    auto scale = makeInfo ("Pad_2");
    addSound (scale, SD::DATA_TYPE_SCALE);
    auto typed = makeInfo ("Pad_3");
    typed.add_additional_type ("Bass");
    addSound (typed);
    auto info = makeInfo ("Pad");
    info.add_additional_type ("Lead");
    library.makeNameUnique (SD::DATA_TYPE_SOUND_LIST, info);
    // "Pad_2" is a scale and "Pad_3" has the type "Bass", so neither blocks a number. No plain
    // "Pad" is stored, yet the name still gets a suffix: the call always moves to a numbered name,
    // and callers decide beforehand whether one is needed.
    EXPECT_EQ (info.name(), "Pad_2");
}

TEST_F (SoundLibraryRecordsTest, DeletesRemoveRowsThenFiles)
{
    const auto a = addSound ("A");
    const auto b = addSound ("B");
    auto scale = makeInfo ("S");
    const auto s = addSound (scale, SD::DATA_TYPE_SCALE);
    // Taken before the delete, because the path is worked out from the row, which is gone
    // afterwards.
    const auto pathA = pathOf (row (a).info());
    const auto pathS = pathOf (scale);

    // The vector type is spelled out because deleteSound also accepts a RowIdSet.
    ASSERT_TRUE (library.deleteSound (std::vector<std::int64_t> { a }));
    Record gone;
    EXPECT_FALSE (library.readRecord (a, gone));
    EXPECT_FALSE (fs::exists (pathA));
    EXPECT_EQ (removed, (std::vector<std::vector<std::int64_t>> { { a } }));

    ASSERT_TRUE (library.deleteAllSoundsForType ({ SD::DATA_TYPE_SCALE }));
    EXPECT_FALSE (fs::exists (pathS));
    EXPECT_FALSE (library.readRecord (s, gone));
    // B is a sound list and must outlive both the single delete and the delete of all scales.
    EXPECT_TRUE (library.readRecord (b, gone));
}

TEST_F (SoundLibraryRecordsTest, DeletingAWholeTypeRemovesEveryFileEvenWithSomeAlreadyGone)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i)
        paths.push_back (pathOf (row (addSound ("Sound " + std::to_string (i))).info()));
    // Two files go missing in the middle of the list, so the delete has to carry on past each of
    // them to reach the rest.
    fs::remove (paths[7]);
    fs::remove (paths[41]);
    auto scale = makeInfo ("S");
    addSound (scale, SD::DATA_TYPE_SCALE);

    ASSERT_TRUE (library.deleteAllSoundsForType ({ SD::DATA_TYPE_SOUND_LIST })) << "a file already gone is no failure";
    for (const auto& path : paths)
        EXPECT_FALSE (fs::exists (path)) << path;
    EXPECT_TRUE (fs::exists (pathOf (scale)));
    // Only the scale's row is left of the 61.
    EXPECT_EQ (rowCount(), 1);

    // The files go on after the call answers; a close leaves what is still queued under temporary
    // names, and by the time the library is open again nothing is left.
    const fs::path kept = pathOf (scale);
    library.close();
    ASSERT_TRUE (library.open (folder.path().string(), &root));
    // Closed once more so that the library is no longer at work on the folder while it is walked
    // below.
    library.close();
    std::vector<std::string> left;
    // The walk starts two levels above the scale's file to cover the neighbouring folders as well.
    // A deleted file still waiting under a temporary name would appear in the list.
    for (const auto& entry : fs::recursive_directory_iterator (kept.parent_path().parent_path()))
        if (entry.is_regular_file())
            left.push_back (entry.path().filename().string());
    EXPECT_EQ (left, std::vector<std::string> { kept.filename().string() });
}

TEST_F (SoundLibraryRecordsTest, ADeleteWhoseCommitFailsKeepsRowsAndFilesAndAnnouncesNothing)
{
    const auto a = addSound ("A");
    const auto pathA = pathOf (row (a).info());
    // A deferred constraint broken by the delete itself makes its COMMIT fail.
    auto session = library.getDatabase()->getSession();
    session->execute ("PRAGMA foreign_keys=ON");
    session->execute ("CREATE TABLE Owner (id INTEGER PRIMARY KEY)");
    session->execute ("CREATE TABLE Owned (owner INTEGER REFERENCES Owner(id) DEFERRABLE INITIALLY DEFERRED)");
    // Owner stays empty, so the 7 refers to nothing. As the constraint is deferred, the DELETE
    // itself succeeds and the violation surfaces only at COMMIT, which is the point where the
    // library has to undo its work.
    session->execute ("CREATE TRIGGER BreakCommit AFTER DELETE ON " + library.getDatabase()->getSqlTableName()
                      + " BEGIN INSERT INTO Owned VALUES (7); END");

    EXPECT_FALSE (library.deleteSound (std::vector<std::int64_t> { a }));
    Record kept;
    EXPECT_TRUE (library.readRecord (a, kept));
    EXPECT_TRUE (fs::exists (pathA));
    // Announcements therefore have to wait until the commit has succeeded.
    EXPECT_TRUE (removed.empty()) << "rows the failed commit kept are not announced as gone";

    session->execute ("DROP TRIGGER BreakCommit");
    session->execute ("PRAGMA foreign_keys=OFF");
    // The same delete works once the trigger is gone. The failed attempt must have been rolled
    // back for that, including the row the trigger had inserted.
    EXPECT_TRUE (library.deleteSound (std::vector<std::int64_t> { a })) << "no transaction is left open";
    EXPECT_FALSE (fs::exists (pathA));
}

TEST_F (SoundLibraryRecordsTest, TagsChangeInRowAndFile)
{
    auto info = makeInfo ("T");
    info.add_tag ("A");
    const auto a = addSound (info);
    info = makeInfo ("U");
    // The repeated "x" is there to show how tags that already occur twice are treated.
    for (const auto* tag : { "x", "y", "x" })
        info.add_tag (tag);
    const auto b = addSound (info);
    RowIdSet both;
    both.addValue (a);
    both.addValue (b);

    // A tag is added only where it is not yet present, and case matters: the first sound has "A"
    // and gains just "a", while the second gains both, once each. Its own double "x" is left
    // alone.
    ASSERT_TRUE (library.addTag (both, { "A", "A", "a" }));
    EXPECT_EQ (tagsOf (row (a).info()), (std::vector<std::string> { "A", "a" }));
    EXPECT_EQ (tagsOf (fileInfo (a)), (std::vector<std::string> { "A", "a" }));
    EXPECT_EQ (tagsOf (row (b).info()), (std::vector<std::string> { "x", "y", "x", "A", "a" }));

    // Every occurrence goes, so x, y, x, A, a becomes y, a.
    ASSERT_TRUE (library.removeTag (both, { "x", "A" }));
    EXPECT_EQ (tagsOf (row (b).info()), (std::vector<std::string> { "y", "a" }));
    EXPECT_EQ (tagsOf (fileInfo (b)), (std::vector<std::string> { "y", "a" }));
    EXPECT_EQ (fileInfo (b).name(), "U") << "only the tags change in the file";
    // One announcement for each of the two calls, not one for each row.
    EXPECT_EQ (changed.size(), 2u);

    // A row whose stored file is gone keeps its tags.
    fs::remove (pathOf (row (a).info()));
    // Still succeeds with one file missing. The row without a file is skipped and left out of the
    // announcement, so that row and file never disagree.
    ASSERT_TRUE (library.addTag (both, { "new" }));
    EXPECT_EQ (tagsOf (row (a).info()), (std::vector<std::string> { "a" }));
    EXPECT_EQ (changed.back(), (std::vector<std::int64_t> { b }));
}

TEST_F (SoundLibraryRecordsTest, MetadataGoesIntoRowAndFileOrNeither)
{
    auto info = makeInfo ("Old");
    info.set_author ("Ann");
    info.set_note ("kept in the file");
    const auto a = addSound (info);
    const auto b = addSound ("Other");
    const auto pathB = pathOf (row (b).info());
    RowIdSet both;
    both.addValue (a);
    both.addValue (b);

    // b's stored file cannot take the change: it is damaged.
    std::ofstream (pathB, std::ios::binary | std::ios::trunc) << "damaged";

    // The example carries the new values, and the set of columns passed with it decides which of
    // them are used. Its author is empty, but author is not in the set, so "Ann" stays.
    Record example;
    example.mutable_info()->set_name ("New");
    example.mutable_info()->set_rating (4);
    // The unknown column 99 is passed over without an error, and the call succeeds although one of
    // the two rows could not be changed.
    ASSERT_TRUE (library.updateMetadata (both, { SD::COLUMN_NAME, SD::COLUMN_RATING, 99 }, example));

    EXPECT_EQ (row (a).info().name(), "New");
    EXPECT_EQ (row (a).info().author(), "Ann");
    const auto stored = fileInfo (a);
    EXPECT_EQ (stored.name(), "New");
    EXPECT_EQ (stored.rating(), 4u);
    EXPECT_EQ (stored.author(), "Ann");
    EXPECT_EQ (storedChanges.front(), (std::pair<std::int64_t, bool> { a, true }));

    EXPECT_EQ (row (b).info().name(), "Other") << "a row whose file kept its values is restored";
    // The restored row must not be announced, since for a listener nothing about it has changed.
    EXPECT_EQ (changed, (std::vector<std::vector<std::int64_t>> { { a } }));
}

TEST_F (SoundLibraryRecordsTest, TheExampleRecordKeepsOnlySharedColumns)
{
    auto info = makeInfo ("One");
    info.set_author ("Ann");
    info.set_rating (1);
    const auto a = addSound (info);
    info = makeInfo ("Two");
    info.set_author ("Ann");
    info.set_rating (5);
    const auto b = addSound (info);

    RowIdSet both;
    both.addValue (a);
    both.addValue (b);
    std::set<std::int32_t> columns { SD::COLUMN_AUTHOR, SD::COLUMN_RATING };
    Record example;
    // The columns are both input and output: the ratings 1 and 5 differ and drop out, while the
    // shared author stays.
    ASSERT_TRUE (library.getExampleRecord (both, columns, example));
    EXPECT_EQ (columns, (std::set<std::int32_t> { SD::COLUMN_AUTHOR }));
    // The name comes from the first row, although name was not among the columns asked for.
    EXPECT_EQ (example.info().name(), "One");

    // Filled again because the previous call had removed the rating. A single row has nothing to
    // differ from, so the column stays.
    columns = { SD::COLUMN_RATING };
    RowIdSet one;
    one.addValue (b);
    ASSERT_TRUE (library.getExampleRecord (one, columns, example));
    EXPECT_EQ (columns.size(), 1u);
    // An empty set fails and also clears the columns, so no column is taken for shared.
    EXPECT_FALSE (library.getExampleRecord (RowIdSet(), columns, example));
    EXPECT_TRUE (columns.empty());
}

TEST_F (SoundLibraryRecordsTest, EditsOverTheWidestSpansVisitOnlyTheRowsThereAre)
{
    const auto a = addSound ("A");
    addSound ("B");
    RowIdSet wide;
    // The 64-bit type is needed for the shift, as 1 << 62 does not fit an int. The range covers
    // about 4.6 * 10^18 IDs, so an edit that tried each of them would never finish.
    wide.addRange (1, std::int64_t { 1 } << 62);

    ASSERT_TRUE (library.addTag (wide, { "Wide" }));
    EXPECT_EQ (tagsOf (fileInfo (a)), std::vector<std::string> { "Wide" });
    Record example;
    example.mutable_info()->set_rating (3);
    ASSERT_TRUE (library.updateMetadata (wide, { SD::COLUMN_RATING }, example));
    EXPECT_EQ (fileInfo (a).rating(), 3u);
    ASSERT_TRUE (library.removeTag (wide, { "Wide" }));
    EXPECT_TRUE (tagsOf (row (a).info()).empty());
    // One announcement each for adding the tag, setting the rating and removing the tag.
    EXPECT_EQ (changed.size(), 3u);
    // Deleting must cope with the wide range in the same way and leave an empty table.
    ASSERT_TRUE (library.deleteSound (wide));
    EXPECT_EQ (rowCount(), 0);
}

TEST_F (SoundLibraryRecordsTest, EditsWhoseCommitFailsLeaveEveryStoredFileAsItWas)
{
    const auto a = addSound ("A");
    const auto b = addSound ("B");
    RowIdSet both;
    both.addValue (a);
    both.addValue (b);
    // Takes the stored info of both files as bytes, so the later comparison covers all its fields
    // and not just the one being edited.
    const auto before = [&] { return std::make_pair (fileInfo (a).SerializeAsString(), fileInfo (b).SerializeAsString()); }();

    // A deferred constraint broken by every row written makes the edit's COMMIT fail.
    auto session = library.getDatabase()->getSession();
    session->execute ("PRAGMA foreign_keys=ON");
    session->execute ("CREATE TABLE Owner (id INTEGER PRIMARY KEY)");
    session->execute ("CREATE TABLE Owned (owner INTEGER REFERENCES Owner(id) DEFERRABLE INITIALLY DEFERRED)");
    const auto table = library.getDatabase()->getSqlTableName();
    // There is one trigger for inserts and one for updates, so the commit fails whichever
    // statement the library uses to write the row back.
    session->execute ("CREATE TRIGGER BreakInsert AFTER INSERT ON " + table + " BEGIN INSERT INTO Owned VALUES (7); END");
    session->execute ("CREATE TRIGGER BreakUpdate AFTER UPDATE ON " + table + " BEGIN INSERT INTO Owned VALUES (7); END");

    Record example;
    example.mutable_info()->set_name ("New");
    const struct
    {
        const char* edit;
        std::function<bool()> run;
    } cases[] = {
        { "addTag", [&] { return library.addTag (both, { "Gone" }); } },
        { "removeTag", [&] { return library.removeTag (both, { "List" }); } },
        { "updateMetadata", [&] { return library.updateMetadata (both, { SD::COLUMN_NAME }, example); } },
    };
    // Each failed edit has to restore everything, so a single snapshot serves all three cases and
    // leftovers of one would show up in the next.
    for (const auto& c : cases)
    {
        EXPECT_FALSE (c.run()) << c.edit;
        EXPECT_EQ (std::make_pair (fileInfo (a).SerializeAsString(), fileInfo (b).SerializeAsString()), before) << c.edit;
        EXPECT_EQ (row (a).info().name(), "A") << c.edit;
    }
    EXPECT_TRUE (changed.empty()) << "rows the failed commit took back are not announced";
    // New contents held in temporary files have to be cleared away when the commit fails, not just
    // kept from replacing the real ones.
    for (const auto& entry : fs::recursive_directory_iterator (folder.path() / "Internal" / "Database" / "Data"))
        EXPECT_EQ (entry.path().string().find (".tmp-"), std::string::npos) << entry.path();

    // Both triggers must go before the last edit, or its commit would fail like the others.
    session->execute ("DROP TRIGGER BreakInsert");
    session->execute ("DROP TRIGGER BreakUpdate");
    session->execute ("PRAGMA foreign_keys=OFF");
    ASSERT_TRUE (library.addTag (both, { "Kept" })) << "no transaction is left open";
    // The tag reaches the file as soon as the commit goes through, and it is the only one there:
    // "Gone" from the failed edit has left no trace.
    EXPECT_EQ (tagsOf (fileInfo (a)), std::vector<std::string> { "Kept" });
}
