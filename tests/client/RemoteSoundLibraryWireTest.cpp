// The editor's proxies of the instrument's sound library and its views, against the instrument
// program holding 1,000 stored sounds, over 127.0.0.1.
#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteSoundDatabaseView.h"
#include "API/Client/RemoteSoundLibrary.h"
#include "API/Message/ServerMessages.pb.h"
#include "Database/SoundList.pb.h"
#include "Library/SoundDatabaseViewCache.h"
#include "Library/SoundLibraryBatches.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectDescription.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "ThousandSounds.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace CorvaneClientTest
{
using Corvane::Client;
using Corvane::QztClient;
using Corvane::RemoteSoundLibrary;
using Corvane::SoundLibraryBase;
using Corvane::Uuid;
using CorvaneTest::ThousandSounds;
using CorvaneTest::InstrumentProcess;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// The index n counts from 0 and row ids from 1, so uuidOf (4) belongs to row 5 and uuidOf (999) to
// row 1000. Mixing the two shifts an expectation by one row.
Uuid uuidOf (int n)
{
    const auto bytes = ThousandSounds::uuidBytesOf (n);
    return Uuid::fromBytes (bytes.data(), bytes.size());
}

/** Records what a library tells its listeners. */
struct LibraryRecorder : SoundLibraryBase::Listener
{
    // Guards the lists below. Each callback takes it, and a test must hold it too while it reads
    // them, since a notification may arrive on another thread than the test's.
    std::mutex mutex;
    std::vector<SoundLibraryBase::RowIdSet> added, changed;
    // One map per call, not per collection, so the size of these vectors counts notifications.
    std::vector<std::map<Uuid, std::string>> collectionsAdded, collectionsRemoved;
    std::vector<std::pair<Uuid, bool>> preloads;

    void soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rows) override { const std::lock_guard<std::mutex> l (mutex); added.push_back (rows); }
    void soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rows) override { const std::lock_guard<std::mutex> l (mutex); changed.push_back (rows); }
    void sampleCollectionAdded (SoundLibraryBase&, const std::map<Uuid, std::string>& c) override { const std::lock_guard<std::mutex> l (mutex); collectionsAdded.push_back (c); }
    void sampleCollectionRemoved (SoundLibraryBase&, const std::map<Uuid, std::string>& c) override { const std::lock_guard<std::mutex> l (mutex); collectionsRemoved.push_back (c); }
    void sampleCollectionPreloadChanged (SoundLibraryBase&, const Uuid& u, bool p) override { const std::lock_guard<std::mutex> l (mutex); preloads.emplace_back (u, p); }
};

// Counts the calls only. The counter is atomic so that a test can poll it while updates arrive,
// without a mutex.
struct ViewRecorder : Corvane::SoundDatabaseViewBase::Listener
{
    std::atomic<int> updates { 0 };
    void viewUpdated (Corvane::SoundDatabaseViewBase&) override { ++updates; }
};

// Flattens a set to start and end pairs, the end being one past the last id: the single row 1001
// gives { 1001, 1002 }. Comparing these checks the exact ids, where size() would pass for the
// wrong ones.
std::vector<std::int64_t> boundariesOf (const SoundLibraryBase::RowIdSet& set)
{
    return { set.getBoundaries().begin(), set.getBoundaries().end() };
}
} // namespace

/** The instrument program on a data folder whose library holds `ThousandSounds`, and an editor
    connection to it. */
class InstrumentProgramSoundLibrary : public ::testing::Test
{
protected:
    // Fills the data folder first and starts the program on it afterwards. A fatal assertion here
    // keeps the test body from running, so the tests may use client and library without checking
    // them.
    void SetUp() override
    {
        ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
        auto* seeding = Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (seeding->open (folder()));
        ThousandSounds::write (*seeding->getDatabase());
        // The library in the test process must be closed before the program opens the same folder.
        seeding->close();

        // Fills in the port that connectTo needs two lines on, and that a test may use for a
        // second client.
        instrument = InstrumentProcess::startOnFreePort (folder(), port);
        ASSERT_NE (instrument, nullptr);
        ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", port), Client::connected);
        library = client.getRemoteSoundLibrary();
        ASSERT_NE (library, nullptr);
    }

    std::string folder() const { return (data.path() / "Instrument").string(); }

    // Members are destroyed from last to first: the library and client go before the program, and
    // the program before the folder it works in. Keep this order when adding members.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    QztClient client;
    // Shared ownership keeps the object alive after client.disconnect(), which the tests of kept
    // libraries and views rely on.
    std::shared_ptr<RemoteSoundLibrary> library;
};

