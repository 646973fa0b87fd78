// What clients and files hand the instrument program's sound library that it must not take as
// given: a file typed as a bank's PCM file under a sound's UUID.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "Database/SoundList.pb.h"
#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectInfo.pb.h"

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

    const auto stranger = newUuid();
    fs::create_directories (dataFolder() / "External");
    struct Case
    {
        const char* what;
        Corvane::Uuid uuid;
    };
    for (const auto& [what, uuid] : { Case { "the UUID of a stored sound", owner }, Case { "a UUID of no row", stranger } })
    {
        SCOPED_TRACE (what);
        const auto pcm = storedFile ("PCM", infoOf ("Intruder", uuid));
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
    ExportToBufferRequest request;
    request.add_row_id (rows[0]);
    ExportToBufferResponse response;
    client->sounds().ExportToBuffer (request, &response, InstrumentConnection::deadlineMs);
    ASSERT_EQ (response.result(), RESULT_OK);
    ObjectInfo exported;
    ASSERT_TRUE (Corvane::readObjectInfoFromBuffer (response.buffer (0), exported));
    EXPECT_EQ (exported.name(), "Owner");
}
} // namespace CorvaneServerTest
