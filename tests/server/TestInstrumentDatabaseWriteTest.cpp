// The test instrument with its factory content, as its own process over 127.0.0.1, is asked by a
// careless client to save the current performance where no save belongs: under the UUIDs of the
// factory bank's files and of collections, over write-protected or other kinds of sounds, into rows
// that do not exist, and with another row's UUID. Every such save is refused and leaves the library
// as it was; saves of the musician's own sounds go on working, also as new rows of write-protected
// sounds, and a save and another client's import of one UUID at once leave one row. The performance
// selector and the set list selector read an int32 row id as the same row.

#include "RunningInstrument.h"
#include "StoredSoundSeeds.h"
#include "WaitFor.h"

#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Storage/ObjectDescription.h"
#include "TestInstrument/FactoryContent.h"
#include "Utility/ReservedUuid.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Corvane::ReservedUuid;
using Corvane::TestInstrument::FactoryContent;
namespace fs = std::filesystem;

const std::string performancePath = "|Current Performance|Object";
const std::string selectPath = "|Current Performance|Select";

/** A reserved UUID of the factory bank's content as 16 bytes. */
std::string factoryUuid (std::uint8_t kind, std::uint32_t value)
{
    return Corvane::uuidToBinaryString (ReservedUuid (FactoryContent::bankOwner, kind, FactoryContent::bankIndex, value).toUuid());
}

Value int32Value (std::int32_t v)
{
    Value value;
    value.set_int_value (v);
    return value;
}

class TestInstrumentDatabaseWrite : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    // A first start on the new data folder imports the factory content and plays its first performance.
    void SetUp() override
    {
        ASSERT_FALSE (program().empty()) << "the program was not built beside the tests";
        restart();
    }

    void restart()
    {
        client.reset();
        stop();
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (program(), dataFolder().string(), port, {});
        ASSERT_NE (instrument, nullptr) << program() << " did not start";
        client = connect ("Careless Client");
    }

    std::int64_t rowOf (const std::string& uuidBytes)
    {
        GetRowIdsForUuidsRequest request;
        request.add_uuid (uuidBytes);
        GetRowIdsForUuidsResponse response;
        client->sounds().GetRowIdsForUuids (request, &response, InstrumentConnection::deadlineMs);
        return response.row_id_size() == 1 ? response.row_id (0) : 0;
    }

    SoundDatabase::Record record (std::int64_t rowId)
    {
        ReadRecordRequest request;
        request.set_row_id (rowId);
        ReadRecordResponse response;
        client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        return response.result() == RESULT_OK ? response.record() : SoundDatabase::Record();
    }

    /** The rows of a data type (of every type for none), at most a thousand. */
    std::vector<std::int64_t> idsOf (std::optional<SoundDatabase::DataType> type = std::nullopt)
    {
        GetIdsMatchingDataTypesRequest request;
        if (type)
            request.add_data_type (*type);
        GetIdsMatchingDataTypesResponse response;
        client->sounds().GetIdsMatchingDataTypes (request, &response, InstrumentConnection::deadlineMs);
        std::vector<std::int64_t> ids;
        for (int r = 0; r + 1 < response.row_id_sparse_set_size(); r += 2)
            for (auto id = response.row_id_sparse_set (r); id < response.row_id_sparse_set (r + 1) && ids.size() < 1000; ++id)
                ids.push_back (id);
        return ids;
    }

    /** Every row's record, by row id, in its wire form. */
    std::map<std::int64_t, std::string> rows()
    {
        std::map<std::int64_t, std::string> all;
        for (const auto id : idsOf())
            all[id] = record (id).SerializeAsString();
        return all;
    }

    /** The bytes of every file of the library's stored sounds and collections, by path. */
    std::map<std::string, std::string> storedFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto* folder : { "Internal/Collections", "Internal/Database/Data" })
            for (const auto& entry : fs::recursive_directory_iterator (dataFolder() / folder))
                if (entry.is_regular_file())
                {
                    std::ifstream in (entry.path(), std::ios::binary);
                    std::ostringstream bytes;
                    bytes << in.rdbuf();
                    files[entry.path().string()] = bytes.str();
                }
        return files;
    }

    GetAllSampleCollectionInfoResponse collections()
    {
        GetAllSampleCollectionInfoResponse response;
        client->sounds().GetAllSampleCollectionInfo ({}, &response, InstrumentConnection::deadlineMs);
        return response;
    }

    /** How many rows of the database file hold the UUID, read beside the running program. */
    std::int64_t rowsHolding (const std::string& uuidBytes) const
    {
        Corvane::Uuid uuid;
        Corvane::uuidFromBinaryString (uuidBytes, uuid);
        const auto text = Corvane::uuidToBase64 (uuid);
        sqlite3* db = nullptr;
        std::int64_t count = -1;
        if (sqlite3_open_v2 ((dataFolder() / "Internal/Database/corvane.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2 (db, "SELECT COUNT(*) FROM SoundDatabase WHERE UUID=?", -1, &statement, nullptr);
            sqlite3_bind_text (statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step (statement) == SQLITE_ROW)
                count = sqlite3_column_int64 (statement, 0);
            sqlite3_finalize (statement);
        }
        sqlite3_close (db);
        return count;
    }

    std::int64_t select() { return client->digest (selectPath).value().int_64_value(); }
    std::string performanceName() { return client->digest (performancePath + "|Name").value().string_value(); }

    std::unique_ptr<InstrumentConnection> client;
};
} // namespace