// Asks for the same seeded rows in several ways, so that row ids, UUIDs and column values have to
// agree with each other.
TEST_F (InstrumentProgramSoundLibrary, RecordsAndRowsAreReadByIdUuidAndDataType)
{
    // Both ways of getting the library from the client lead to one object.
    EXPECT_EQ (client.getSoundLibrary(), library.get());

    // Runs [10, 13) and [20, 21): exactly four records, in row order.
    SoundLibraryBase::RowIdSet rows;
    rows.addRange (10, 13);
    rows.addValue (20);
    google::protobuf::RepeatedPtrField<SD::Record> records;
    ASSERT_TRUE (library->readMultipleRecords (rows, records));
    ASSERT_EQ (records.size(), 4);
    EXPECT_EQ (records.Get (0).id(), 10);
    EXPECT_EQ (records.Get (3).id(), 20);

    // Row 5 is the fifth sound (n = 4), by row id and by UUID.
    SD::Record byRow, byUuid;
    ASSERT_TRUE (library->readRecord (5, byRow));
    ASSERT_TRUE (library->readRecord (uuidOf (4), byUuid));
    // The number in the name is neither the row id 5 nor the index 4, so a mix-up of the three
    // would show here.
    EXPECT_EQ (byRow.info().name(), "Sound 996");
    EXPECT_EQ (byUuid.id(), 5);
    // Row ids end at 1000, so 5000 names no row, and a missing row is reported as false.
    EXPECT_FALSE (library->readRecord (std::int64_t { 5000 }, byRow));

    // The -1 must be gone afterwards: a successful call replaces the list. A UUID that the library
    // does not know keeps its place with the id 0, so that answers still line up with questions.
    std::vector<std::int64_t> rowIds { -1 };
    ASSERT_TRUE (library->getRowIdsForUuids ({ uuidOf (0), Uuid::parseOrNull ("01234567-89ab-cdef-0123-456789abcdef"), uuidOf (999) }, rowIds));
    EXPECT_EQ (rowIds, (std::vector<std::int64_t> { 1, 0, 1000 }));

    SoundLibraryBase::RowIdSet performances;
    ASSERT_TRUE (library->getIdsMatchingDataTypes ({ SD::DATA_TYPE_PERFORMANCE }, performances));
    // Half of the thousand sounds are performances; row 2 is one and row 1 is not.
    EXPECT_EQ (performances.size(), 500u);
    EXPECT_TRUE (performances.contains (2));
    EXPECT_FALSE (performances.contains (1));

    std::set<std::string> tags;
    ASSERT_TRUE (library->getUniqueStringValues (SD::COLUMN_TAG, tags, SD::DATA_TYPE_UNKNOWN));
    EXPECT_FALSE (tags.empty());

    // Rows 2 and 4 share their data type and tag, not their name.
    SoundLibraryBase::RowIdSet pair;
    pair.addValue (2);
    pair.addValue (4);
    // Goes in as the columns to compare and comes back as those on which all the rows agree.
    // COLUMN_NAME is taken out because rows 2 and 4 have different names, and only the data type
    // is left.
    std::set<std::int32_t> columns { SD::COLUMN_NAME, SD::COLUMN_DATA_TYPE };
    SD::Record example;
    ASSERT_TRUE (library->getExampleRecord (pair, columns, example));
    EXPECT_EQ (columns, (std::set<std::int32_t> { SD::COLUMN_DATA_TYPE }));
    EXPECT_EQ (example.data_type(), SD::DATA_TYPE_PERFORMANCE);
}

TEST_F (InstrumentProgramSoundLibrary, ReadsOverMoreThanOneCallMayNameAreAskedPartByPart)
{
    // 150,000 runs of two ids beyond every row: calls each within what the instrument takes,
    // and nothing to count.
    google::protobuf::RepeatedField<std::int64_t> boundaries;
    for (std::int64_t r = 0; r < 150000; ++r)
    {
        // The first run is [10000, 10002), ids 10000 and 10001, and the next starts at 10003. The
        // free id between them keeps neighbours from merging into one run, which would leave
        // nothing to split.
        boundaries.Add (10000 + 3 * r);
        boundaries.Add (10000 + 3 * r + 2);
    }
    SoundLibraryBase::RowIdSet runs;
    runs.fromRepeatedField (boundaries);
    // With more than twice the runs of one call, the read needs at least three calls, so a middle
    // part is covered as well as a first and a last.
    ASSERT_GT (runs.getNumRanges(), 2 * RemoteSoundLibrary::maxRunsPerRead);
    // Starts at 1 so that the 0 expected below has to be written by the call.
    std::uint64_t bytes = 1;
    ASSERT_TRUE (library->getStorageSize (runs, bytes));
    EXPECT_EQ (bytes, 0u);

    // A row among them is answered as it is alone: its file's bytes, or false without its file.
    SoundLibraryBase::RowIdSet rowOnly;
    rowOnly.addValue (5);
    std::uint64_t rowBytes = 0;
    // Asked alone, row 5 sets the expectation for the large request, so the check holds whether or
    // not the row has its file.
    const bool rowHasItsFile = library->getStorageSize (rowOnly, rowBytes);
    // One real row among 150,000 empty runs: its answer must come through when the parts are put
    // together, be it a size or a failure.
    runs.addValue (5);
    bytes = 1;
    EXPECT_EQ (library->getStorageSize (runs, bytes), rowHasItsFile);
    if (rowHasItsFile)
    {
        // The size is compared only after success; a failed call is held to nothing but its false.
        EXPECT_EQ (bytes, rowBytes);
    }

    // UUIDs beyond one call's worth, known ones at either end: one id each, in order.
    std::vector<Uuid> uuids (2 * RemoteSoundLibrary::maxRunsPerRead + 7, Uuid::parseOrNull ("01234567-89ab-cdef-0123-456789abcdef"));
    // The list is two full calls and 7 more, so the known UUIDs at the front and back are asked in
    // different calls. Their ids must still land at the first and last positions of the joined
    // answer.
    uuids.front() = uuidOf (4);
    uuids.back() = uuidOf (999);
    std::vector<std::int64_t> rowIds;
    ASSERT_TRUE (library->getRowIdsForUuids (uuids, rowIds));
    ASSERT_EQ (rowIds.size(), uuids.size());
    EXPECT_EQ (rowIds.front(), 5);
    EXPECT_EQ (rowIds.back(), 1000);
    // The filler UUID is unknown and repeated: each occurrence gets its own 0, none is merged or
    // dropped.
    EXPECT_EQ (std::count (rowIds.begin(), rowIds.end(), 0), static_cast<std::ptrdiff_t> (uuids.size() - 2));
}

