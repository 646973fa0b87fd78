/*
 * Imports sounds from buffers and single files into a temporary library and checks that row,
 * stored file, result and announcement agree, also when a step fails. Most tests build bytes with
 * soundBytes, import them and then read both the row and the stored file, since an import has to
 * change the two together. The lists added, changed and storedChanges record what listeners were
 * told and in which order. The last tests run imports on several threads, where WriteOrderHook and
 * the session's write lock fix who asks first.
 */
#include "StoredSoundLibrary.h"

#include "Database/SQLiteRows.h"
#include "Database/SQLiteSession.h"
#include "Library/StoredSoundCheck.h"
#include "Library/WriteOrderHook.h"
#include "Utility/ReservedUuid.h"

#include "Bank/Performance.pb.h"

#include <Poco/Path.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

using namespace Corvane;
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
class SoundImporterTest : public CorvaneTest::StoredSoundLibrary
{
protected:

    /** A file outside the library holding these bytes. */
    std::string writeOutside (const std::string& name, const std::string& bytes)
    {
        const auto path = folder.path() / "External" / name;
        fs::create_directories (path.parent_path());
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }

    // Fills in path and root in its own copy of the options. Buffer imports in these tests go to
    // the library directly and pass no root.
    bool importFile (const std::string& path, Result& result, Options options = {})
    {
        options.path = Poco::Path (path);
        options.systemRoot = &root;
        return library.importFile (options, result);
    }
};
} // namespace

TEST_F (SoundImporterTest, OneUuidMetThreeTimesIsBookedOnceWithItsVariation)
{
    auto info = makeInfo ("Pad");
    const auto a = soundBytes (info, "A");
    const auto b = soundBytes (info, "B");

    Result result;
    // Three buffers with one UUID make one entry. It compares them with the first: B differs, the
    // second A does not, which gives false, true, false.
    ASSERT_TRUE (library.importFromBuffer (std::vector<std::string> { a, b, a }, {}, result));
    EXPECT_EQ (result.numRecordsImported, 1);
    EXPECT_EQ (result.numRecordsUpdated, 0);
    ASSERT_EQ (result.importedRecords.size(), 1u);
    const auto& entry = result.importedRecords[0];
    EXPECT_EQ (entry.fileDifferences, (std::vector<bool> { false, true, false }));
    EXPECT_TRUE (entry.hasVariation);
    EXPECT_FALSE (entry.isUpdated);
    EXPECT_FALSE (entry.alreadyExisted);
    // One announcement with one row id, although the UUID came three times. The brief change to B
    // is not told, as the request ends on A.
    EXPECT_EQ (added, (std::vector<std::vector<std::int64_t>> { { entry.rowId } }));
    EXPECT_TRUE (changed.empty()) << "the row is back at its first content";
    EXPECT_EQ (rowCount(), 1);

    // The library's own sound imported again unchanged: nothing is counted.
    Result again;
    // A is what the third buffer left in the library, so these bytes match the stored sound.
    ASSERT_TRUE (library.importFromBuffer (a, {}, again));
    EXPECT_EQ (again.numRecordsImported + again.numRecordsUpdated, 0);
    ASSERT_EQ (again.importedRecords.size(), 1u);
    EXPECT_TRUE (again.importedRecords[0].alreadyExisted);
    EXPECT_FALSE (again.importedRecords[0].isUpdated);

    // A dry run books the change and writes nothing.
    Result dry;
    Options options;
    options.dryRun = true;
    ASSERT_TRUE (library.importFromBuffer (b, options, dry));
    EXPECT_EQ (dry.numRecordsUpdated, 1);
    ZubiProtocolMessage::SoundList stored;
    // The stored file is read rather than the result, since the result of a dry run does count the
    // change to B as an update.
    ASSERT_TRUE (readMessageFromFile (pathOf (info), stored, "SoundList", 0, nullptr));
    EXPECT_EQ (stored.name(), "A");
}

TEST_F (SoundImporterTest, AWriteProtectedRowTakesOnlyCopiesAsNewAsItself)
{
    auto info = makeInfo ("Locked");
    info.set_write_protected (true);
    info.set_last_modified_unix_time (200);
    const auto id = addSound (info);

    // The library's copy has time 200: 100 is older and refused, 200 is equal and taken, 300 is
    // newer and taken. The ascending order matters, as a taken copy sets the time that the next
    // one is measured against.
    for (const auto& [time, taken] : std::vector<std::pair<std::int64_t, bool>> { { 100, false }, { 200, true }, { 300, true } })
    {
        auto incoming = info;
        incoming.set_last_modified_unix_time (time);
        // The note names the copy it came with, so row and file both show which copy they hold.
        incoming.set_note (std::to_string (time));
        Result result;
        ASSERT_TRUE (library.importFromBuffer (soundBytes (incoming), {}, result)) << "a refusal is no failure";
        // A refused copy still gets its entry, which points to the row that was kept.
        ASSERT_EQ (result.importedRecords.size(), 1u);
        EXPECT_TRUE (result.importedRecords[0].alreadyExisted);
        EXPECT_EQ (result.importedRecords[0].rowId, id);
        EXPECT_EQ (row (id).info().note() == std::to_string (time), taken) << time;
        EXPECT_EQ (fileInfo (id).note() == std::to_string (time), taken) << time;
    }
}

