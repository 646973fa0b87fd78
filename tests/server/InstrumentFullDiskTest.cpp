// The instrument program's data folder on a small disk of its own, filled so that an operation
// runs out of space part-way: the operation answers an error, the library keeps every row and
// every stored file byte for byte (through a restart too), no temporary or unowned file stays,
// and once space is freed the same operation succeeds.

#include "RunningInstrument.h"
#include "SmallDisk.h"
#include "StoredSoundFolder.h"

#include "Database/SqlText.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectInfo.pb.h"
#include "Utility/ReservedUuid.h"
#include "Utility/Uuid.h"


#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;

using Sounds = StoredSoundFolder::Sounds;
/** Files by their path relative to the data folder. */
using Tree = std::map<std::string, std::string>;

constexpr std::uint64_t diskBytes = 48u << 20;
/** A sound's stored size: a dozen of them outgrow the space an operation is left. */
constexpr std::size_t soundBytes = 96 * 1024;
/** The user sample bank's file that the writes at an offset and the whole-file writes replace. */
const std::string userSampleFile = "Internal/Collections/Sample/02-0000/" + Corvane::ReservedUuid (Corvane::ReservedUuid::user, Corvane::ReservedUuid::pcmFile, 0, 0).toString();
constexpr std::size_t userSampleBytes = 200000;
/** A smaller file of the bank, which a write at an offset grows far past its end. */
const std::string smallSampleFile = "Internal/Collections/Sample/02-0000/" + Corvane::ReservedUuid (Corvane::ReservedUuid::user, Corvane::ReservedUuid::pcmFile, 0, 1).toString();

/** What the library holds, read from its folder while the program runs. */
struct LibraryState
{
    /** Every column of every row, in row order. */
    std::vector<std::string> rows;
    /** Stored content by the UUID text of its row; empty for a row without its file. */
    Sounds sounds;
    /** The files of the data folder, the database's own files left out. */
    Tree files;
    /** Temporary files, and stored files that no row owns. */
    std::vector<std::string> strays;
};

/** An operation that outgrows the space it is left. */
enum class Operation
{
    importFolder,          ///< ImportFolder of a dozen sounds, copied into the library, of which one does not fit
    importFile,            ///< ImportFile of one sound larger than the space left
    importBuffers,         ///< one ImportFromBuffer request of a dozen sounds
    restoreImport,         ///< the library's sounds with other content, in groups of 10 as a restore sends them
    deleteAllThenImport,   ///< DeleteAllSoundsForType, then the sounds again in groups of 10 (a restore)
    writeFileAtOffset,     ///< WriteFile at offset 4 of the 200,000-byte user sample file, past its end
    writeSmallFileAtOffset, ///< WriteFile of 200,000 bytes at offset 4 of a 1,000-byte file
    writeWholeFile,        ///< WriteFile at offset 0: the user sample file replaced by a larger one
    updateManyRows,        ///< UpdateMetadata of the author of 40 rows, most of them small
    renameOne,             ///< UpdateMetadata of the name of one row
    addTag,                ///< AddTag to every row
};

struct FullDiskCase
{
    const char* name;
    Operation operation;
    /** The bytes left free before the operation. */
    std::uint64_t leftFree;
};