// Follows one filtered and sorted view through counting, paging, both directions between index and
// row id, and the cache. The ids read for the indexes 2 to 4 serve as the expected values for the
// later steps.
TEST_F (InstrumentProgramSoundLibrary, AViewIsCountedPagedAndAskedForRowsThroughItsCache)
{
    const auto request = ThousandSounds::darkWarmPerformancePadsByNameDescending();
    auto view = library->createView ({ SD::COLUMN_ID, SD::COLUMN_NAME }, request.sort_condition(), request.search_condition());
    ASSERT_NE (view, nullptr);
    // The cast is needed because createView hands out the base type, which is used for everything
    // else here.
    EXPECT_NE (static_cast<Corvane::RemoteSoundDatabaseView&> (*view).getViewId(), 0);
    const int pads = ThousandSounds::darkWarmPerformancePads();
    ASSERT_EQ (view->countResults(), pads);

    Corvane::SoundDatabaseViewBase::Records page;
    // The arguments are the number of records wanted and the index of the first one.
    view->readRecords (page, 5, 0);
    ASSERT_EQ (page.size(), 5);
    EXPECT_GE (page.Get (0).info().name(), page.Get (1).info().name());
    // Starting at the last index leaves one record of the five asked for. The size 1 also shows
    // that the page is replaced, since it held five records before.
    view->readRecords (page, 5, pads - 1);
    EXPECT_EQ (page.size(), 1);

    Corvane::SoundDatabaseViewBase::IndexSet indexes;
    // The indexes 2, 3 and 4, the end being left out. So ids[0] is the row at index 2 and ids[1]
    // the one at index 3.
    indexes.addRange (2, 5);
    std::vector<std::int64_t> ids;
    view->getRowIdVectorOfIndices (indexes, ids);
    ASSERT_EQ (ids.size(), 3u);
    EXPECT_EQ (view->getIndexOfRowId (ids[1]), 3);
    // A row that exists but does not match the search has no index in the view.
    EXPECT_EQ (view->getIndexOfRowId (1), -1) << "row 1 is a program";
    // A run holding this id would need an end one past the largest 64-bit value, which cannot be
    // represented. The answer must still be a plain -1.
    EXPECT_EQ (view->getIndexOfRowId (std::numeric_limits<std::int64_t>::max()), -1);
    EXPECT_EQ (view->getRowIdOfIndex (2), ids[0]);

    Corvane::SoundDatabaseViewBase::IndexSet found;
    // The way back from row ids to indexes: it must give the set { 2, 3, 4 } that the ids came
    // from.
    view->getIndicesOfRowIds (SoundLibraryBase::toRowIdSet (ids), found);
    EXPECT_EQ (found.size(), 3u);
    EXPECT_TRUE (found.contains (2) && found.contains (4));

    // The row cache reads the instrument's pages.
    auto* cache = view->getCache (4, 3);
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (cache->getNumRows(), pads);
    const auto* record = cache->getRecord (3);
    ASSERT_NE (record, nullptr);
    // The cache counts rows as the view does: its row 3 is the record whose id was found at index
    // 3.
    EXPECT_EQ (record->id(), ids[1]);

    // A new search reaches the instrument's view.
    view->setSearchCondition ({});
    // With no search condition the view holds all the sounds, not only the pads.
    EXPECT_EQ (view->countResults(), ThousandSounds::count);
    // The cache was obtained before the search changed and already held rows, so it must drop its
    // old count and follow the view.
    EXPECT_EQ (cache->getNumRows(), ThousandSounds::count);
}

// A second client stores a sound, and the first must hear of it twice: from the library with the
// new row's id, and from the view, whose count has to grow.
TEST_F (InstrumentProgramSoundLibrary, AnotherClientsStoredSoundReachesTheListenersAndTheView)
{
    LibraryRecorder heard;
    library->addListener (&heard);
    auto view = library->createView();
    ViewRecorder viewHeard;
    view->addListener (&viewHeard);
    // The baseline before the store; without it the count of 1001 below would not prove a change.
    ASSERT_EQ (view->countResults(), ThousandSounds::count);

    {
        QztClient other;
        ASSERT_EQ (other.connectTo ("Other", "1.0", "127.0.0.1", port), Client::connected);
        auto performance = other.getObject ("|Current Performance|Object");
        ASSERT_NE (performance, nullptr);
        // Returns the id of the stored row. The seeded rows end at 1000, so the new one is 1001.
        ASSERT_EQ (performance->writeToDatabase (0, nullptr), ThousandSounds::count + 1);
    }

    // Notifications arrive some time after the store returns, hence the wait. The predicate takes
    // the recorder's mutex at each poll because a callback may be adding to the list.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { const std::lock_guard<std::mutex> l (heard.mutex); return ! heard.added.empty(); }));
    {
        const std::lock_guard<std::mutex> l (heard.mutex);
        EXPECT_EQ (boundariesOf (heard.added.front()), (std::vector<std::int64_t> { 1001, 1002 }));
    }
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return viewHeard.updates.load() > 0; }));
    EXPECT_EQ (view->countResults(), ThousandSounds::count + 1);

    // The recorders are locals of this test and must be unregistered before they go out of scope,
    // or a later notification would call a destroyed object.
    view->removeListener (&viewHeard);
    library->removeListener (&heard);
}