TEST_F (SoundImporterTest, MakeUniqueGivesNewIdentitiesExceptToProtectedSounds)
{
    const auto original = makeInfo ("Pad");
    addSound (original);

    Options options;
    options.makeUnique = true;
    Result result;
    // The same bytes would otherwise meet their own row. With makeUnique they become a second
    // sound, and as "Pad" is taken the name becomes "Pad_2".
    ASSERT_TRUE (library.importFromBuffer (soundBytes (original), options, result));
    ASSERT_EQ (result.importedRecords.size(), 1u);
    const auto& entry = result.importedRecords[0];
    EXPECT_NE (uuidToBinaryString (entry.uuid), original.uuid());
    EXPECT_EQ (entry.name, "Pad_2");
    EXPECT_EQ (fileInfo (entry.rowId).uuid(), uuidToBinaryString (entry.uuid)) << "the stored file carries the new UUID";
    // UUID and name are rewritten inside the stored file too. Were only the row changed, a rebuild
    // from the files would bring back the old identity.
    EXPECT_EQ (fileInfo (entry.rowId).name(), "Pad_2");

    // Write protection wins over makeUnique, so this copy keeps its UUID and lands on the
    // original's row.
    auto locked = original;
    locked.set_write_protected (true);
    Result kept;
    ASSERT_TRUE (library.importFromBuffer (soundBytes (locked), options, kept));
    EXPECT_EQ (uuidToBinaryString (kept.importedRecords.at (0).uuid), original.uuid());
}

TEST_F (SoundImporterTest, IgnoreRatingKeepsTheLibrarysRatingAndComparesWithIt)
{
    auto info = makeInfo ("Rated");
    info.set_rating (2);
    const auto id = addSound (info);

    auto incoming = info;
    incoming.set_rating (5);
    Options options;
    options.ignoreRating = true;
    Result result;
    // The library's 2 replaces the incoming 5 before the comparison. Nothing else differs, so the
    // sound does not count as updated.
    ASSERT_TRUE (library.importFromBuffer (soundBytes (incoming), options, result));
    EXPECT_EQ (row (id).info().rating(), 2u);
    EXPECT_FALSE (result.importedRecords.at (0).isUpdated) << "only the rating differed";

    // From a file: the row keeps its rating, the placed file keeps its own.
    incoming.set_note ("new");
    Result fromFile;
    ASSERT_TRUE (importFile (writeOutside ("rated.bin", soundBytes (incoming)), fromFile, options));
    EXPECT_EQ (row (id).info().rating(), 2u);
    EXPECT_EQ (row (id).info().note(), "new");
    EXPECT_TRUE (fromFile.importedRecords.at (0).isUpdated);
}

TEST_F (SoundImporterTest, FilesAreCopiedOrMovedAndSetListsAlwaysCopied)
{
    auto info = makeInfo ("Moved");
    const auto source = writeOutside ("moved.bin", soundBytes (info));
    Options move;
    move.moveFiles = true;

    // A set list is copied even when moving is asked for.
    Result result;
    ASSERT_TRUE (importFile (source, result, move));
    EXPECT_EQ (result.numFilesImported, 1);
    EXPECT_EQ (result.numRecordsImported, 1);
    // The source must still be there although moveFiles was set, as its content is a set list.
    EXPECT_TRUE (fs::exists (source));
    EXPECT_TRUE (fs::exists (pathOf (info)));
    EXPECT_EQ (storedChanges.size(), 1u);
    EXPECT_FALSE (storedChanges[0].second);
    // For a single file the entry holds the path as it was given, not a path relative to some
    // folder.
    EXPECT_EQ (result.importedRecords.at (0).files, (std::vector<std::string> { source }));
}