class InstrumentFullDiskTest : public RunningInstrument, public testing::WithParamInterface<FullDiskCase>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (program().empty()) << "the program was not built beside the tests";
        ranElsewhere = ! CorvaneTest::SmallDisk::runsHere();
        if (ranElsewhere || testing::Test::IsSkipped() || testing::Test::HasFailure())
            return;
        disk = std::make_unique<CorvaneTest::SmallDisk> (dataFolder(), diskBytes);
        ASSERT_TRUE (disk->isMounted());
        start();
    }

    void TearDown() override
    {
        stop();
        disk.reset();
    }

    /** A set list of about `soundBytes` under the UUID, marked with the name. */
    static std::string makeSound (const std::string& name, const Corvane::Uuid& uuid, std::size_t bytes = soundBytes)
    {
        return StoredSoundFolder::makeSetList (name, uuid, bytes);
    }

    Corvane::Uuid newUuid()
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    }

    /** `count` new sounds named "<prefix> n", in the order of the vector. */
    std::vector<std::pair<std::string, std::string>> makeSounds (const std::string& prefix, int count)
    {
        std::vector<std::pair<std::string, std::string>> sounds;
        for (int n = 0; n < count; ++n)
        {
            const auto uuid = newUuid();
            sounds.emplace_back (Corvane::uuidToBase64 (uuid), makeSound (prefix + " " + std::to_string (n), uuid));
        }
        return sounds;
    }

    /** Imports the sounds in requests of `group`, in order, up to the first that fails. */
    static QueryResult importInGroups (InstrumentConnection& client, const std::vector<std::pair<std::string, std::string>>& sounds,
                                       std::size_t group)
    {
        for (std::size_t start = 0; start < sounds.size(); start += group)
        {
            ImportFromBufferRequest request;
            for (auto i = start; i < std::min (sounds.size(), start + group); ++i)
                *request.add_buffer() = sounds[i].second;
            ImportFromBufferResponse response;
            client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
            if (response.result() != RESULT_OK)
                return response.result();
        }
        return RESULT_OK;
    }

    static QueryResult writeFile (InstrumentConnection& client, const fs::path& path, std::uint64_t offset, const std::string& bytes)
    {
        WriteFileRequest request;
        request.set_file_path (path.string());
        request.set_file_offset_bytes (offset);
        request.set_buffer (bytes);
        WriteFileResponse response;
        client.files().WriteFile (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    /** The library every case starts from: a few sounds and the user sample file. */
    void storeLibrary()
    {
        stored = makeSounds ("Stored", 6);
        ASSERT_EQ (importInGroups (*connect ("Setup"), stored, 10), RESULT_OK);
        std::string sample (userSampleBytes, '\0');
        for (std::size_t i = 0; i < sample.size(); ++i)
            sample[i] = static_cast<char> (i * 7 + i / 251);
        ASSERT_EQ (writeFile (*connect ("Setup"), dataFolder() / userSampleFile, 0, sample), RESULT_OK);
        ASSERT_EQ (writeFile (*connect ("Setup"), dataFolder() / smallSampleFile, 0, sample.substr (0, 1000)), RESULT_OK);
    }

    /** Lays out what the operation needs before the disk is filled. */
    void prepare (Operation operation)
    {
        switch (operation)
        {
            case Operation::importFolder:
            {
                // Only the large one does not fit: a copy that fails gives its space back.
                incoming = makeSounds ("Folder", 11);
                const auto uuid = newUuid();
                incoming.emplace_back (Corvane::uuidToBase64 (uuid), makeSound ("Folder large", uuid, 2u << 20));
                for (std::size_t i = 0; i < incoming.size(); ++i)
                {
                    const auto path = dataFolder() / "External/in" / (std::to_string (i) + ".slst");
                    fs::create_directories (path.parent_path());
                    std::ofstream (path, std::ios::binary) << incoming[i].second;
                }
                break;
            }
            case Operation::importFile:
            {
                const auto uuid = newUuid();
                incoming = { { Corvane::uuidToBase64 (uuid), makeSound ("Large", uuid, 1u << 20) } };
                fs::create_directories (dataFolder() / "External");
                std::ofstream (dataFolder() / "External/large.slst", std::ios::binary) << incoming.front().second;
                break;
            }
            case Operation::importBuffers:
                incoming = makeSounds ("Buffer", 12);
                break;
            case Operation::restoreImport:
            case Operation::deleteAllThenImport:
                // The stored sounds with older content, and more of them: a restore's groups.
                for (const auto& [text, bytes] : stored)
                    incoming.emplace_back (text, makeSound ("Restored", Corvane::base64ToUuid (text)));
                for (auto& sound : makeSounds ("Restored new", 14))
                    incoming.push_back (std::move (sound));
                break;
            case Operation::writeFileAtOffset:
            case Operation::writeWholeFile:
                written = std::string (2 * userSampleBytes, 'w');
                break;
            case Operation::writeSmallFileAtOffset:
                written = std::string (userSampleBytes, 'w');
                break;
            case Operation::updateManyRows:
            {
                // Small ones, of which some fit where the others do not.
                std::vector<std::pair<std::string, std::string>> small;
                for (int n = 0; n < 34; ++n)
                {
                    const auto uuid = newUuid();
                    small.emplace_back (Corvane::uuidToBase64 (uuid), makeSound ("Small " + std::to_string (n), uuid, 2048));
                }
                ASSERT_EQ (importInGroups (*connect ("Setup"), small, 10), RESULT_OK);
                break;
            }
            case Operation::renameOne:
            case Operation::addTag:
                break;
        }
    }

    /** Whether the operation is an edit of the rows' information. */
    static bool isEdit (Operation operation)
    {
        return operation == Operation::updateManyRows || operation == Operation::renameOne || operation == Operation::addTag;
    }

    /** Whether a row's information (its stored file's) holds the edit. */
    static bool holdsEdit (Operation operation, const ZubiProtocolMessage::ObjectInfo& info)
    {
        switch (operation)
        {
            case Operation::updateManyRows: return info.author() == "Edited";
            case Operation::renameOne:      return info.name() == "Renamed";
            case Operation::addTag:         return std::find (info.tag().begin(), info.tag().end(), "Added") != info.tag().end();
            default:                        return false;
        }
    }

    QueryResult run (Operation operation)
    {
        auto client = connect ("Operation");
        switch (operation)
        {
            case Operation::importFolder:
            {
                ImportFolderRequest request;
                request.set_path ((dataFolder() / "External/in").string());
                ImportFolderResponse response;
                client->sounds().ImportFolder (request, &response, InstrumentConnection::deadlineMs);
                return response.result();
            }
            case Operation::importFile:
            {
                ImportFileRequest request;
                request.set_path ((dataFolder() / "External/large.slst").string());
                ImportFileResponse response;
                client->sounds().ImportFile (request, &response, InstrumentConnection::deadlineMs);
                return response.result();
            }
            case Operation::importBuffers:
                return importInGroups (*client, incoming, incoming.size());
            case Operation::restoreImport:
                return importInGroups (*client, incoming, 10);
            case Operation::deleteAllThenImport:
            {
                DeleteAllSoundsForTypeRequest request;
                request.add_data_type (SD::DATA_TYPE_SOUND_LIST);
                DeleteAllSoundsForTypeResponse response;
                client->sounds().DeleteAllSoundsForType (request, &response, InstrumentConnection::deadlineMs);
                if (response.result() != RESULT_OK)
                    return response.result();
                return importInGroups (*client, incoming, 10);
            }
            case Operation::writeFileAtOffset:
                return writeFile (*client, dataFolder() / userSampleFile, 4, written);
            case Operation::writeWholeFile:
                return writeFile (*client, dataFolder() / userSampleFile, 0, written);
            case Operation::writeSmallFileAtOffset:
                return writeFile (*client, dataFolder() / smallSampleFile, 4, written);
            case Operation::updateManyRows:
            case Operation::renameOne:
            {
                UpdateMetadataRequest request;
                request.add_id_range (1);
                request.add_id_range (operation == Operation::renameOne ? 2 : std::int64_t { 1 } << 40);
                request.add_column_to_update (operation == Operation::renameOne ? SD::COLUMN_NAME : SD::COLUMN_AUTHOR);
                request.mutable_example_record()->mutable_info()->set_name ("Renamed");
                request.mutable_example_record()->mutable_info()->set_author ("Edited");
                UpdateMetadataResponse response;
                client->sounds().UpdateMetadata (request, &response, InstrumentConnection::deadlineMs);
                return response.result();
            }
            case Operation::addTag:
            {
                AddTagRequest request;
                request.add_id_range (1);
                request.add_id_range (std::int64_t { 1 } << 40);
                request.add_tag ("Added");
                AddTagResponse response;
                client->sounds().AddTag (request, &response, InstrumentConnection::deadlineMs);
                return response.result();
            }
        }
        return RESULT_GENERIC_FAILURE;
    }

    /** What a successful operation leaves in the library's rows. */
    Sounds soundsAfter (Operation operation, const Sounds& before) const
    {
        auto after = before;
        if (operation == Operation::deleteAllThenImport)
            after.clear();
        for (const auto& [text, bytes] : incoming)
            after[text] = bytes;
        return after;
    }

    /** Reads the data folder of the running program. */
    LibraryState inspect() const
    {
        LibraryState found;
        found.rows = StoredSoundFolder::readRows (dataFolder());

        found.sounds = StoredSoundFolder::readSounds (dataFolder());
        std::set<std::string> owned;
        for (const auto& [text, bytes] : found.sounds)
            owned.insert (Corvane::base64ToUuid (text).toString());
        for (const auto& entry : fs::recursive_directory_iterator (dataFolder()))
        {
            if (! entry.is_regular_file() || entry.path() == dataFolder() / ".filler")
                continue;
            const auto relative = fs::relative (entry.path(), dataFolder()).string();
            const auto name = entry.path().filename().string();
            // The program's settings and their backups are not the library's.
            if (name.rfind ("corvane.db", 0) == 0 || name.find (".preferences") != std::string::npos)
                continue;
            const bool stored = entry.path().parent_path().parent_path().filename() == "Data";
            if (name.find (".tmp") != std::string::npos || (stored && owned.count (name) == 0))
                found.strays.push_back (relative);
            found.files[relative] = StoredSoundFolder::readFile (entry.path());
        }
        return found;
    }

    /** The files that differ between two trees, by name. */
    static std::string differences (const Tree& found, const Tree& expected)
    {
        std::string text;
        for (const auto& [path, bytes] : found)
            if (const auto other = expected.find (path); other == expected.end())
                text += " added " + path;
            else if (other->second != bytes)
                text += " changed " + path + " (" + std::to_string (other->second.size()) + " -> " + std::to_string (bytes.size()) + " bytes)";
        for (const auto& [path, bytes] : expected)
            if (found.count (path) == 0)
                text += " removed " + path;
        return text;
    }

    std::unique_ptr<CorvaneTest::SmallDisk> disk;
    bool ranElsewhere = false;
    std::mt19937_64 random { 20261218 };
    std::vector<std::pair<std::string, std::string>> stored, incoming;
    std::string written;
};

const FullDiskCase fullDiskCases[] = {
    { "ImportFolder", Operation::importFolder, 1600 * 1024 },
    { "ImportFile", Operation::importFile, 400 * 1024 },
    { "ImportFromBuffer", Operation::importBuffers, 400 * 1024 },
    { "RestoreSizedImport", Operation::restoreImport, 400 * 1024 },
    { "DeleteAllSoundsForTypeThenImport", Operation::deleteAllThenImport, 400 * 1024 },
    { "WriteFileAtAnOffset", Operation::writeFileAtOffset, 100 * 1024 },
    { "WriteFileWhole", Operation::writeWholeFile, 100 * 1024 },
    { "WriteFileAtAnOffsetOfASmallFile", Operation::writeSmallFileAtOffset, 100 * 1024 },
    { "UpdateMetadataOfManyRows", Operation::updateManyRows, 0 },
    { "UpdateMetadataOfManyRowsWithRoomForSome", Operation::updateManyRows, 64 * 1024 },
    { "UpdateMetadataOfAName", Operation::renameOne, 0 },
    { "AddTag", Operation::addTag, 0 },
};
} // namespace

