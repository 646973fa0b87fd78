// The editor's sound-library proxy against a scripted instrument whose answers break the rules:
// short lists and a collection UUID of 15 bytes.
#include "API/Client/RemoteSoundLibrary.h"
#include "API/Client/SonavexClient.h"

#include "FakeInstrument.h"
#include "WaitFor.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace CorvaneClientTest
{
using Corvane::Client;
using Corvane::SoundLibraryBase;
using Corvane::Uuid;

TEST (RemoteSoundLibrary, BatchesDeletesAndRefusesShortAnswersAndBadCollectionUuids)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    auto library = client.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);

    // The 15-byte collection is skipped; the other one is kept with its owner byte's name.
    const auto collections = library->getSampleCollections();
    ASSERT_EQ (collections.size(), 1u);
    const auto& strings = collections.at (Uuid::parseOrNull (FakeInstrument::collectionUuidText));
    EXPECT_EQ (strings.name, "Strings");
    EXPECT_EQ (strings.storageSizeBytes, 4096u);

    // Ids 5, 6, 7 in batches of 2: (5, 7) then (7, 8); the largest id, in the second batch, is not sent.
    ASSERT_TRUE (library->deleteSounds ({ 5, 6, 7, std::numeric_limits<std::int64_t>::max() }, 2));
    EXPECT_EQ (fake.getDeletedRanges(), (std::vector<std::vector<std::int64_t>> { { 5, 7 }, { 7, 8 } }));
    EXPECT_TRUE (library->deleteSounds ({}, 2));
    EXPECT_EQ (fake.getDeletedRanges().size(), 2u) << "no ids, no call";

    // A set of more rows than one call may delete goes in halves: 9 ids as 4, then 5 as 2 and 3.
    SoundLibraryBase::RowIdSet many;
    many.addRange (30, 35);
    many.addRange (40, 44);
    ASSERT_TRUE (library->deleteSound (many));
    EXPECT_EQ (fake.getDeletedRanges(), (std::vector<std::vector<std::int64_t>> { { 5, 7 }, { 7, 8 }, { 30, 34 }, { 34, 35, 40, 41 }, { 41, 44 } }));

    // Three UUIDs answered with two row ids: false, and the caller's list stays.
    std::vector<std::int64_t> rowIds { 42 };
    EXPECT_FALSE (library->getRowIdsForUuids ({ Uuid::parseOrNull (FakeInstrument::collectionUuidText), Uuid(), Uuid() }, rowIds));
    EXPECT_EQ (rowIds, std::vector<std::int64_t> { 42 });

    // [10, 13) and [20, 21) need four records; three are not enough.
    SoundLibraryBase::RowIdSet rows;
    rows.addRange (10, 13);
    rows.addValue (20);
    google::protobuf::RepeatedPtrField<SoundLibraryBase::Record> records;
    EXPECT_FALSE (library->readMultipleRecords (rows, records));
    EXPECT_TRUE (records.empty());
}
namespace
{
std::atomic<int> reportCompletions { 0 };
std::atomic<bool> reportSucceeded { false };

void reportCompleted (bool success, std::string*)
{
    reportSucceeded = success;
    ++reportCompletions;
}
} // namespace

// A report refused with a text: false, and the caller's text stays.
TEST (RemoteSoundLibrary, ARefusedReportLeavesTheCallersText)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    auto library = client.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);

    std::string report = "mine";
    library->generateReport (&report, 3, reportCompleted);
    ASSERT_TRUE (CorvaneTest::waitFor ([] { return reportCompletions.load() == 1; }));
    EXPECT_FALSE (reportSucceeded.load());
    EXPECT_EQ (report, "mine");
}

namespace
{
std::atomic<int> failedImports { 0 };
std::atomic<int> importCompletions { 0 };

void importCompleted (bool success, const Poco::Path&, const SoundLibraryBase::ImportResult&)
{
    failedImports += success ? 0 : 1;
    ++importCompletions;
}
} // namespace

// The instrument never answers and then goes: each waiting import completes once, with false,
// when the session ends, long before the calls' deadline.
TEST (RemoteSoundLibrary, ImportsStillWaitingCompleteWithFalseWhenTheInstrumentGoes)
{
    failedImports = 0;
    importCompletions = 0;
    auto fake = std::make_unique<FakeInstrument> (FakeInstrument::Identity {});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", fake->getPort()), Client::connected);
    auto library = client.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);

    SoundLibraryBase::ImportOptions options;
    options.path = Poco::Path ("/Import/");
    library->importFolderAsync (options, importCompleted);
    library->importFolderAsync (options, importCompleted);
    EXPECT_EQ (importCompletions.load(), 0);

    fake.reset();
    ASSERT_TRUE (CorvaneTest::waitFor ([] { return importCompletions.load() == 2; }));
    EXPECT_EQ (failedImports.load(), 2);
    // The imports fail early in the session's end; the client reads disconnected when it is through.
    EXPECT_TRUE (CorvaneTest::waitFor ([&client] { return client.isDisconnected(); }));
    library.reset();
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_EQ (importCompletions.load(), 2) << "completed once each";
}
} // namespace CorvaneClientTest

namespace CorvaneClientTest
{
// Work that holds the library past the end of its session (a backup thread, an undoable delete)
// gets false at once, and nothing it asks reaches the instrument of the next session.
TEST (RemoteSoundLibrary, ALibraryKeptPastItsSessionFailsAtOnceAndNeverReachesTheNextSession)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    auto kept = client.getRemoteSoundLibrary();
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (client.shareSoundLibrary(), kept) << "the directory hands out the same shared library";

    client.disconnect();
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    auto current = client.getRemoteSoundLibrary();
    ASSERT_NE (current, nullptr);
    ASSERT_NE (current, kept);
    EXPECT_TRUE (kept->isSessionGone());
    EXPECT_FALSE (current->isSessionGone());

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE (kept->deleteSounds ({ 5, 6 }, 2));
    SoundLibraryBase::Record record;
    EXPECT_FALSE (kept->readRecord (5, record));
    std::atomic<int> completions { 0 };
    static std::atomic<int>* counted = nullptr;
    counted = &completions;
    kept->exportAll ({}, [] (bool success, int) { if (! success) ++*counted; });
    EXPECT_EQ (completions.load(), 1) << "an asynchronous call completes with false before it returns";
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (200));
    EXPECT_TRUE (fake.getDeletedRanges().empty());

    ASSERT_TRUE (current->deleteSounds ({ 5, 6 }, 2));
    EXPECT_EQ (fake.getDeletedRanges(), (std::vector<std::vector<std::int64_t>> { { 5, 7 } }));
}
} // namespace CorvaneClientTest