TEST_F (SoundImporterTest, PathsInsideTheInternalFolderAreRefusedHoweverWritten)
{
    const auto id = addSound ("Inside");
    const auto stored = pathOf (row (id).info());
    const auto internal = folder.path() / "Internal";
    fs::create_directory_symlink (internal, folder.path() / "External-link");
    // The same stored file reached through a symbolic link whose own name says nothing of the
    // internal folder.
    const auto viaLink = (folder.path() / "External-link" / fs::relative (stored, internal)).string();
    // The same file once more, this time by going into External and back out with "..".
    const auto viaDots = (folder.path() / "External" / ".." / fs::relative (stored, folder.path())).string();
    // The system can follow "External/.." only if External exists. Without the folder that path
    // would fail for being broken and not for where it leads.
    fs::create_directories (folder.path() / "External");
    // Source and target would be one file here, and opening it for writing could empty it. The
    // unchanged size shows that the refusal came first.
    const auto before = fs::file_size (stored);

    for (const auto& path : { stored, viaLink, viaDots })
    {
        Result result;
        EXPECT_FALSE (importFile (path, result)) << path;
        EXPECT_EQ (fs::file_size (stored), before);
    }
    EXPECT_TRUE (library.isInsideInternalFolder (internal.string()));
    EXPECT_FALSE (library.isInsideInternalFolder ((folder.path() / "Internals" / "x").string())) << "whole components count";
    EXPECT_TRUE (library.isInsideDataFolder ((folder.path() / "External" / "x").string()));
    // One ".." leaves External and the second leaves the data folder, so the path is outside
    // although its text begins with the data folder.
    EXPECT_FALSE (library.isInsideDataFolder ((folder.path() / "External" / ".." / ".." / "x").string()));
}

TEST_F (SoundImporterTest, NoSoundTakesTheUuidOfABanksOwnFiles)
{
    // A bank's metadata file and its PCM files live in its collection folder under their UUIDs.
    const auto bank = ReservedUuid::forSampleBank (0, 0x8001).toUuid();
    const auto pcmFile = ReservedUuid (0, ReservedUuid::pcmFile, 0x8001, 0).toUuid();
    const auto precache = ReservedUuid (0, ReservedUuid::pcmFile, 0x8001, std::uint32_t (ReservedUuid::precacheFileIndex)).toUuid();
    const auto setBankValue = ReservedUuid (2, ReservedUuid::multiSampleSet, 3, ReservedUuid::bankValue).toUuid();
    // Nothing an import brings takes the place of a bank's own file: a sound never, and a bank's
    // PCM file only where no other PCM data is.
    struct Case
    {
        Uuid uuid;
        std::string typeName;
    };
    // Sounds are tried against the UUID of a bank, of two of its PCM files and of a set's bank
    // value. The two PCM entries at the end are refused because their places are already filled by
    // the loop.
    const Case cases[] = {
        { bank, "SoundList" }, { pcmFile, "SoundList" }, { precache, "Scale" }, { setBankValue, "Scale" }, { bank, "PCM" }, { pcmFile, "PCM" },
    };
    for (const auto& [uuid, typeName] : cases)
    {
        const auto stored = library.getFilePathForUuid (uuid);
        fs::create_directories (fs::path (stored).parent_path());
        std::ofstream (stored, std::ios::binary | std::ios::trunc) << "the bank's own bytes";
        auto info = makeInfo ("Intruder");
        info.set_uuid (uuidToBinaryString (uuid));
        const auto bytes = soundBytes (info, "x", typeName);
        // Reads the file anew on every call, so the check after the buffer import and the one
        // after the file import both see the current bytes.
        const auto storedBytes = [&stored]
        {
            std::string now;
            EXPECT_TRUE (SoundLibrary::readWholeFile (stored, now));
            return now;
        };

        Result fromBuffer, fromFile;
        // The same bytes go in twice, so that the refusal also covers a UUID that repeats within
        // one request.
        EXPECT_FALSE (library.importFromBuffer (std::vector<std::string> { bytes, bytes }, {}, fromBuffer)) << typeName;
        EXPECT_EQ (storedBytes(), "the bank's own bytes") << typeName << " " << uuid.toString();
        EXPECT_FALSE (importFile (writeOutside ("intruder.bin", bytes), fromFile)) << typeName;
        EXPECT_EQ (storedBytes(), "the bank's own bytes") << typeName << " " << uuid.toString();
        EXPECT_EQ (rowCount(), 0) << typeName;
    }

    // A bank's PCM file whose place is free goes there, without a row.
    const auto stored = library.getFilePathForUuid (pcmFile);
    // The loop left bytes at this path, so the file has to go before its place counts as free.
    fs::remove (stored);
    auto info = makeInfo ("Samples");
    info.set_uuid (uuidToBinaryString (pcmFile));
    const auto bytes = soundBytes (info, "x", "PCM");
    Result fromFile;
    // Success without a row: the PCM file is placed byte for byte, but it is not a sound of the
    // library.
    EXPECT_TRUE (importFile (writeOutside ("samples.bin", bytes), fromFile));
    std::string placed;
    EXPECT_TRUE (SoundLibrary::readWholeFile (stored, placed));
    EXPECT_EQ (placed, bytes);
    EXPECT_EQ (rowCount(), 0);
}