TEST_F (TestInstrumentDatabaseWrite, SavesUnderReservedUuidsOrOverWriteProtectedSoundsAreRefusedAndChangeNothing)
{
    const auto factoryPerformance = rowOf (factoryUuid (ReservedUuid::performance, 0));
    const auto multiSample = rowOf (factoryUuid (ReservedUuid::multiSample, 0));
    ASSERT_NE (factoryPerformance, 0);
    ASSERT_NE (multiSample, 0);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return select() == factoryPerformance; }));

    const auto bank = Corvane::uuidToBinaryString (ReservedUuid::forSampleBank (FactoryContent::bankOwner, FactoryContent::bankIndex).toUuid());
    const auto userBank = Corvane::uuidToBinaryString (ReservedUuid::forSampleBank (ReservedUuid::user, 0x8001).toUuid());
    const struct
    {
        const char* what;
        std::int64_t rowId;
        std::string uuid;
    } refused[] = {
        { "the factory bank's metadata", 0, bank },
        { "the factory bank's PCM data", 0, factoryUuid (ReservedUuid::pcmFile, 0) },
        { "the factory bank's precache", 0, factoryUuid (ReservedUuid::pcmFile, std::uint32_t (ReservedUuid::precacheFileIndex)) },
        { "the factory multisamples' collection", 0, factoryUuid (ReservedUuid::multiSample, ReservedUuid::bankValue) },
        { "the user sample bank", 0, userBank },
        { "a factory multisample's UUID", 0, factoryUuid (ReservedUuid::multiSample, 0) },
        { "a factory program's UUID", 0, factoryUuid (ReservedUuid::program, 0) },
        { "a write-protected performance's UUID", 0, factoryUuid (ReservedUuid::performance, 1) },
        { "the write-protected performance's own row", factoryPerformance, {} },
        { "a multisample's row", multiSample, {} },
    };

    // The library lists the factory bank from the second start on.
    restart();
    const auto collectionsBefore = collections();
    ASSERT_EQ (collectionsBefore.collection_info_size(), 1);
    ASSERT_EQ (collectionsBefore.collection_info (0).name(), "Factory Waves");
    const auto rowsBefore = rows();
    const auto filesBefore = storedFiles();
    for (const auto& save : refused)
        EXPECT_EQ (client->writeToDatabase (performancePath, save.rowId, save.uuid).result(), RESULT_WRONG_PARAMETER) << save.what;
    EXPECT_EQ (rows(), rowsBefore);
    EXPECT_EQ (storedFiles(), filesBefore);
    EXPECT_EQ (select(), factoryPerformance);

    // As the editor saves a write-protected sound: unprotected, as a new row, then into that row.
    ObjectInfo info;
    info.set_name ("My Layers");
    SetObjectInfoRequest describe;
    *describe.mutable_object_path() = InstrumentConnection::pathTo (performancePath);
    *describe.mutable_object_info() = info;
    SetObjectInfoResponse described;
    client->objects().SetObjectInfo (describe, &described, InstrumentConnection::deadlineMs);
    ASSERT_EQ (described.result(), RESULT_OK);
    const auto saved = client->writeToDatabase (performancePath);
    ASSERT_EQ (saved.result(), RESULT_OK);
    EXPECT_EQ (rows().size(), rowsBefore.size() + 1);
    EXPECT_EQ (record (saved.database_row_id()).data_type(), SoundDatabase::DATA_TYPE_PERFORMANCE);
    const auto again = client->writeToDatabase (performancePath, saved.database_row_id());
    EXPECT_EQ (again.result(), RESULT_OK);
    EXPECT_EQ (again.database_row_id(), saved.database_row_id());
    EXPECT_EQ (record (factoryPerformance).SerializeAsString(), rowsBefore.at (factoryPerformance));

    // A start afterwards finds the factory bank as it was.
    restart();
    EXPECT_EQ (collections().SerializeAsString(), collectionsBefore.SerializeAsString());
}

