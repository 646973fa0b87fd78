// The test instrument over 127.0.0.1: a multisample set and a step sequencer are saved to the
// library under their current type version, and files of theirs that an earlier build saved under
// version 0 still load, take a new name and are written current when saved again; an effect
// stored before effects named their algorithm by identifier loads as its algorithm and is
// written in the current form.

#include "RunningInstrument.h"
#include "WaitFor.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/StorageFileHeader.h"
#include "Storage/MessageFile.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Database/SoundDatabase.pb.h"
#include "Storage/FileInfo.pb.h"
#include "Storage/ObjectInfo.pb.h"
#include "SubRate/Components/Modulator/StepSequencer/StepSequencer.pb.h"
#include "SubRate/Fx/Effect.pb.h"
#include "Voice/LegacyTypeResolution.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
namespace fs = std::filesystem;

const std::string patchVoice = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice";

struct StoredKind
{
    const char* typeName;
    std::string path;
};

class StoredTypeVersionTest : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    static Value text (const std::string& s)
    {
        Value value;
        value.set_string_value (s);
        return value;
    }

    void rename (const std::string& path, const std::string& name)
    {
        ASSERT_EQ (client->setValue (path + "|Name", text (name)), RESULT_OK) << path;
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (path + "|Name").value().string_value() == name; })) << path;
    }

    std::int64_t save (const std::string& path, std::int64_t rowId)
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        request.set_database_row_id (rowId);
        WriteToDatabaseResponse response;
        client->objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << path;
        return response.database_row_id();
    }

    /** The regular files below the data folder. */
    std::set<fs::path> files() const
    {
        std::set<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator (dataFolder()))
            if (entry.is_regular_file())
                found.insert (entry.path());
        return found;
    }

    /** The content file a save added to the library: the one file of its type that was not there before. */
    static fs::path addedFile (const std::set<fs::path>& before, const std::set<fs::path>& after, const std::string& typeName)
    {
        fs::path added;
        for (const auto& path : after)
            if (before.count (path) == 0 && firstPayload (path).first == typeName)
                added = path;
        return added;
    }

    static std::string bytesOf (const fs::path& path)
    {
        std::ifstream input (path, std::ios::binary);
        return { std::istreambuf_iterator<char> (input), {} };
    }

    /** Payload 0 of a stored file: its type name and version. */
    static std::pair<std::string, std::int32_t> firstPayload (const fs::path& path)
    {
        const auto bytes = bytesOf (path);
        Corvane::CodedStreamInput input;
        input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size()));
        FileInfo info;
        if (! Corvane::readFileHeader (info, input) || info.payload_info_size() == 0)
            return { "", -1 };
        return { info.payload_info (0).type(), info.payload_info (0).version() };
    }

    /** Stamps the stored file with version 0, as builds before the version was kept wrote it. */
    template <typename Message>
    static void stampAsVersionZero (const fs::path& path)
    {
        Message message;
        ObjectInfo info;
        const std::string type = Message::descriptor()->name();
        ASSERT_TRUE (Corvane::readMessageFromFile (path.string(), message, type, Message::CURRENT_VERSION, &info)) << path;
        ASSERT_TRUE (Corvane::writeMessageToFile (path.string(), message, type, 0, &info, false)) << path;
        ASSERT_EQ (firstPayload (path).second, 0);
    }

    /** The name inside a stored file's message of the current version; empty when it does not read. */
    template <typename Message>
    static std::string nameIn (const fs::path& path)
    {
        Message message;
        const std::string type = Message::descriptor()->name();
        return Corvane::readMessageFromFile (path.string(), message, type, Message::CURRENT_VERSION, nullptr) ? message.name() : std::string();
    }

    std::unique_ptr<InstrumentConnection> client;
};
} // namespace

