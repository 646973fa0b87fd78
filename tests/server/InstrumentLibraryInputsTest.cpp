// What clients and files hand the instrument program's sound library that it must not take as
// given: a file typed as a bank's PCM file under a sound's UUID or over other PCM data in place,
// edits that would give many rows one key or split a list item, windows past 32 bits, and names
// that are not UTF-8.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "Database/SoundList.pb.h"
#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectInfo.pb.h"
#include "Utility/ReservedUuid.h"
#include "Utility/TextUtilities.h"

#include "rpcz/rpc_error.h"

#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;
using SD::Record;

class InstrumentLibraryInputsTest : public RunningInstrument
{
protected:
    Corvane::Uuid newUuid()
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    }

    /** A stored set list under the UUID whose file says it is of the type. */
    static std::string storedFile (const std::string& typeName, const ObjectInfo& info)
    {
        SoundList list;
        list.set_name (info.name());
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, typeName, 0, &info));
        return bytes;
    }

    /** The exported set list with another type in its file information, under its own UUID or
        the one given. */
    static std::string retyped (const std::string& exported, const std::string& typeName, const Corvane::Uuid* uuid = nullptr)
    {
        SoundList list;
        ObjectInfo info;
        EXPECT_TRUE (Corvane::readMessageFromBuffer (exported, list, "SoundList", 0, &info));
        if (uuid != nullptr)
            info.set_uuid (Corvane::uuidToBinaryString (*uuid));
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, typeName, 0, &info));
        return bytes;
    }

    /** The stored form of the row as ExportToBuffer gives it. */
    std::string exportRow (std::int64_t rowId)
    {
        ExportToBufferRequest request;
        request.add_row_id (rowId);
        ExportToBufferResponse response;
        client->sounds().ExportToBuffer (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        EXPECT_EQ (response.buffer_size(), 1);
        return response.buffer_size() == 1 ? response.buffer (0) : std::string();
    }

    static ObjectInfo infoOf (const std::string& name, const Corvane::Uuid& uuid)
    {
        ObjectInfo info;
        info.set_name (name);
        info.set_uuid (Corvane::uuidToBinaryString (uuid));
        return info;
    }

    /** Imports the buffers in one request; answers the result and the rows of the records. */
    QueryResult importBuffers (const std::vector<std::string>& buffers, std::vector<std::int64_t>* rows = nullptr)
    {
        ImportFromBufferRequest request;
        for (const auto& buffer : buffers)
            *request.add_buffer() = buffer;
        ImportFromBufferResponse response;
        client->sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        if (rows != nullptr)
            for (const auto& record : response.imported_record())
                rows->push_back (record.row_id());
        return response.result();
    }

    Record readRecord (std::int64_t rowId)
    {
        ReadRecordRequest request;
        request.set_row_id (rowId);
        ReadRecordResponse response;
        client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << rowId;
        return response.record();
    }

    /** The stored files of the data folder that no row owns. */
    std::vector<std::string> filesWithoutARow() const
    {
        std::set<std::string> owned;
        for (const auto& [text, bytes] : StoredSoundFolder::readSounds (dataFolder()))
            owned.insert (Corvane::base64ToUuid (text).toString());
        std::vector<std::string> strays;
        for (const auto& entry : fs::recursive_directory_iterator (dataFolder() / "Internal/Database/Data"))
            if (entry.is_regular_file() && owned.count (entry.path().filename().string()) == 0)
                strays.push_back (entry.path().filename().string());
        return strays;
    }

    void SetUp() override
    {
        RunningInstrument::SetUp();
        if (! HasFatalFailure())
            client = connect ("Inputs");
    }

    void TearDown() override
    {
        client.reset();
        RunningInstrument::TearDown();
    }

    std::unique_ptr<InstrumentConnection> client;
    std::mt19937_64 random { 20261230 };
};
} // namespace