TEST_F (SoundImporterTest, ASoundWhoseFileCannotBePlacedLeavesNoRowAndNoBooking)
{
    auto info = makeInfo ("Blocked");
    // A folder with something in it stands where the stored file belongs, so a file can be neither
    // opened nor renamed to that path.
    fs::create_directories (pathOf (info) + "/in-the-way");

    Result result;
    EXPECT_FALSE (library.importFromBuffer (soundBytes (info), {}, result));
    // A row without a readable stored file could not be loaded, so the failed placing must leave
    // no row, and nothing counted or announced either.
    EXPECT_EQ (rowCount(), 0);
    EXPECT_EQ (result.numRecordsImported, 0);
    EXPECT_TRUE (result.importedRecords.empty());
    EXPECT_TRUE (added.empty());

    Result fromFile;
    EXPECT_FALSE (importFile (writeOutside ("blocked.bin", soundBytes (info)), fromFile));
    EXPECT_EQ (rowCount(), 0);
    EXPECT_EQ (fromFile.numFilesImported, 0);
}

TEST_F (SoundImporterTest, AFailingBufferEndsItsRequestAndKeepsTheBuffersBeforeIt)
{
    const auto first = makeInfo ("First"), blocked = makeInfo ("Blocked"), last = makeInfo ("Last");
    fs::create_directories (pathOf (blocked) + "/in-the-way");

    Result result;
    // The middle sound cannot be placed. What came before it stays and is announced, what comes
    // after it is not begun, and the answer is false for the whole request.
    EXPECT_FALSE (library.importFromBuffer (std::vector<std::string> { soundBytes (first), soundBytes (blocked), soundBytes (last) }, {}, result));
    ASSERT_EQ (result.importedRecords.size(), 1u);
    EXPECT_EQ (result.importedRecords[0].name, "First");
    EXPECT_EQ (result.numRecordsImported, 1);
    EXPECT_EQ (rowCount(), 1);
    EXPECT_TRUE (fs::exists (pathOf (first)));
    EXPECT_FALSE (fs::exists (pathOf (last)));
    EXPECT_EQ (added, (std::vector<std::vector<std::int64_t>> { { result.importedRecords[0].rowId } }));

    // The sound that was given up can be imported on its own afterwards, so the failure leaves
    // nothing behind that blocks later writes.
    Result next;
    ASSERT_TRUE (library.importFromBuffer (soundBytes (last), {}, next));
    EXPECT_EQ (rowCount(), 2);
}

TEST_F (SoundImporterTest, AnImportWhoseCommitFailsAnswersFalseAndAnnouncesNothing)
{
    // A deferred constraint broken inside the import's transaction makes its COMMIT fail.
    auto session = library.getDatabase()->getSession();
    // SQLite checks foreign keys only when this is on, and the setting has no effect inside an
    // open transaction, so it is set before the import begins.
    session->execute ("PRAGMA foreign_keys=ON");
    session->execute ("CREATE TABLE Owner (id INTEGER PRIMARY KEY)");
    // Being deferred, the constraint is checked at COMMIT and not at the insert. An immediate one
    // would fail the row's insert and test another path.
    session->execute ("CREATE TABLE Owned (owner INTEGER REFERENCES Owner(id) DEFERRABLE INITIALLY DEFERRED)");
    // Listeners hear of an import only after its write, so the row's own insert breaks it.
    const auto table = library.getDatabase()->getSqlTableName();
    // There is no Owner 7, so the first row that the import inserts already dooms the commit. A
    // temporary trigger belongs to this connection and is not written to the database file.
    session->execute ("CREATE TEMP TRIGGER BreakCommit AFTER INSERT ON " + table + " BEGIN INSERT INTO Owned VALUES (7); END");

    Result result;
    EXPECT_FALSE (library.importFromBuffer (std::vector<std::string> { soundBytes (makeInfo ("A")), soundBytes (makeInfo ("B")) }, {}, result));
    // Trigger and key check must both go before the next import, which would otherwise fail in the
    // same way.
    session->execute ("DROP TRIGGER BreakCommit");
    session->execute ("PRAGMA foreign_keys=OFF");
    EXPECT_EQ (rowCount(), 0);
    EXPECT_TRUE (added.empty()) << "rows the failed commit took back are not announced";

    Result next;
    // A transaction left open by the failed COMMIT would get in the way of this import.
    ASSERT_TRUE (library.importFromBuffer (soundBytes (makeInfo ("C")), {}, next)) << "no transaction is left open";
    EXPECT_EQ (rowCount(), 1);
}