// Notifications the instrument does not send in this form, handed to the library as the client
// thread would: a bad entry is dropped, the rest still counts, and nothing throws.
TEST_F (InstrumentProgramSoundLibrary, NotificationsReachTheListenersAndBadUuidsAreDropped)
{
    LibraryRecorder heard;
    library->addListener (&heard);
    using ZubiProtocolMessage::ServerPublishMessage;
    const std::string good = "01234567-89ab-cdef-0123-456789abcdef";

    // The message carries runs as a flat list of boundaries: 10, 12, 20, 21 means the ids 10, 11
    // and 20.
    ServerPublishMessage rowsAdded;
    for (const auto b : { 10, 12, 20, 21 })
        rowsAdded.mutable_sound_library_sound_added()->add_id_range (b);
    library->handleServerMessage (rowsAdded);

    // Two names against one UUID cannot be paired, so the whole notice is dropped, although its
    // UUID is well formed. A notice with equal counts, as the next one, loses only its bad entry.
    ServerPublishMessage uneven;
    uneven.mutable_sound_library_sample_collection_added()->add_name ("A");
    uneven.mutable_sound_library_sample_collection_added()->add_name ("B");
    uneven.mutable_sound_library_sample_collection_added()->add_uuid (good);
    library->handleServerMessage (uneven);

    ServerPublishMessage added;
    auto* notice = added.mutable_sound_library_sample_collection_added();
    notice->add_name ("Broken");
    notice->add_uuid ("not a uuid");
    // The good entry comes after the bad one on purpose: once "Broken" is dropped, this UUID must
    // still go with the name "Strings" and not with the first name in the list.
    notice->add_name ("Strings");
    notice->add_uuid (good);
    library->handleServerMessage (added);

    ServerPublishMessage shortPreload;
    // A preload notice carries the UUID as 16 raw bytes, while the notices of added and removed
    // collections carry it as text. One byte short, it names no collection.
    shortPreload.mutable_sound_library_sample_collection_preload_changed()->set_uuid (std::string (15, '\x01'));
    shortPreload.mutable_sound_library_sample_collection_preload_changed()->set_preload (true);
    library->handleServerMessage (shortPreload);

    ServerPublishMessage preload;
    preload.mutable_sound_library_sample_collection_preload_changed()->set_uuid (
        std::string (reinterpret_cast<const char*> (Uuid::parseOrNull (good).getBytes().data()), 16));
    preload.mutable_sound_library_sample_collection_preload_changed()->set_preload (true);
    library->handleServerMessage (preload);
    // The same notice again: the table already holds the flag, so listeners are not called a
    // second time.
    library->handleServerMessage (preload);

    // This collection was never in the table. Listeners are told all the same, with the name taken
    // from the notice itself.
    ServerPublishMessage removed;
    removed.mutable_sound_library_sample_collection_removed()->add_name ("Unknown");
    removed.mutable_sound_library_sample_collection_removed()->add_uuid ("fedcba98-7654-3210-fedc-ba9876543210");
    library->handleServerMessage (removed);

    library->removeListener (&heard);
    // Taken after the listener is removed, so the lists being checked get no further entries from
    // the library.
    const std::lock_guard<std::mutex> l (heard.mutex);
    ASSERT_EQ (heard.added.size(), 1u);
    EXPECT_EQ (boundariesOf (heard.added[0]), (std::vector<std::int64_t> { 10, 12, 20, 21 }));
    ASSERT_EQ (heard.collectionsAdded.size(), 1u) << "the uneven notice calls nobody";
    EXPECT_EQ (heard.collectionsAdded[0], (std::map<Uuid, std::string> { { Uuid::parseOrNull (good), "Strings" } }));
    const auto table = library->getSampleCollections();
    // The table took the collection from the notice that also held the broken entry, and its flag
    // from the preload notice.
    ASSERT_EQ (table.count (Uuid::parseOrNull (good)), 1u);
    EXPECT_TRUE (table.at (Uuid::parseOrNull (good)).preload);
    EXPECT_EQ (heard.preloads.size(), 1u) << "the 15-byte UUID and the repeated flag reach nobody";
    ASSERT_EQ (heard.collectionsRemoved.size(), 1u);
    EXPECT_EQ (heard.collectionsRemoved[0].begin()->second, "Unknown");
    // The flag the table holds already makes no call.
    EXPECT_TRUE (library->setSampleCollectionPreload (Uuid::parseOrNull (good), true));
}

namespace
{
std::atomic<int> importsCompleted { 0 };
std::atomic<int> importsSucceeded { 0 };
// The path is a string and cannot be atomic like the counters, so it has its own mutex.
std::mutex importPathMutex;
std::string importPath;

void importCompleted (bool success, const Poco::Path& path, const SoundLibraryBase::ImportResult& result)
{
    {
        const std::lock_guard<std::mutex> lock (importPathMutex);
        importPath = path.toString (Poco::Path::PATH_UNIX);
    }
    // The condition covers the whole of success && ..., so an import counts only when it succeeded
    // and its file count is not negative.
    importsSucceeded += success && result.numFilesImported >= 0 ? 1 : 0;
    // Counted last: a test that sees the new count finds the path and the success count already
    // written.
    ++importsCompleted;
}
} // namespace

// The program does not serve folder imports: the completion still comes, once, with false and
// the path, after the options that named it are gone.
TEST_F (InstrumentProgramSoundLibrary, AnAsynchronousImportCompletesOnceWithFalseWhenRefusedOrNotSent)
{
    // These counters outlive a test, so a repeated run in one process would otherwise start from
    // old values.
    importsCompleted = 0;
    importsSucceeded = 0;
    {
        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path ("/Import/Pads/");
        library->importFolderAsync (options, importCompleted);
    }
    ASSERT_TRUE (CorvaneTest::waitFor ([] { return importsCompleted.load() == 1; }));
    EXPECT_EQ (importsSucceeded.load(), 0);
    {
        const std::lock_guard<std::mutex> lock (importPathMutex);
        EXPECT_EQ (importPath, "/Import/Pads/");
    }

    client.disconnect();
    SoundLibraryBase::ImportOptions options;
    library->importFolderAsync (options, importCompleted);
    // Read without waiting: after the disconnect the completion has to run before
    // importFolderAsync returns. The count is 2 because the refused import above is still in it.
    EXPECT_EQ (importsCompleted.load(), 2) << "not sent: completed at once";
    EXPECT_EQ (importsSucceeded.load(), 0);
}