TEST_F (StoredTypeVersionTest, SetsAndStepSequencersAreSavedCurrentAndTheirVersionZeroFilesStillLoadRenameAndSaveCurrent)
{
    client = connect ("Type Version Test");
    Value stepSequencer;
    stepSequencer.set_int_value (7);
    ASSERT_EQ (client->setValue (patchVoice + "|Modulators|0|Type", stepSequencer), RESULT_OK);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (patchVoice + "|Modulators|0|Type").value().int_value() == 7; }));

    const StoredKind kinds[] = {
        { "MultiSampleSet", patchVoice + "|Oscillator|MultiSample Set" },
        { "StepSequencer", patchVoice + "|Modulators|0|Object" },
    };

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.typeName);
        const auto digest = client->digest (kind.path);
        ASSERT_EQ (digest.result(), RESULT_OK);
        EXPECT_EQ (digest.storage_type_name(), kind.typeName);
        EXPECT_EQ (digest.storage_version(), 1);

        rename (kind.path, "Saved");
        const auto before = files();
        const auto rowId = save (kind.path, 0);
        ASSERT_GT (rowId, 0);
        const auto file = addedFile (before, files(), kind.typeName);
        ASSERT_FALSE (file.empty());
        EXPECT_EQ (firstPayload (file), std::make_pair (std::string (kind.typeName), 1));
        const auto storedForm = client->writeToBuffer (kind.path);

        // A file an earlier build saved: the same form under version 0.
        if (std::string (kind.typeName) == "MultiSampleSet")
            stampAsVersionZero<MultiSampleSet> (file);
        else
            stampAsVersionZero<StepSequencer> (file);

        rename (kind.path, "Edited");
        CopyFromDatabaseRequest copy;
        *copy.mutable_object_path() = InstrumentConnection::pathTo (kind.path);
        copy.set_database_row_id (rowId);
        CopyFromDatabaseResponse copied;
        client->objects().CopyFromDatabase (copy, &copied, InstrumentConnection::deadlineMs);
        EXPECT_EQ (copied.result(), RESULT_OK) << "a version 0 file loads";
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (kind.path + "|Name").value().string_value() == "Saved"; }));
        EXPECT_EQ (client->writeToBuffer (kind.path), storedForm);

        // The library's rename reaches the message inside a version 0 file and writes it current.
        UpdateMetadataRequest update;
        update.add_id_range (rowId);
        update.add_id_range (rowId + 1);
        update.add_column_to_update (SoundDatabase::COLUMN_NAME);
        update.mutable_example_record()->mutable_info()->set_name ("Renamed");
        UpdateMetadataResponse updated;
        client->sounds().UpdateMetadata (update, &updated, InstrumentConnection::deadlineMs);
        ASSERT_EQ (updated.result(), RESULT_OK);
        EXPECT_EQ (firstPayload (file).second, 1) << "renamed";
        const auto storedName = std::string (kind.typeName) == "MultiSampleSet" ? nameIn<MultiSampleSet> (file) : nameIn<StepSequencer> (file);
        EXPECT_EQ (storedName, "Renamed") << "the stored message took the new name";

        // Saved again over its row, a version 0 file becomes current.
        if (std::string (kind.typeName) == "MultiSampleSet")
            stampAsVersionZero<MultiSampleSet> (file);
        else
            stampAsVersionZero<StepSequencer> (file);
        EXPECT_EQ (save (kind.path, rowId), rowId);
        EXPECT_EQ (firstPayload (file), std::make_pair (std::string (kind.typeName), 1));
    }
}

TEST_F (StoredTypeVersionTest, AnEffectStoredWithoutItsAlgorithmsIdentifierLoadsAsThatAlgorithmAndIsWrittenCurrent)
{
    client = connect ("Older Effect Test");
    const std::string slot = "|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|0";
    if (client->digest (slot + "|Type").value().int_value() == 0)
    {
        Value first;
        first.set_int_value (1);
        ASSERT_EQ (client->setValue (slot + "|Type", first), RESULT_OK);
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (slot + "|Type").value().int_value() == 1; }));
    }
    const auto stored = client->writeToBuffer (slot);
    Effect current;
    ASSERT_TRUE (current.ParseFromString (stored));
    ASSERT_EQ (current.type_uuid().size(), 16u);
    ASSERT_FALSE (current.data().empty()) << "an algorithm with data of its own";
    const auto algorithm = Corvane::Uuid::fromBytes (current.type_uuid().data(), current.type_uuid().size());

    // The older form: no identifier, and the algorithm's data in the field whose number names it.
    const auto varint = [] (std::uint64_t value)
    {
        std::string bytes;
        do
        {
            const auto low = static_cast<char> (value & 0x7f);
            value >>= 7;
            bytes += static_cast<char> (value != 0 ? (low | 0x80) : low);
        } while (value != 0);
        return bytes;
    };
    std::string older;
    for (std::uint32_t field = 5; field < 100 && older.empty(); ++field)
    {
        Effect plain = current;
        plain.clear_type_uuid();
        plain.clear_data();
        auto bytes = plain.SerializeAsString() + varint ((field << 3) | 2) + varint (current.data().size()) + current.data();
        Effect candidate;
        if (candidate.ParseFromString (bytes) && Corvane::effectTypeUuidFromMessage (candidate) == algorithm)
            older = bytes;
    }
    ASSERT_FALSE (older.empty()) << "the algorithm has an older field";

    ASSERT_EQ (client->readFromBuffer (slot, older, true), RESULT_OK);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return client->writeToBuffer (slot) == stored; }))
        << "read as its algorithm with its data and written with its identifier";
}
} // namespace CorvaneServerTest