TEST_F (SoundImporterTest, DamagedFilesAreRefusedWithoutHarm)
{
    const auto good = soundBytes (makeInfo ("Good"));
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random (57);
    // Nothing at all, a single byte, the first half and the first 12 bytes: input that ends too
    // early in different places.
    std::vector<std::string> damaged { "", "x", good.substr (0, good.size() / 2), good.substr (0, 12) };
    for (int i = 0; i < 1000; ++i)
    {
        auto bytes = good;
        // Four random bytes go to four random positions. A position may be hit twice or get back
        // the value it had, so some of the 1000 copies can still be readable sounds.
        for (int flips = 0; flips < 4; ++flips)
            bytes[random() % bytes.size()] = static_cast<char> (random());
        damaged.push_back (bytes);
    }
    std::string noise (300, '\0');
    for (auto& c : noise)
        c = static_cast<char> (random());
    damaged.push_back (noise);

    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        Result result;
        // The answers are not checked here, since a copy whose damage does no harm may rightly be
        // taken. What counts is that the calls return and that the rows left behind can be read.
        library.importFromBuffer (damaged[i], {}, result);
        importFile (writeOutside ("damaged-" + std::to_string (i), damaged[i]), result);
    }
    // Whatever was taken has its stored file, and a load could read it.
    std::vector<std::int64_t> rowIds;
    library.getDatabase()->getRowIds (rowIds);
    for (const auto id : rowIds)
        EXPECT_TRUE (isReadableStoredSoundFile (pathOf (row (id).info()))) << id;
}

TEST_F (SoundImporterTest, SoundsThatALoadCouldNotReadGetNoRow)
{
    ZubiProtocolMessage::Performance performance;
    // Forty equal letters make the name nearly the whole message. A cut in the middle then falls
    // inside the name, and "pp" is sure to be found below.
    performance.set_name (std::string (40, 'p'));
    const auto body = performance.SerializeAsString();
    // The name's bytes, which a parse takes only as UTF-8.
    auto notText = body;
    // The byte c3 opens a two-byte UTF-8 sequence that 28 cannot continue. Two bytes replace two,
    // so the length stored before the name stays right and only the text is wrong.
    notText.replace (notText.find ("pp"), 2, "\xc3\x28");
    // Four bodies break protobuf's rules in different ways. The half leaves a name shorter than
    // its stated 40 bytes; ff ff ff ff is a number whose last byte never comes; the bad name is no
    // UTF-8; and 02 00 is a field of number 0, which is not allowed. The wave table holds the same
    // ff bytes yet is taken, since its message is not parsed.
    const struct
    {
        const char* what;
        std::string typeName, body;
        bool taken;
    } cases[] = {
        { "a whole performance", "Performance", body, true },
        { "a performance cut in half", "Performance", body.substr (0, body.size() / 2), false },
        { "a performance of ff ff ff ff", "Performance", "\xff\xff\xff\xff", false },
        { "a performance whose name is no UTF-8", "Performance", notText, false },
        { "a performance with a field of number 0", "Performance", body + std::string ("\x02\x00", 2), false },
        { "a wave table, whose message the library does not read", "WaveTable", "\xff\xff\xff\xff", true },
    };
    for (const auto& c : cases)
    {
        const auto info = makeInfo (c.what);
        std::string bytes;
        ASSERT_TRUE (writeStringToBuffer (bytes, c.body, c.typeName, ZubiProtocolMessage::Performance::CURRENT_VERSION, &info));
        Result fromBuffer, fromFile;
        EXPECT_EQ (library.importFromBuffer (bytes, {}, fromBuffer), c.taken) << c.what;
        EXPECT_EQ (fromBuffer.importedRecords.size(), c.taken ? 1u : 0u) << c.what;
        // A new info gives the second import a sound of its own. With the first UUID it would meet
        // the row just written instead of testing the way in from a file.
        auto renamed = makeInfo (c.what);
        ASSERT_TRUE (writeStringToBuffer (bytes, c.body, c.typeName, ZubiProtocolMessage::Performance::CURRENT_VERSION, &renamed));
        EXPECT_EQ (importFile (writeOutside ("sound", bytes), fromFile), c.taken) << c.what;
    }
    // Two of the six cases are taken, each once from a buffer and once from a file.
    EXPECT_EQ (rowCount(), 4);
    std::vector<std::int64_t> rowIds;
    library.getDatabase()->getRowIds (rowIds);
    for (const auto id : rowIds)
        EXPECT_TRUE (row (id).info().name().find ("a whole") == 0 || row (id).info().name().find ("a wave") == 0) << row (id).info().name();
}