namespace
{
// What the asynchronous calls' completions were told, one line each.
std::mutex asyncMutex;
// Holds one text line per completion, so that a single comparison covers the result, the number of
// calls and their order.
std::vector<std::string> asyncCompletions;

void told (std::string line)
{
    const std::lock_guard<std::mutex> lock (asyncMutex);
    asyncCompletions.push_back (std::move (line));
}

// Reads and empties the list under one lock. With two steps, a line added between them would be
// lost.
std::vector<std::string> takeTold()
{
    const std::lock_guard<std::mutex> lock (asyncMutex);
    return std::exchange (asyncCompletions, {});
}

std::size_t countTold()
{
    const std::lock_guard<std::mutex> lock (asyncMutex);
    return asyncCompletions.size();
}

std::string flag (bool success) { return success ? "ok" : "failed"; }

void exportAllDone (bool success, int n) { told ("exportAll " + flag (success) + " " + std::to_string (n)); }
void exportLibraryDone (bool success, const SoundLibraryBase::RowIdSet& ids, int n)
{
    told ("exportLibrary " + flag (success) + " " + std::to_string (n) + " ids " + std::to_string (ids.size()));
}
void exportSoundListDone (bool success, const std::vector<Corvane::ObjectReference<Corvane::Object>>& lists, int n)
{
    told ("exportSoundList " + flag (success) + " " + std::to_string (n) + " lists " + std::to_string (lists.size()));
}
// The list may be null, and a null is reported as such rather than followed.
void exportBundleDone (bool success, Corvane::ObjectReference<Corvane::Object> list, int n)
{
    told ("exportSoundListBundle " + flag (success) + " " + std::to_string (n) + (list == nullptr ? " null" : " list"));
}
void updateProgramDone (bool success, const SoundLibraryBase::UpdateProgramInPerformanceResult& result)
{
    told ("updateProgramInPerformance " + flag (success) + " " + std::to_string (result.entries.size()));
}
void conversionDone (bool success, SoundLibraryBase::RowIdSet*) { told ("performSoundConversionTasks " + flag (success)); }
// The completion gets the caller's own string back, so the line shows what the call left in it.
// That string must live until the completion has run.
void reportDone (bool success, std::string* report) { told ("generateReport " + flag (success) + " [" + *report + "]"); }
void multiSampleListDone (bool success, std::vector<std::pair<Uuid, std::string>>* list)
{
    told ("getCollectionMultiSampleListAsync " + flag (success) + " " + std::to_string (list->size()));
}
void remapTableDone (bool success, std::map<Uuid, Uuid>* table, std::string* log)
{
    told ("getMultiSampleRemapTableAsync " + flag (success) + " " + std::to_string (table->size()) + " [" + *log + "]");
}
void remapReferencesDone (bool success, std::string* log) { told ("remapMultiSampleReferencesAsync " + flag (success) + " [" + *log + "]"); }
} // namespace

// Every asynchronous call completes once, off the caller's thread, with what the program answered;
// once the session has ended, each completes at once with false and leaves the caller's outputs.
TEST_F (InstrumentProgramSoundLibrary, EveryAsynchronousCallCompletesOnceWithTheAnswer)
{
    // Drops lines left by an earlier test or run, which would upset the count in the first wait.
    takeTold();
    SoundLibraryBase::RowIdSet three;
    // The ids 1, 2 and 3.
    three.addRange (1, 4);
    SoundLibraryBase::ExportOptions toFolder;
    toFolder.folderPath = "External/Export/Async";
    // The rows have no content files: only their object information can be written.
    toFolder.objectInfoOnly = true;
    const std::vector<Corvane::ObjectReference<Corvane::Object>> listsWithANull { nullptr };
    std::string report = "untouched", log = "untouched";
    SoundLibraryBase::RowIdSet converted;
    std::vector<std::pair<Uuid, std::string>> multiSamples;
    std::map<Uuid, Uuid> table;

    // One call at a time, so that the lines come in a known order.
    const auto runOne = [] (auto&& send) {
        send();
        // Waits for exactly one line. A second completion of the same call would make the count 2
        // here, or turn up as an extra line during the next call.
        EXPECT_TRUE (CorvaneTest::waitFor ([] { return countTold() == 1; }));
        const auto lines = takeTold();
        // After a timeout there is no first line to read; the empty string makes the comparison
        // fail with a readable message instead.
        return lines.empty() ? std::string() : lines.front();
    };
    // Three sounds exported, and the ids of the request handed back with the result.
    EXPECT_EQ (runOne ([&] { library->exportLibrary (three, toFolder, exportLibraryDone); }), "exportLibrary ok 3 ids 3");
    EXPECT_EQ (runOne ([&] { library->exportAll (toFolder, exportAllDone); }), "exportAll failed 0") << "no content files to copy";
    // The program serves no set-list exports: false, with the whole vector (null entry included) handed back.
    EXPECT_EQ (runOne ([&] { library->exportSoundList (listsWithANull, toFolder, exportSoundListDone); }), "exportSoundList failed 0 lists 1");
    // An empty request is answered with success and no entries, not refused.
    EXPECT_EQ (runOne ([&] { library->updateProgramInPerformance ({}, false, updateProgramDone); }), "updateProgramInPerformance ok 0");
    EXPECT_EQ (runOne ([&] { library->performSoundConversionTasks (&converted, 0, conversionDone); }), "performSoundConversionTasks ok");
    // A bank name that nobody knows gives success with an empty list.
    EXPECT_EQ (runOne ([&] { library->getCollectionMultiSampleListAsync (&multiSamples, { "No Such Bank" }, multiSampleListDone); }),
               "getCollectionMultiSampleListAsync ok 0");
    // The empty brackets show that a successful call overwrites the log, which held "untouched"
    // until now.
    EXPECT_EQ (runOne ([&] { library->getMultiSampleRemapTableAsync ({}, {}, &table, &log, remapTableDone); }),
               "getMultiSampleRemapTableAsync ok 0 []");
    log = "untouched";
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line and leaves the wording of the log open.
    EXPECT_EQ (runOne ([&] { library->remapMultiSampleReferencesAsync ({}, {}, &log, remapReferencesDone); }).rfind ("remapMultiSampleReferencesAsync ok", 0), 0u);
    // Kept in a variable so that a failure can print the whole line.
    const auto reportLine = runOne ([&] { library->generateReport (&report, 0, reportDone); });
    EXPECT_EQ (reportLine.rfind ("generateReport ok", 0), 0u) << reportLine;

    client.disconnect();
    // Both texts were overwritten by the calls above. They are set again to show that calls after
    // the disconnect leave them alone.
    report = log = "untouched";
    library->exportAll (toFolder, exportAllDone);
    library->exportLibrary (three, toFolder, exportLibraryDone);
    library->exportSoundList (listsWithANull, toFolder, exportSoundListDone);
    library->exportSoundListBundle (nullptr, toFolder, exportBundleDone);
    library->updateProgramInPerformance (three, true, updateProgramDone);
    library->performSoundConversionTasks (&converted, 1, conversionDone);
    library->generateReport (&report, 0, reportDone);
    library->getCollectionMultiSampleListAsync (&multiSamples, {}, multiSampleListDone);
    library->getMultiSampleRemapTableAsync ({}, {}, &table, &log, remapTableDone);
    library->remapMultiSampleReferencesAsync ({}, {}, &log, remapReferencesDone);
    // Taken without waiting, so each completion must have run inside its own call. Comparing the
    // whole list proves one line per call in the order of the calls, with "untouched" still in the
    // caller's texts.
    EXPECT_EQ (takeTold(), (std::vector<std::string> { "exportAll failed 0", "exportLibrary failed 0 ids 3", "exportSoundList failed 0 lists 1",
                                                       "exportSoundListBundle failed 0 null", "updateProgramInPerformance failed 0",
                                                       "performSoundConversionTasks failed", "generateReport failed [untouched]",
                                                       "getCollectionMultiSampleListAsync failed 0", "getMultiSampleRemapTableAsync failed 0 [untouched]",
                                                       "remapMultiSampleReferencesAsync failed [untouched]" }))
        << "not sent: each completed at once, in order";
}