TEST_F (TestInstrumentDatabaseWrite, ANewRowSavedFromAWriteProtectedSoundIsItsSaversToSaveIntoAgain)
{
    const auto factoryPerformance = rowOf (factoryUuid (ReservedUuid::performance, 0));
    ASSERT_NE (factoryPerformance, 0);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return select() == factoryPerformance; }));
    const auto factoryRow = record (factoryPerformance);
    ASSERT_TRUE (factoryRow.info().write_protected());

    // Saved as new as any client saves, without clearing the flag first: with no UUID, and with one of its own.
    const struct
    {
        const char* what;
        std::string uuid;
    } saves[] = { { "no UUID", {} }, { "a new UUID", std::string ("\x91\x32\x04\x55\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0", 16) } };
    for (const auto& save : saves)
    {
        SCOPED_TRACE (save.what);
        const auto saved = client->writeToDatabase (performancePath, 0, save.uuid);
        ASSERT_EQ (saved.result(), RESULT_OK);
        ASSERT_NE (saved.database_row_id(), factoryPerformance);
        EXPECT_FALSE (record (saved.database_row_id()).info().write_protected());
        const auto again = client->writeToDatabase (performancePath, saved.database_row_id());
        EXPECT_EQ (again.result(), RESULT_OK);
        EXPECT_EQ (again.database_row_id(), saved.database_row_id());
    }
    EXPECT_EQ (record (factoryPerformance).SerializeAsString(), factoryRow.SerializeAsString());
}

TEST_F (TestInstrumentDatabaseWrite, ASaveAndAnImportOfOneUuidAtOnceLeaveOneRow)
{
    // The import is a write-protected factory program under the UUID the other client saves the
    // current performance under; whichever comes first, the UUID ends with one row.
    ExportToBufferRequest exportRequest;
    exportRequest.add_row_id (rowOf (factoryUuid (ReservedUuid::program, 0)));
    ExportToBufferResponse exported;
    client->sounds().ExportToBuffer (exportRequest, &exported, InstrumentConnection::deadlineMs);
    ASSERT_EQ (exported.buffer_size(), 1);
    auto saver = connect ("Saver");
    auto importer = connect ("Importer");
    std::mt19937_64 random { 1323 };

    constexpr int rounds = 400;
    int doubled = 0, savesTaken = 0, importsTaken = 0;
    for (int round = 0; round < rounds && ! HasFatalFailure(); ++round)
    {
        const auto sound = StoredSoundSeeds::copyOf (exported.buffer (0), "Raced " + std::to_string (round), random);
        ObjectInfo info;
        ASSERT_TRUE (Corvane::readObjectInfoFromBuffer (sound, info));
        ASSERT_TRUE (info.write_protected());
        std::promise<void> go;
        auto goes = go.get_future().share();
        auto save = std::async (std::launch::async, [&, goes] {
            goes.wait();
            return saver->writeToDatabase (performancePath, 0, info.uuid());
        });
        ImportFromBufferRequest request;
        *request.add_buffer() = sound;
        ImportFromBufferResponse imported;
        go.set_value();
        // The save writes its file before its turn: the import waits a little in some rounds, so
        // that either comes first.
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 4000));
        importer->sounds().ImportFromBuffer (request, &imported, InstrumentConnection::deadlineMs);
        const auto saved = save.get();

        // The import always takes its sound; the save is refused when the protected program came first.
        EXPECT_TRUE (saved.result() == RESULT_OK || saved.result() == RESULT_WRONG_PARAMETER) << saved.result();
        savesTaken += saved.result() == RESULT_OK ? 1 : 0;
        importsTaken += imported.result() == RESULT_OK ? 1 : 0;
        doubled += rowsHolding (info.uuid()) != 1 ? 1 : 0;
    }
    std::cout << "[ raced    ] " << doubled << " of " << rounds << " rounds left other than one row of their UUID; " << savesTaken
              << " saves and " << importsTaken << " imports were taken\n";
    EXPECT_EQ (doubled, 0);
    EXPECT_EQ (importsTaken, rounds);
}