TEST_F (SoundImporterTest, ObjectInformationUpdatesReachRowAndFileOrNeither)
{
    auto info = makeInfo ("Before");
    const auto id = addSound (info);
    info.set_name ("After");
    std::int64_t first = 0;
    ASSERT_TRUE (library.updateObjectInfo (info, first));
    // The row id that was updated comes back through the second argument.
    EXPECT_EQ (first, id);
    EXPECT_EQ (row (id).info().name(), "After");
    EXPECT_EQ (fileInfo (id).name(), "After");

    // An information file applies the same way.
    info.set_author ("Ann");
    Result result;
    // The lambda runs on the spot and builds a file that holds an ObjectInfo message and no sound.
    // It counts as an information update, not as an imported record.
    ASSERT_TRUE (importFile (writeOutside ("info.bin", [&] {
                                 std::string bytes;
                                 writeMessageToBuffer (bytes, info, "ObjectInfo", 0, &info);
                                 return bytes;
                             }()),
                             result));
    EXPECT_EQ (result.numObjectInfosUpdated, 1);
    EXPECT_EQ (fileInfo (id).author(), "Ann");

    // A stored file that cannot take it: the row keeps its values; the rows before it are still told.
    const auto other = makeInfo ("Other");
    const auto otherId = addSound (other);
    // The new information cannot be written into these bytes, so the row update that goes with it
    // has to be dropped as well.
    std::ofstream (pathOf (other), std::ios::binary | std::ios::trunc) << "damaged";
    auto renamed = other;
    renamed.set_name ("Renamed");
    info.set_name ("Third");
    SoundLibraryBase::RowIdSet updated;
    // Forgets the updates made so far, so that the list shows only what the failing request
    // announces.
    changed.clear();
    EXPECT_FALSE (library.updateObjectInfo (std::vector<SoundLibraryBase::ObjectInfo> { info, renamed }, updated));
    EXPECT_EQ (row (otherId).info().name(), "Other");
    // "Third" reached row and file before the damaged sound came up, so its row is told although
    // the request answers false.
    EXPECT_EQ (changed, (std::vector<std::vector<std::int64_t>> { { id } }));
}

TEST_F (SoundImporterTest, ARequestOfManySoundsStoresEachInItsOrderWithItsOwnBytes)
{
    // Write-protected sounds keep their UUID under makeUnique, the others get new ones: the two
    // kinds go different ways through the import and must still come out in request order.
    Options options;
    options.makeUnique = true;
    std::vector<Info> infos;
    std::vector<std::string> buffers;
    for (int i = 0; i < 40; ++i)
    {
        infos.push_back (makeInfo ("Sound " + std::to_string (i)));
        // Numbers 0, 3, 6 up to 39 are not protected: 14 sounds get a new UUID and 26 keep theirs,
        // mixed all through the request.
        infos.back().set_write_protected (i % 3 != 0);
        // The list name carries the number, so a stored file that ended up under another sound's
        // UUID would be noticed.
        buffers.push_back (soundBytes (infos.back(), "List " + std::to_string (i)));
    }

    Result result;
    ASSERT_TRUE (library.importFromBuffer (buffers, options, result));
    ASSERT_EQ (result.importedRecords.size(), buffers.size());
    EXPECT_EQ (result.numRecordsImported, 40);
    for (std::size_t i = 0; i < buffers.size(); ++i)
    {
        const auto& entry = result.importedRecords[i];
        EXPECT_EQ (entry.name, infos[i].name());
        if (i > 0)
        {
            EXPECT_GT (entry.rowId, result.importedRecords[i - 1].rowId) << "rows are written in request order";
        }
        // The UUID stays exactly when the sound is protected; both directions are checked in one
        // comparison.
        EXPECT_EQ (uuidToBinaryString (entry.uuid) == infos[i].uuid(), infos[i].write_protected()) << i;
        ZubiProtocolMessage::SoundList stored;
        ASSERT_TRUE (readMessageFromFile (library.getFilePathForUuid (entry.uuid), stored, "SoundList", 0, nullptr))
            << i;
        EXPECT_EQ (stored.name(), "List " + std::to_string (i));
        // Only protected sounds are stored byte for byte. The others have their new UUID written
        // into the file, so for them the list name has to do.
        if (infos[i].write_protected())
        {
            std::ifstream file (library.getFilePathForUuid (entry.uuid), std::ios::binary);
            EXPECT_EQ (std::string (std::istreambuf_iterator<char> (file), {}), buffers[i]) << i;
        }
        // Stops the test before the index below could run past the end of the recorded changes.
        ASSERT_LT (i, storedChanges.size());
        EXPECT_EQ (storedChanges[i].first, entry.rowId) << "stored files are announced in request order";
    }
}