// Each batched call goes batch by batch: a batch the instrument refuses ends it, and what the
// batches before it did and gave stays.
TEST_F (InstrumentProgramSoundLibrary, BatchedCallsGoBatchByBatchAndKeepWhatEarlierBatchesGave)
{
    // Stored sounds made here: set lists carrying their information.
    const auto image = [] (int n)
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Batch " + std::to_string (n));
        // Numbers from 6000 on stay clear of the seeded sounds, which use 0 to 999, so each import
        // makes a new row.
        info.set_uuid (ThousandSounds::uuidBytesOf (6000 + n));
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, ZubiProtocolMessage::SoundList(), "SoundList", 0, &info));
        return bytes;
    };

    // Import: counted onto what the caller's result holds.
    SoundLibraryBase::ImportResult imported;
    // A count from an earlier import: 7 and the five new ones must give 12. A result that was
    // overwritten would show 5.
    imported.numRecordsImported = 7;
    // Five images in batches of 2 go as (0, 1), (2, 3) and (4), so the last batch is a short one.
    ASSERT_TRUE (importFromBuffers (*library, { image (0), image (1), image (2), image (3), image (4) }, {}, imported, 2));
    EXPECT_EQ (imported.numRecordsImported, 12);
    ASSERT_EQ (imported.importedRecords.size(), 5u);
    std::vector<std::int64_t> rows;
    for (const auto& entry : imported.importedRecords)
        rows.push_back (entry.rowId);
    SoundLibraryBase::ImportResult halfway;
    // The batches are (5, 6) and ("not a sound", 7). The second is refused as a whole, so image 7
    // is not reported although it is valid.
    EXPECT_FALSE (importFromBuffers (*library, { image (5), image (6), "not a sound", image (7) }, {}, halfway, 2));
    ASSERT_EQ (halfway.importedRecords.size(), 2u);
    SD::Record sixth;
    // Reads image 6 back from the library: the failure of the second batch did not undo the first.
    ASSERT_TRUE (library->readRecord (halfway.importedRecords[1].rowId, sixth));
    EXPECT_EQ (sixth.info().name(), "Batch 6");

    // Export: each buffer as a single export gives it; a missing row in the second batch.
    std::vector<std::string> buffers { "stale" };
    // The stale entry must be gone: a new export replaces what the list held, unlike the import
    // result above, which is added to.
    ASSERT_TRUE (exportToBuffers (*library, rows, buffers, false, 2));
    ASSERT_EQ (buffers.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // Exporting row by row gives the expected bytes, so a buffer from a batch that landed in
        // the wrong place would show.
        std::string single;
        ASSERT_TRUE (library->exportToBuffer (rows[i], single, false));
        EXPECT_EQ (buffers[i], single) << i;
    }
    // The batches are two good rows, then rows[2] with the missing 5000, then rows[3]. Only the
    // first gives buffers: rows[2] falls with its batch and rows[3] is never reached.
    EXPECT_FALSE (exportToBuffers (*library, { rows[0], rows[1], rows[2], 5000, rows[3] }, buffers, false, 2));
    EXPECT_EQ (buffers.size(), 2u);
    // No ids is a success, and it empties the list that still holds two buffers from the call
    // before.
    EXPECT_TRUE (exportToBuffers (*library, {}, buffers, false, 2));
    EXPECT_TRUE (buffers.empty());

    // Metadata: renames; a UUID the library does not hold stops its batch.
    const auto renamed = [&] (std::int64_t row, const char* name)
    {
        // Starts from the stored information and changes only the name, so the UUID still
        // identifies the row to be updated.
        SD::Record record;
        EXPECT_TRUE (library->readRecord (row, record));
        auto info = record.info();
        info.set_name (name);
        return info;
    };
    SoundLibraryBase::RowIdSet updated, expected;
    // Row 999 is not among the updates; it must not be in the set afterwards, which shows that the
    // set is replaced.
    updated.addValue (999);
    ASSERT_TRUE (updateObjectInfos (*library, { renamed (rows[0], "A"), renamed (rows[1], "B"), renamed (rows[2], "C") }, updated, 2));
    for (const auto row : { rows[0], rows[1], rows[2] })
        expected.addValue (row);
    EXPECT_EQ (boundariesOf (updated), boundariesOf (expected));
    auto unknown = renamed (rows[2], "Unknown");
    unknown.set_uuid (ThousandSounds::uuidBytesOf (5555));
    // The batches are (D, E) and (unknown). The first stays done, so the set names rows[3] and
    // rows[4] and no longer the three rows of the call before.
    EXPECT_FALSE (updateObjectInfos (*library, { renamed (rows[3], "D"), renamed (rows[4], "E"), unknown }, updated, 2));
    expected.clear();
    expected.addValue (rows[3]);
    expected.addValue (rows[4]);
    EXPECT_EQ (boundariesOf (updated), boundariesOf (expected));
    SD::Record fifth;
    ASSERT_TRUE (library->readRecord (rows[4], fifth));
    EXPECT_EQ (fifth.info().name(), "E");

    // Duplicates: appended to the lists the caller's result holds.
    SoundLibraryBase::DuplicateOptions renaming;
    renaming.rename = true;
    SoundLibraryBase::DuplicateResult duplicated;
    duplicated.resultIds = { 42 };
    ASSERT_TRUE (duplicateSounds (*library, { rows[0], rows[1], rows[2] }, renaming, duplicated, 2));
    // The 42 that was there and three new ids. The UUID list started empty and so has three.
    ASSERT_EQ (duplicated.resultIds.size(), 4u);
    EXPECT_EQ (duplicated.resultIds[0], 42);
    EXPECT_EQ (duplicated.resultUuids.size(), 3u);
    // Skips the 42 and checks that each source sound got a row of its own.
    EXPECT_EQ (std::set<std::int64_t> (duplicated.resultIds.begin() + 1, duplicated.resultIds.end()).size(), 3u);
    EXPECT_TRUE (duplicated.failedIds.empty());
}