TEST_F (TestInstrumentDatabaseWrite, SavesIntoRowsThatDoNotExistOrBelongToAnotherSoundAreRefusedAndNewSoundsStillFit)
{
    const auto multiSample = rowOf (factoryUuid (ReservedUuid::multiSample, 0));
    ASSERT_NE (multiSample, 0);
    const auto mine = client->writeToDatabase (performancePath);
    const auto other = client->writeToDatabase (performancePath);
    ASSERT_EQ (mine.result(), RESULT_OK);
    ASSERT_EQ (other.result(), RESULT_OK);
    const auto otherUuid = record (other.database_row_id()).info().uuid();
    ASSERT_EQ (otherUuid.size(), 16u);

    const auto rowsBefore = rows();
    const auto highest = rowsBefore.rbegin()->first;
    const struct
    {
        const char* what;
        std::int64_t rowId;
        std::string uuid;
    } refused[] = {
        { "the largest row id", std::numeric_limits<std::int64_t>::max(), {} },
        { "2^62", std::int64_t (1) << 62, {} },
        { "2^31", std::int64_t (1) << 31, {} },
        { "-5", -5, {} },
        { "the row after the last", highest + 1, {} },
        { "a multisample's row with another row's UUID", multiSample, otherUuid },
        { "an own performance's row with another row's UUID", mine.database_row_id(), otherUuid },
    };
    for (const auto& save : refused)
        EXPECT_EQ (client->writeToDatabase (performancePath, save.rowId, save.uuid).result(), RESULT_WRONG_PARAMETER) << save.what;
    EXPECT_EQ (rows(), rowsBefore);

    // The library takes new sounds as before, under the next row id.
    const auto next = client->writeToDatabase (performancePath);
    EXPECT_EQ (next.result(), RESULT_OK);
    EXPECT_EQ (next.database_row_id(), highest + 1);
    DuplicateSoundRequest duplicate;
    duplicate.add_source_id (mine.database_row_id());
    DuplicateSoundResponse duplicated;
    client->sounds().DuplicateSound (duplicate, &duplicated, InstrumentConnection::deadlineMs);
    EXPECT_EQ (duplicated.result(), RESULT_OK);
    EXPECT_EQ (rows().size(), rowsBefore.size() + 2);
}

TEST_F (TestInstrumentDatabaseWrite, Int64ParametersReadAnInt32AsTheSameRowAndRefuseOtherKinds)
{
    const auto first = rowOf (factoryUuid (ReservedUuid::performance, 0));
    const auto second = rowOf (factoryUuid (ReservedUuid::performance, 1));
    const auto setLists = idsOf (SoundDatabase::DATA_TYPE_SOUND_LIST);
    ASSERT_NE (second, 0);
    ASSERT_EQ (setLists.size(), 1u);
    const auto setList = setLists.front();
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return select() == first; }));

    ASSERT_EQ (client->setValue (selectPath, int32Value (std::int32_t (second))), RESULT_OK);
    EXPECT_EQ (select(), second);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return performanceName() == "Saw Stack"; })) << performanceName();

    const std::string setListSelect = "|sonavex|Set List Select";
    ASSERT_EQ (client->setValue (setListSelect, int32Value (std::int32_t (setList))), RESULT_OK);
    EXPECT_EQ (client->digest (setListSelect).value().int_64_value(), setList);

    // An unsaved edit of the selected performance stays through values of other kinds.
    const std::string tempoPath = performancePath + "|Tempo";
    ASSERT_EQ (client->setValue (tempoPath, int32Value (9100)), RESULT_OK);
    Value floating, text, uuid, none;
    // A whole float is the same number; a fraction names no row.
    floating.set_float_value (float (first) + 0.5f);
    text.set_string_value (std::to_string (first));
    uuid.set_uuid_value (factoryUuid (ReservedUuid::performance, 0));
    const struct
    {
        const char* what;
        Value value;
    } kinds[] = { { "fraction", floating }, { "text", text }, { "UUID", uuid }, { "no value", none } };
    for (const auto& kind : kinds)
    {
        EXPECT_EQ (client->setValue (selectPath, kind.value), RESULT_WRONG_PARAMETER) << kind.what;
        EXPECT_EQ (select(), second) << kind.what;
        EXPECT_EQ (client->setValue (setListSelect, kind.value), RESULT_WRONG_PARAMETER) << kind.what;
        EXPECT_EQ (client->digest (setListSelect).value().int_64_value(), setList) << kind.what;
    }
    // A selection loads 50 ms after it changed; long after, the edit is still there.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    EXPECT_EQ (performanceName(), "Saw Stack");
    EXPECT_EQ (client->digest (tempoPath).value().int_value(), 9100);
}
} // namespace CorvaneServerTest