TEST_F (InstrumentLibraryInputsTest, AFileTypedAsABanksPcmFileNeitherReplacesASoundNorStaysWithoutARow)
{
    const auto owner = newUuid();
    const auto ownerBytes = StoredSoundFolder::makeSetList ("Owner", owner, 100);
    std::vector<std::int64_t> rows;
    ASSERT_EQ (importBuffers ({ ownerBytes }, &rows), RESULT_OK);
    ASSERT_EQ (rows.size(), 1u);
    const auto ownerFile = StoredSoundFolder::storedFilePath (dataFolder(), owner);
    ASSERT_EQ (StoredSoundFolder::readFile (ownerFile), ownerBytes);

    // The owner's export, its type changed to a bank's PCM file, under its own UUID or a new one.
    const auto exported = exportRow (rows[0]);
    ASSERT_FALSE (exported.empty());
    const auto stranger = newUuid();
    fs::create_directories (dataFolder() / "External");
    struct Case
    {
        const char* what;
        const Corvane::Uuid* uuid;
    };
    for (const auto& [what, uuid] : { Case { "the UUID of a stored sound", nullptr }, Case { "a UUID of no row", &stranger } })
    {
        SCOPED_TRACE (what);
        const auto pcm = retyped (exported, "PCM", uuid);
        EXPECT_EQ (importBuffers ({ pcm }), RESULT_FILE_IO_ERROR);

        const auto path = dataFolder() / "External" / "intruder.bin";
        std::ofstream (path, std::ios::binary | std::ios::trunc) << pcm;
        ImportFileRequest request;
        request.set_path (path.string());
        ImportFileResponse response;
        client->sounds().ImportFile (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR);

        EXPECT_EQ (StoredSoundFolder::readFile (ownerFile), ownerBytes) << "the owner's stored file";
        EXPECT_EQ (filesWithoutARow(), std::vector<std::string>());
    }

    // The owner is whole: it exports as it was stored.
    ObjectInfo info;
    ASSERT_TRUE (Corvane::readObjectInfoFromBuffer (exportRow (rows[0]), info));
    EXPECT_EQ (info.name(), "Owner");
}

TEST_F (InstrumentLibraryInputsTest, APcmBufferOrFileUnderABanksPcmFileUuidGoesIntoTheBanksFolderWithoutARowAndReplacesNoPcmData)
{
    const auto uuid = Corvane::ReservedUuid (2, Corvane::ReservedUuid::pcmFile, 7, 0).toUuid();
    const auto pcm = storedFile ("PCM", infoOf ("Samples", uuid));
    const auto path = dataFolder() / "Internal" / "Collections" / "Sample" / "02-0007" / uuid.toString();

    ASSERT_EQ (importBuffers ({ pcm }), RESULT_OK);
    EXPECT_EQ (StoredSoundFolder::readFile (path), pcm);
    EXPECT_TRUE (StoredSoundFolder::readSounds (dataFolder()).empty()) << "no row";
    EXPECT_EQ (filesWithoutARow(), std::vector<std::string>());

    // The same bytes again find their file in place; other bytes would replace the bank's PCM data.
    EXPECT_EQ (importBuffers ({ pcm }), RESULT_OK);
    EXPECT_EQ (importBuffers ({ storedFile ("PCM", infoOf ("Other samples", uuid)) }), RESULT_FILE_IO_ERROR);
    EXPECT_EQ (StoredSoundFolder::readFile (path), pcm);

    // A file of those bytes is taken as its buffer is.
    fs::create_directories (dataFolder() / "External");
    struct Case
    {
        const char* what;
        std::string bytes;
        QueryResult result;
    };
    for (const auto& c : { Case { "a file of the same bytes", pcm, RESULT_OK },
                           Case { "a file of other bytes", storedFile ("PCM", infoOf ("Other samples", uuid)), RESULT_FILE_IO_ERROR } })
    {
        SCOPED_TRACE (c.what);
        const auto file = dataFolder() / "External" / "samples.bin";
        std::ofstream (file, std::ios::binary | std::ios::trunc) << c.bytes;
        ImportFileRequest request;
        request.set_path (file.string());
        ImportFileResponse response;
        client->sounds().ImportFile (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), c.result);
        EXPECT_EQ (StoredSoundFolder::readFile (path), pcm) << "the bank's PCM data";
        EXPECT_TRUE (StoredSoundFolder::readSounds (dataFolder()).empty()) << "no row";
        EXPECT_EQ (filesWithoutARow(), std::vector<std::string>());
    }
}