// The groups contend for one shared UUID while they also add sounds of their own. Whatever order
// the imports end in, each row must match its stored file.
TEST_F (InstrumentProgramSoundLibrary, ImportsInFlightFromOneClientEachLeaveRowsThatAgreeWithTheirFiles)
{
    // The instrument writes a request's files while the one before it commits: several threads
    // of one client import at once, each group holding new sounds and a version of one shared sound.
    const auto image = [] (int uuidNumber, const std::string& name)
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name (name);
        info.set_uuid (ThousandSounds::uuidBytesOf (uuidNumber));
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, ZubiProtocolMessage::SoundList(), "SoundList", 0, &info));
        return bytes;
    };
    constexpr int numThreads = 4, groupsPerThread = 12, newPerGroup = 3;
    // One list per thread, all created before the threads start. Each thread touches only its own,
    // so no lock is needed.
    std::vector<std::vector<std::int64_t>> rows (numThreads);
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t]
                              {
                                  for (int g = 0; g < groupsPerThread; ++g)
                                  {
                                      std::vector<std::string> group;
                                      for (int k = 0; k < newPerGroup; ++k)
                                      {
                                          // Gives each sound its own number: thread 0 starts at
                                          // 7000, and thread 3 with group 11 and sound 2 gives
                                          // 7000 + 47 * 3 + 2 = 7143.
                                          const int n = 7000 + (t * groupsPerThread + g) * newPerGroup + k;
                                          group.push_back (image (n, "New " + std::to_string (n)));
                                      }
                                      // The number 6999 lies below that range and is the same in
                                      // every group, so these imports all meet in one row. The
                                      // name tells which thread and group wrote the version.
                                      group.push_back (image (6999, "Shared " + std::to_string (t) + "-" + std::to_string (g)));
                                      SoundLibraryBase::ImportResult result;
                                      if (! library->importFromBuffer (group, {}, result) || result.importedRecords.size() != group.size())
                                      {
                                          // Failures are only counted here and asserted after the
                                          // join, because a fatal assertion would leave just this
                                          // thread's function and not the test.
                                          ++failures;
                                          continue;
                                      }
                                      for (const auto& entry : result.importedRecords)
                                          rows[static_cast<std::size_t> (t)].push_back (entry.rowId);
                                  }
                              });
    // Until all threads have ended, the lists and the rows of the library may still change.
    for (auto& thread : threads)
        thread.join();
    ASSERT_EQ (failures.load(), 0);

    std::set<std::int64_t> distinct;
    for (const auto& list : rows)
        distinct.insert (list.begin(), list.end());
    // 4 * 12 * 3 = 144 new sounds and the shared one make 145 rows. More would mean that versions
    // of the shared sound got separate rows.
    EXPECT_EQ (distinct.size(), static_cast<std::size_t> (numThreads * groupsPerThread * newPerGroup + 1));
    for (const auto row : distinct)
    {
        SD::Record record;
        std::string buffer;
        ZubiProtocolMessage::ObjectInfo stored;
        ASSERT_TRUE (library->readRecord (row, record)) << row;
        ASSERT_TRUE (library->exportToBuffer (row, buffer, false)) << row;
        // The name is read from the exported bytes and compared with the name in the row. For the
        // shared sound either could come from an earlier version; which version won does not
        // matter, only that both name the same one.
        ASSERT_TRUE (Corvane::readObjectInfoFromBuffer (buffer, stored)) << row;
        EXPECT_EQ (stored.name(), record.info().name()) << "the row and its stored file disagree";
    }
}

