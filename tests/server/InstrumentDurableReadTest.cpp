// The test instrument with slow syncs of its database log that fail for a while: one client renames
// a sound and imports others while two more read them. A reader never gets what the writer is
// then answered an error for, and once the syncs work again it reads what was answered OK.

#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "StoredSoundFolder.h"
#include "TemporaryFolder.h"
#include "TestInstrument/DiskSyncHooks.h"

#include "Library/SoundTypes.h"
#include "Utility/Uuid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;

// Switches sync failures on and off in a running instrument through a flag file, and compares what
// readers see with what the writer was answered. The fixture starts the process without the flag,
// so that its first import succeeds, and keeps that sound's row for later renames. The test then
// creates the flag, lets one thread write while two read over connections of their own, removes
// the flag and checks that accepted writes can be read. The writer connection belongs to the main
// thread; the threads share only the list of imports, under its mutex, and atomic counters.
std::string raw (const Corvane::Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

class InstrumentDurableRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (CorvaneTest::InstrumentProcess::testInstrumentPath().empty());
        // Each sync of the log takes 20 ms before its outcome: long enough for many reads.
        const std::vector<std::string> environment { std::string (Corvane::TestInstrument::failingSyncsVariable) + "=" + flag().string(),
                                                     std::string (Corvane::TestInstrument::syncDelayVariable) + "=20000" };
        // A port found free can be taken before the program binds it, so each attempt picks a new
        // one. After the loop, port is that of the attempt that succeeded, which connect relies
        // on.
        for (int attempt = 0; attempt < 8 && instrument == nullptr; ++attempt)
        {
            port = CorvaneTest::freeLoopbackPortPair();
            auto started = std::make_unique<CorvaneTest::InstrumentProcess> (
                CorvaneTest::InstrumentProcess::testInstrumentPath(),
                std::vector<std::string> { "--port", std::to_string (port), "--data-dir", (folder.path() / "Instrument").string(), "--legacy-port",
                                           "0", CorvaneTest::InstrumentProcess::noFactoryContent },
                environment);
            if (started->waitForText ("zubi-test-instrument ready", 60s))
                instrument = std::move (started);
        }
        ASSERT_NE (instrument, nullptr) << "the test instrument did not start";
        writer = connect ("Writer");
        ASSERT_EQ (importSound (renamed, "Before"), RESULT_OK);
        // Renames address a sound by row and not by uuid, so the row is read back once here.
        const auto record = readRecord (*writer, renamed);
        ASSERT_TRUE (record.has_value());
        renamedRow = record->record().id();
    }

    void TearDown() override
    {
        std::error_code ignored;
        // Runs after a failed SetUp too, hence the null check below. Removing the flag first lets
        // syncs work during shutdown, where exit code 0 is expected.
        fs::remove (flag(), ignored);
        writer.reset();
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            EXPECT_EQ (instrument->waitForExit (60s), 0) << instrument->getOutput();
        }
    }

    fs::path flag() const { return folder.path() / "log-syncs-fail"; }

    std::unique_ptr<InstrumentConnection> connect (const std::string& name)
    {
        auto connection = std::make_unique<InstrumentConnection> (application, port, name);
        // A function that returns a value cannot use ASSERT, so a failed registration is recorded
        // and the connection is still handed back.
        EXPECT_TRUE (connection->isRegistered()) << name;
        return connection;
    }

    Corvane::Uuid newUuid()
    {
        Corvane::Uuid::Bytes bytes {};
        const std::lock_guard lock (randomMutex);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    }

    QueryResult importSound (const Corvane::Uuid& uuid, const std::string& name)
    {
        ImportFromBufferRequest request;
        *request.add_buffer() = StoredSoundFolder::makeSetList (name, uuid, 2000);
        ImportFromBufferResponse response;
        writer->sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    QueryResult rename (const std::string& name)
    {
        UpdateMetadataRequest request;
        request.add_id_range (renamedRow);
        request.add_id_range (renamedRow + 1);
        request.add_column_to_update (SD::COLUMN_NAME);
        request.mutable_example_record()->mutable_info()->set_name (name);
        UpdateMetadataResponse response;
        writer->sounds().UpdateMetadata (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    /** The record of the sound, read by `reader`; empty when there is none. */
    static std::optional<ReadRecordResponse> readRecord (InstrumentConnection& reader, const Corvane::Uuid& uuid)
    {
        ReadRecordRequest request;
        request.set_uuid (raw (uuid));
        ReadRecordResponse response;
        reader.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        // A result other than OK comes back as empty too, so empty does not by itself prove that
        // the sound is missing.
        if (response.result() != RESULT_OK)
            return std::nullopt;
        return response;
    }

    // Members are destroyed in reverse order: the connection goes before the application it uses,
    // and the folder outlives the process that keeps its data there.
    CorvaneTest::TemporaryFolder folder;
    rpcz::application application;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    std::unique_ptr<InstrumentConnection> writer;
    /** The sound the writer renames. */
    const Corvane::Uuid renamed = Corvane::Uuid (Corvane::Uuid::Bytes { 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1 });
    std::int64_t renamedRow = 0;
    std::mutex randomMutex;
    std::mt19937_64 random { 20270102 };
};

TEST_F (InstrumentDurableRead, NoReaderSeesAChangeThatIsTakenBackAndEachReadsWhatWasAnsweredOk)
{
    // The temporary stream is closed at the end of this statement, so the flag is complete before
    // the first write is sent.
    std::ofstream (flag()) << Corvane::TestInstrument::logSyncsFailOnly;

    std::mutex importsMutex;
    std::vector<Corvane::Uuid> imports;
    std::atomic<bool> writing { true };
    std::atomic<int> reads { 0 }, renamesSeen { 0 }, importsSeen { 0 };
    const auto read = [&] (const std::string& name) {
        auto reader = connect (name);
        while (writing.load())
        {
            // SetUp stored the name "Before" and no rename may succeed while the flag exists, so a
            // different name is a change shown too early.
            if (const auto record = readRecord (*reader, renamed); record && record->record().info().name() != "Before")
                ++renamesSeen;
            std::vector<Corvane::Uuid> latest;
            {
                const std::lock_guard lock (importsMutex);
                // Copies at most the last two uuids: none from an empty list, one from a list of
                // one, the last two from five. Without the minimum the start would lie before the
                // list. The reads follow outside the lock, so they do not hold up the writer.
                latest.assign (imports.end() - std::min<std::ptrdiff_t> (imports.size(), 2), imports.end());
            }
            for (const auto& uuid : latest)
                importsSeen += readRecord (*reader, uuid) ? 1 : 0;
            ++reads;
        }
    };
    std::thread first (read, "First reader"), second (read, "Second reader");

    int answeredOk = 0, writes = 0;
    // Each turn makes two writes, a rename and an import, so the counter rises by two and the
    // names run 0, 2, 4.
    for (const auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end; writes += 2)
    {
        answeredOk += rename ("Taken back " + std::to_string (writes)) == RESULT_OK ? 1 : 0;
        const auto uuid = newUuid();
        {
            const std::lock_guard lock (importsMutex);
            // Listed before the import is sent, so that readers ask for the sound while it is
            // still being written.
            imports.push_back (uuid);
        }
        answeredOk += importSound (uuid, "Import " + std::to_string (writes)) == RESULT_OK ? 1 : 0;
    }
    writing = false;
    // Both threads must have ended before the counters are judged, and before the locals they
    // capture by reference go away.
    first.join();
    second.join();
    EXPECT_EQ (answeredOk, 0) << "of " << writes << " writes while the log's syncs failed";
    // The zero counts below mean something only if enough rounds of reads took place.
    EXPECT_GT (reads.load(), 20);
    EXPECT_EQ (renamesSeen.load(), 0) << "reads of a name that was taken back, in " << reads.load() << " rounds of reads";
    EXPECT_EQ (importsSeen.load(), 0) << "reads of imports that were taken back, in " << reads.load() << " rounds of reads";

    // Once the syncs work again: the first write after the failures may fail too, while the log
    // is made whole; every change answered OK is then read at once by another client.
    fs::remove (flag());
    auto reader = connect ("Reader after");
    int ok = 0;
    // Six attempts leave room for three failures. If only the first rename fails, attempts 1, 2
    // and 3 bring ok to 3 and the loop ends.
    for (int attempt = 0; attempt < 6 && ok < 3; ++attempt)
    {
        const auto name = "After " + std::to_string (attempt);
        if (rename (name) != RESULT_OK)
            continue;
        ++ok;
        // Read over a second connection straight after the answer, with no wait or retry: OK has
        // to mean that others can already see the change.
        const auto record = readRecord (*reader, renamed);
        ASSERT_TRUE (record.has_value());
        EXPECT_EQ (record->record().info().name(), name);
        const auto uuid = newUuid();
        // A refused import is let pass; only one answered OK must be readable.
        if (importSound (uuid, "Kept " + std::to_string (attempt)) == RESULT_OK)
        {
            EXPECT_TRUE (readRecord (*reader, uuid).has_value()) << "an import answered OK is not read";
        }
    }
    EXPECT_EQ (ok, 3) << "writes do not work again after the syncs do";
}
} // namespace
} // namespace CorvaneServerTest