TEST_P (InstrumentFullDiskTest, AnOperationThatRunsOutOfSpaceLeavesTheLibraryAsItWas)
{
    if (ranElsewhere)
        return;
    const auto& param = GetParam();
    ASSERT_NO_FATAL_FAILURE (storeLibrary());
    ASSERT_NO_FATAL_FAILURE (prepare (param.operation));
    const auto before = inspect();
    ASSERT_EQ (before.strays, std::vector<std::string>());
    ASSERT_EQ (before.sounds.size(), param.operation == Operation::updateManyRows ? 40u : stored.size());

    disk->fillLeaving (param.leftFree);
    EXPECT_NE (run (param.operation), RESULT_OK) << "an operation that did not fit";

    // The library as it was, or, where the operation's requests commit one by one, with what
    // went before the failing request or buffer whole.
    const auto check = [&] (const std::string& when)
    {
        SCOPED_TRACE (when);
        const auto found = inspect();
        EXPECT_EQ (found.strays, std::vector<std::string>()) << "temporary files, or stored files without their row";
        const bool committedPart = param.operation == Operation::importBuffers || param.operation == Operation::restoreImport
                                || param.operation == Operation::deleteAllThenImport;
        if (! committedPart)
        {
            EXPECT_TRUE (found.rows == before.rows) << "the rows changed: " << found.rows.size() << " where " << before.rows.size() << " were";
            EXPECT_EQ (differences (found.files, before.files), "");
            return;
        }
        // Each sound is as before, or gone (a restore deleted it), or whole with its new content,
        // and the new contents came in the order they were sent.
        std::size_t taken = 0;
        for (std::size_t i = 0; i < incoming.size(); ++i)
        {
            const auto& [text, bytes] = incoming[i];
            const auto now = found.sounds.find (text);
            const auto old = before.sounds.find (text);
            if (now != found.sounds.end() && now->second == bytes)
            {
                EXPECT_EQ (taken, i) << "a sound after one that failed is stored";
                ++taken;
            }
            else if (now != found.sounds.end())
                EXPECT_TRUE (old != before.sounds.end() && now->second == old->second) << "the stored file of " << text << " is not whole";
            else
                EXPECT_TRUE (param.operation == Operation::deleteAllThenImport || old == before.sounds.end()) << text << " is gone";
        }
        EXPECT_LT (taken, incoming.size());
        for (const auto& [text, bytes] : found.sounds)
            EXPECT_TRUE (before.sounds.count (text) != 0 || std::any_of (incoming.begin(), incoming.end(), [&] (const auto& s) { return s.first == text; }));
        std::cout << "[          ] " << param.name << ": " << taken << " of " << incoming.size() << " sounds stored, " << found.sounds.size()
                  << " rows\n";
    };
    check ("after the failed operation");

    // A start finds nothing to finish and removes nothing a row owns. (The space is freed first,
    // for the operation to succeed after it; a start on the full disk is InstrumentShortDiskTest's.)
    stop();
    disk->freeSpace();
    ASSERT_NO_FATAL_FAILURE (start());
    check ("after a restart");

    EXPECT_EQ (run (param.operation), RESULT_OK) << "the same operation once space is free";
    const auto after = inspect();
    EXPECT_EQ (after.strays, std::vector<std::string>());
    if (param.operation == Operation::writeFileAtOffset || param.operation == Operation::writeWholeFile
        || param.operation == Operation::writeSmallFileAtOffset)
    {
        const auto& file = param.operation == Operation::writeSmallFileAtOffset ? smallSampleFile : userSampleFile;
        const auto expected = param.operation == Operation::writeWholeFile ? written : before.files.at (file).substr (0, 4) + written;
        EXPECT_TRUE (after.files.at (file) == expected) << "the written file";
    }
    else if (isEdit (param.operation))
    {
        // Every row's stored file took the edit (the first row alone for a rename).
        std::size_t edited = 0;
        for (const auto& [text, bytes] : after.sounds)
        {
            ZubiProtocolMessage::ObjectInfo info;
            EXPECT_TRUE (Corvane::readObjectInfoFromBuffer (bytes, info)) << text;
            edited += holdsEdit (param.operation, info) ? 1 : 0;
        }
        EXPECT_EQ (edited, param.operation == Operation::renameOne ? 1u : before.sounds.size());
    }
    else
    {
        auto expected = soundsAfter (param.operation, before.sounds);
        EXPECT_EQ (after.sounds.size(), expected.size());
        for (const auto& [text, bytes] : expected)
            EXPECT_TRUE (after.sounds.count (text) != 0 && after.sounds.at (text) == bytes) << text;
    }
}

INSTANTIATE_TEST_SUITE_P (Operations, InstrumentFullDiskTest, testing::ValuesIn (fullDiskCases),
                          [] (const testing::TestParamInfo<FullDiskCase>& info) { return std::string (info.param.name); });
} // namespace CorvaneServerTest