TEST_F (InstrumentProgramSoundLibrary, TheInstrumentListStartsWithTheBuiltInCategoriesAndIsLeftAloneOnFailure)
{
    using Pair = std::pair<std::string, std::string>;
    // An entry of the caller's that must stay in front: the call adds to this list.
    std::vector<Pair> instruments { { "Kept", "" } };
    std::int32_t presets = -1;
    library->getInstruments (SD::DATA_TYPE_UNKNOWN, instruments, presets);
    // Counts the built-in pairs only, without the caller's entry. They therefore take the places 1
    // to 39, which the checks of the first and the last pair rely on.
    EXPECT_EQ (presets, 39);
    ASSERT_GE (instruments.size(), 40u);
    EXPECT_EQ (instruments[0], (Pair { "Kept", "" }));
    EXPECT_EQ (instruments[1], (Pair { "Keyboard", "A.Piano" }));
    EXPECT_EQ (instruments[39], (Pair { "Drums", "Perc" }));

    client.disconnect();
    const auto before = instruments;
    // Set back to a value the call would not give, so that a write after the disconnect shows.
    presets = -1;
    library->getInstruments (SD::DATA_TYPE_UNKNOWN, instruments, presets);
    EXPECT_EQ (instruments, before);
    EXPECT_EQ (presets, -1);
}

// Library and view are both kept past the disconnect: reads must give their defaults, and letting
// go of the objects must work without a session.
TEST_F (InstrumentProgramSoundLibrary, TheLibraryOutlivesTheSessionItsUserHolds)
{
    auto view = library->createView();
    client.disconnect();
    EXPECT_EQ (client.getSoundLibrary(), nullptr);

    // Still usable: its calls fail with the defaults.
    std::vector<std::int64_t> rowIds { 7 };
    // The UUID is that of a stored sound, so the false comes from the ended session and not from
    // an unknown UUID. The caller's list keeps its 7.
    EXPECT_FALSE (library->getRowIdsForUuids ({ uuidOf (0) }, rowIds));
    EXPECT_EQ (rowIds, std::vector<std::int64_t> { 7 });
    EXPECT_EQ (view->countResults(), 0);
    EXPECT_EQ (view->getIndexOfRowId (1), -1);
    // Released only now, when there is no session left to tell that the view is gone.
    view.reset();
    library.reset();
}
} // namespace CorvaneClientTest

namespace CorvaneClientTest
{
// A view kept past its session (a list page not yet taken down) must not reach the instrument of
// the next session: a restarted instrument numbers its views from 1 again, so the old view's id
// names somebody else's view there.
TEST_F (InstrumentProgramSoundLibrary, AViewKeptPastItsSessionNeverReachesTheNextInstrumentsViews)
{
    auto kept = library->createView();
    ASSERT_EQ (kept->countResults(), ThousandSounds::count);
    const auto keptId = static_cast<Corvane::RemoteSoundDatabaseView&> (*kept).getViewId();
    client.disconnect();

    // Declared before the second program, so the folder outlives it when the test ends.
    CorvaneTest::TemporaryFolder otherData;
    const auto otherFolder = (otherData.path() / "Instrument").string();
    // The same in-process library that SetUp used and closed; it can be open on one folder at a
    // time here, so it is closed again before the second program starts.
    auto* seeding = Corvane::SoundLibrary::getInstance();
    ASSERT_TRUE (seeding->open (otherFolder));
    ThousandSounds::write (*seeding->getDatabase());
    seeding->close();
    int otherPort = 0;
    auto other = InstrumentProcess::startOnFreePort (otherFolder, otherPort);
    ASSERT_NE (other, nullptr);
    // The same client object moves on to the second instrument, so a call from the old view that
    // used the client's present connection would reach the wrong program.
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", otherPort), Client::connected);
    auto current = client.getRemoteSoundLibrary();
    ASSERT_NE (current, nullptr);

    const auto request = ThousandSounds::darkWarmPerformancePadsByNameDescending();
    // Filtered on purpose: this view counts only the pads while the kept one counted 1000, so the
    // two cannot be confused by their results.
    auto fresh = current->createView ({ SD::COLUMN_ID, SD::COLUMN_NAME }, request.sort_condition(), request.search_condition());
    // The rest of the test depends on this. With different ids, a stray call from the old view
    // would find no view to disturb, and the checks below would prove nothing.
    ASSERT_EQ (static_cast<Corvane::RemoteSoundDatabaseView&> (*fresh).getViewId(), keptId) << "both instruments number views alike";
    const int pads = ThousandSounds::darkWarmPerformancePads();
    ASSERT_EQ (fresh->countResults(), pads);

    // An answer equal to the number of pads would mean that the call had reached the new view
    // under the shared id.
    EXPECT_EQ (kept->countResults(), 0);
    EXPECT_EQ (kept->getIndexOfRowId (1), -1);
    // If this reached the second instrument, it would clear the new view's search and raise its
    // count to 1000.
    kept->setSearchCondition ({});
    // Letting the old view go must not delete the view of the same id; the count that follows
    // would no longer give the pads.
    kept.reset();
    EXPECT_EQ (fresh->countResults(), pads) << "the old view neither changed nor deleted the new one";
}
} // namespace CorvaneClientTest