TEST_F (SoundImporterTest, AFailedRequestLeavesTheStoredFilesAfterItAsTheyWereAndNoTemporaryFile)
{
    auto later = makeInfo ("Later");
    // Stored with the default list name "List", which the refused version further down would turn
    // into "Changed".
    addSound (later);
    const auto first = makeInfo ("First"), blocked = makeInfo ("Blocked");
    fs::create_directories (pathOf (blocked) + "/in-the-way");

    Result result;
    EXPECT_FALSE (library.importFromBuffer (std::vector<std::string> { soundBytes (first), soundBytes (blocked),
                                                                       soundBytes (later, "Changed"),
                                                                       soundBytes (makeInfo ("Last")) },
                                            {}, result));
    // Later was there before and First came ahead of the blocked sound; Last gets no row.
    EXPECT_EQ (rowCount(), 2);
    ZubiProtocolMessage::SoundList stored;
    ASSERT_TRUE (readMessageFromFile (pathOf (later), stored, "SoundList", 0, nullptr));
    EXPECT_EQ (stored.name(), "List") << "a sound after the failed one is not applied";
    // Files may be prepared under a temporary name before their turn to be placed. After a failure
    // those of the sounds not reached must be gone as well, so the whole folder is searched.
    for (const auto& entry : fs::recursive_directory_iterator (folder.path()))
        EXPECT_EQ (entry.path().filename().string().find (".tmp-"), std::string::npos) << entry.path();
}

TEST_F (SoundImporterTest, ALongImportLetsOtherWritesInBetweenItsTurnsButNotItsClientsNextRequest)
{
    // Thousands of sounds in one request (a restore) commit in turns once another write waits,
    // so that write waits for a turn, not for every row. The request's own client sends its next
    // request once this one's rows are all in: a later request of a client never comes between.
    // Enough rows that writing them takes several turns on a fast machine too.
    constexpr int count = 16000;
    // Both rounds use one library. The rows of the first round stay, which is why the count is
    // taken anew before each import and the announcements are cleared.
    for (const bool sameClient : { false, true })
    {
        SCOPED_TRACE (sameClient ? "the client's next request" : "another client's write");
        added.clear();
        std::vector<Info> infos;
        std::vector<std::string> buffers;
        for (int i = 0; i < count; ++i)
        {
            infos.push_back (makeInfo ("Long " + std::to_string (i)));
            buffers.push_back (soundBytes (infos.back()));
        }
        const auto meanwhile = makeInfo ("Meanwhile");
        std::int64_t meanwhileRow = 0;
        const auto writeMeanwhile = [&] {
            Result laterResult;
            EXPECT_TRUE (library.importFromBuffer (soundBytes (meanwhile), {}, laterResult));
            ASSERT_EQ (laterResult.importedRecords.size(), 1u);
            meanwhileRow = laterResult.importedRecords.front().rowId;
        };
        const auto before = rowCount();
        auto& writeLock = library.getDatabase()->getSession()->getWriteLock();
        // Another client's write comes while the import waits for its first turn, behind the
        // import in the writes' line; nothing here depends on how fast either thread runs.
        std::unique_lock<TurnLock> held;
        // Only the other client's round holds the lock. It keeps the import from starting until
        // the competing write has queued up behind it.
        if (! sameClient)
            held = library.getDatabase()->getSession()->lockForWriting();
        std::thread later;
        Result result;
        std::thread importing ([&] {
            // The hook is set up in the thread that imports. For the same client it starts the
            // next request only once this import has its place among the writes, so that request
            // cannot have asked first.
            const WriteOrderHook hook ([&] {
                if (sameClient)
                    later = std::thread (writeMeanwhile);
            });
            EXPECT_TRUE (library.importFromBuffer (buffers, {}, result));
        });
        if (! sameClient)
        {
            // Waits until the import stands in line for the lock. Starting the other write earlier
            // could put it ahead of the import.
            while (! writeLock.othersWaiting())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            // Set by the other write's own hook once that write has its place in line. Only then
            // is the lock released, so the order is fixed without relying on sleeps.
            std::atomic<bool> queued { false };
            later = std::thread ([&] {
                const WriteOrderHook hook ([&] { queued = true; });
                writeMeanwhile();
            });
            while (! queued)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            held.unlock();
        }
        // The importing thread assigns later in the same client's round, so it has to be joined
        // before that variable is looked at.
        importing.join();
        if (later.joinable())
            later.join();

        ASSERT_EQ (result.importedRecords.size(), static_cast<std::size_t> (count));
        EXPECT_EQ (result.numRecordsImported, count);
        // The import's 16000 rows and the one written meanwhile.
        EXPECT_EQ (rowCount(), before + count + 1);
        // Rows get ascending ids.
        if (sameClient)
            EXPECT_GT (meanwhileRow, result.importedRecords.back().rowId);
        else
        {
            // An id between the first and the last row of the import shows that the other write
            // got in between two turns.
            EXPECT_GT (meanwhileRow, result.importedRecords.front().rowId);
            EXPECT_LT (meanwhileRow, result.importedRecords.back().rowId);
            // An import committed in one go would give two announcements, its own and the other
            // write's. More than two means that the import was split.
            EXPECT_GT (added.size(), 2u);
        }
        // Every row is told once, whichever turn committed it.
        std::vector<std::int64_t> told;
        for (const auto& rows : added)
            told.insert (told.end(), rows.begin(), rows.end());
        std::sort (told.begin(), told.end());
        EXPECT_EQ (told.size(), static_cast<std::size_t> (count + 1));
        // In the sorted list a row told twice would give equal neighbours. With the count checked
        // as well, no row is missing and none is doubled.
        EXPECT_EQ (std::adjacent_find (told.begin(), told.end()), told.end());
        // The two ends of the import and the write in between are looked up by UUID, as the ids
        // alone do not say which sound they belong to.
        for (const auto& uuid : { infos.front().uuid(), infos.back().uuid(), meanwhile.uuid() })
        {
            Uuid id;
            uuidFromBinaryString (uuid, id);
            SD::Record record;
            EXPECT_TRUE (library.getDatabase()->readRecordByUuid (id, record));
        }
    }
}