TEST_F (InstrumentLibraryInputsTest, EditsThatWouldGiveRowsOneKeyOrSplitAListItemAreRefusedAndChangeNothing)
{
    std::vector<std::int64_t> rows;
    ASSERT_EQ (importBuffers ({ StoredSoundFolder::makeSetList ("One", newUuid(), 10), StoredSoundFolder::makeSetList ("Two", newUuid(), 10) },
                             &rows),
               RESULT_OK);
    ASSERT_EQ (rows.size(), 2u);
    const auto before = std::make_pair (readRecord (rows[0]).SerializeAsString(), readRecord (rows[1]).SerializeAsString());

    Record example;
    example.set_data_type (SD::DATA_TYPE_PROGRAM);
    example.set_id (7);
    example.mutable_info()->set_uuid (Corvane::uuidToBinaryString (newUuid()));
    example.mutable_info()->set_name ("Same");
    Record splitting;
    splitting.mutable_info()->add_genre ("Rock;Pop");
    ObjectInfo retagged = readRecord (rows[0]).info();
    retagged.add_tag ("x;y");

    const auto updateMetadata = [&] (std::set<SD::Column> columns, const Record& record)
    {
        UpdateMetadataRequest request;
        request.add_id_range (rows[0]);
        request.add_id_range (rows[1] + 1);
        for (const auto column : columns)
            request.add_column_to_update (column);
        *request.mutable_example_record() = record;
        UpdateMetadataResponse response;
        client->sounds().UpdateMetadata (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    };
    struct Case
    {
        const char* what;
        std::function<QueryResult()> run;
    };
    const Case cases[] = {
        { "UpdateMetadata of the UUID", [&] { return updateMetadata ({ SD::COLUMN_UUID, SD::COLUMN_NAME }, example); } },
        { "UpdateMetadata of the data type", [&] { return updateMetadata ({ SD::COLUMN_DATA_TYPE }, example); } },
        { "UpdateMetadata of the row id", [&] { return updateMetadata ({ SD::COLUMN_ID }, example); } },
        { "UpdateMetadata of a genre holding \";\"", [&] { return updateMetadata ({ SD::COLUMN_GENRE }, splitting); } },
        { "AddTag of a tag holding \";\"",
          [&]
          {
              AddTagRequest request;
              request.add_id_range (rows[0]);
              request.add_id_range (rows[1] + 1);
              request.add_tag ("Dark;Wide");
              AddTagResponse response;
              client->sounds().AddTag (request, &response, InstrumentConnection::deadlineMs);
              return response.result();
          } },
        { "UpdateObjectInfo with a tag holding \";\"",
          [&]
          {
              UpdateObjectInfoRequest request;
              *request.add_object_info() = retagged;
              UpdateObjectInfoResponse response;
              client->sounds().UpdateObjectInfo (request, &response, InstrumentConnection::deadlineMs);
              return response.result();
          } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.run(), RESULT_WRONG_PARAMETER) << c.what;
        EXPECT_EQ (std::make_pair (readRecord (rows[0]).SerializeAsString(), readRecord (rows[1]).SerializeAsString()), before) << c.what;
    }
    EXPECT_EQ (updateMetadata ({ SD::COLUMN_NAME }, example), RESULT_OK) << "the name alone is any edit's to give";
    EXPECT_EQ (readRecord (rows[1]).info().name(), "Same");

    // An imported sound's list item keeps its place as one item.
    auto info = infoOf ("Listed", newUuid());
    info.add_genre ("Rock;Pop");
    info.add_genre ("Jazz");
    std::vector<std::int64_t> imported;
    ASSERT_EQ (importBuffers ({ storedFile ("SoundList", info) }, &imported), RESULT_OK);
    ASSERT_EQ (imported.size(), 1u);
    const auto genres = readRecord (imported[0]).info().genre();
    EXPECT_EQ (std::vector<std::string> (genres.begin(), genres.end()), (std::vector<std::string> { "RockPop", "Jazz" }));
}

TEST_F (InstrumentLibraryInputsTest, ReadRecordsDecidesItsWindowInSixtyFourBits)
{
    std::vector<std::string> sounds;
    for (const char* name : { "A", "B", "C" })
        sounds.push_back (StoredSoundFolder::makeSetList (name, newUuid(), 10));
    ASSERT_EQ (importBuffers (sounds), RESULT_OK);
    CreateViewRequest create;
    CreateViewResponse created;
    client->sounds().CreateView (create, &created, InstrumentConnection::deadlineMs);
    ASSERT_EQ (created.result(), RESULT_OK);

    constexpr std::int64_t two32 = std::int64_t { 1 } << 32;
    struct Case
    {
        std::int64_t offset, limit;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { 0, 2, { "A", "B" } },
        { two32, 2, {} },              // not row 0
        { two32 + 1, 2, {} },          // not row 1
        { std::int64_t { 1 } << 31, 2, {} },
        { -1, 2, {} },
        { -two32, 2, {} },             // not row 0
        { 1, two32 + 1, { "B", "C" } }, // not a limit of 1
        { 0, two32, { "A", "B", "C" } }, // not a limit of 0
        { 0, -two32 + 2, {} },         // not a limit of 2
        { 0, std::numeric_limits<std::int64_t>::max(), { "A", "B", "C" } },
    };
    for (const auto& c : cases)
    {
        ReadRecordsRequest request;
        request.set_view_id (created.view_id());
        request.set_offset (c.offset);
        request.set_limit (c.limit);
        ReadRecordsResponse response;
        client->sounds().ReadRecords (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        std::vector<std::string> names;
        for (const auto& record : response.record())
            names.push_back (record.info().name());
        EXPECT_EQ (names, c.names) << "offset " << c.offset << ", limit " << c.limit;
    }
}

TEST_F (InstrumentLibraryInputsTest, FileNamesThatAreNotUtf8LeaveInAnswersThatParse)
{
    // A name as another system's disk may hold it: Latin-1 "Piano é".
    const std::string latin1 = "Piano \xE9.slst";
    const auto folder = dataFolder() / "External" / "in";
    fs::create_directories (folder);
    std::ofstream (folder / latin1, std::ios::binary) << StoredSoundFolder::makeSetList ("Piano", newUuid(), 10);
    const auto expected = Corvane::makeValidUtf8 (latin1);
    ASSERT_NE (expected, latin1);

    GetFileListRequest list;
    list.set_folder_path (folder.string());
    GetFileListResponse listed;
    ASSERT_NO_THROW (client->files().GetFileList (list, &listed, InstrumentConnection::deadlineMs)) << "the answer parses";
    EXPECT_EQ (listed.result(), RESULT_OK);
    ASSERT_EQ (listed.file_node_size(), 1);
    EXPECT_EQ (fs::path (listed.file_node (0).name()).filename().string(), expected);

    ImportFolderRequest import;
    import.set_path (folder.string());
    ImportFolderResponse imported;
    ASSERT_NO_THROW (client->sounds().ImportFolder (import, &imported, InstrumentConnection::deadlineMs)) << "the answer parses";
    EXPECT_EQ (imported.result(), RESULT_OK);
    ASSERT_EQ (imported.imported_record_size(), 1);
    ASSERT_EQ (imported.imported_record (0).file_size(), 1);
    EXPECT_TRUE (Corvane::isValidUtf8 (imported.imported_record (0).file (0)));
    EXPECT_EQ (readRecord (imported.imported_record (0).row_id()).info().original_file_path(), expected) << "the row's too";
}

TEST_F (InstrumentLibraryInputsTest, ASoundWhoseNameHoldsANulIsNotTakenAndNoStatementFails)
{
    const std::string name ("Piano\0Hidden", 12);
    const auto folder = dataFolder() / "External" / "nul";
    fs::create_directories (folder);
    std::ofstream (folder / "held.slst", std::ios::binary) << StoredSoundFolder::makeSetList (name, newUuid(), 10);
    std::ofstream (folder / "plain.slst", std::ios::binary) << StoredSoundFolder::makeSetList ("Plain", newUuid(), 10);

    // Asked for unique names too, which looks the names up among the rows.
    for (const bool unique : { false, true })
    {
        ImportFileRequest file;
        file.set_path ((folder / "held.slst").string());
        file.set_make_unique (unique);
        ImportFileResponse fileResponse;
        client->sounds().ImportFile (file, &fileResponse, InstrumentConnection::deadlineMs);
        EXPECT_EQ (fileResponse.result(), RESULT_FILE_IO_ERROR) << unique;
        EXPECT_EQ (fileResponse.imported_record_size(), 0) << unique;

        ImportFolderRequest request;
        request.set_path (folder.string());
        request.set_make_unique (unique);
        ImportFolderResponse response;
        client->sounds().ImportFolder (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << unique;
        EXPECT_EQ (std::vector<std::string> (response.skipped_file().begin(), response.skipped_file().end()),
                   std::vector<std::string> { "held.slst" }) << unique;
        ASSERT_EQ (response.imported_record_size(), 1) << unique;
        EXPECT_EQ (readRecord (response.imported_record (0).row_id()).info().name().substr (0, 5), "Plain") << unique;
    }
    EXPECT_EQ (importBuffers ({ StoredSoundFolder::makeSetList (name, newUuid(), 10) }), RESULT_FILE_IO_ERROR);
}
} // namespace CorvaneServerTest