TEST_F (SoundImporterTest, AnImportThatTookItsTurnGoesBeforeAWriteAskedForWhileItPrepares)
{
    // A request's turn among the writes is taken before it writes its files, so that the next
    // request may start meanwhile; a write that request asks for still waits for it.
    struct Case
    {
        const char* what;
        std::function<void()> laterWrite;
        const char* expectedList; // the stored sound's list name afterwards; empty: no row
    };
    const auto info = makeInfo ("Turn");
    // Both writes give another result if they overtake the import. The new version would be
    // overwritten by "Earlier", and the delete would find nothing to delete and leave the row in
    // place.
    const std::vector<Case> cases {
        { "another version of the sound",
          [&] {
              Result result;
              EXPECT_TRUE (library.importFromBuffer (soundBytes (info, "Later"), {}, result));
          },
          "Later" },
        { "a delete of its type", [&] { EXPECT_TRUE (library.deleteAllSoundsForType ({ SD::DATA_TYPE_SOUND_LIST })); }, "" },
    };
    for (const auto& [what, laterWrite, expectedList] : cases)
    {
        SCOPED_TRACE (what);
        // Declared outside the block, since the hook starts the thread but the join comes after
        // the hook is gone.
        std::thread later;
        {
            // Were the later write let in first, it would be done long before the sleep ends.
            const WriteOrderHook hook ([&] {
                // Starts the later write from inside the import, at the moment its place among the
                // writes is taken and its files are still to be written.
                later = std::thread (laterWrite);
                std::this_thread::sleep_for (std::chrono::milliseconds (150));
            });
            Result result;
            ASSERT_TRUE (library.importFromBuffer (soundBytes (info, "Earlier"), {}, result));
        }
        // The later write has to be finished before row and file are read, or the check could see
        // the state in between.
        later.join();

        Uuid uuid;
        uuidFromBinaryString (info.uuid(), uuid);
        SD::Record record;
        const bool present = library.getDatabase()->readRecordByUuid (uuid, record);
        // Tells from the first character whether a list name is expected, and so whether the sound
        // should have a row at all.
        ASSERT_EQ (present, *expectedList != 0);
        if (present)
        {
            ZubiProtocolMessage::SoundList stored;
            ASSERT_TRUE (readMessageFromFile (pathOf (info), stored, "SoundList", 0, nullptr));
            EXPECT_EQ (stored.name(), expectedList);
        }
        // Both cases import the same UUID, so the sound is removed to let the next case start
        // without it.
        ASSERT_TRUE (library.deleteAllSoundsForType ({ SD::DATA_TYPE_SOUND_LIST }));
    }
}
