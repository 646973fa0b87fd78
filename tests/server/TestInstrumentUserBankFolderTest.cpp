// The user sample bank's folder, the one place in "Internal" that clients write (a restore puts the
// bank back there), with the test instrument's factory content over 127.0.0.1: a client that
// writes another bank's metadata there, or a local writer who leaves a bank there whose
// multisamples carry UUIDs of other rows, other kinds or other banks, changes no row, no bank and
// no write protection, through an import of the data folder, an install or a restart.

#include "RunningInstrument.h"
#include "SampleBankBuilder.h"

#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "TestInstrument/FactoryContent.h"
#include "Utility/ReservedUuid.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using Corvane::ReservedUuid;
using Corvane::TestInstrument::FactoryContent;

std::string raw (const Corvane::Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

Corvane::Uuid fromRaw (const std::string& bytes)
{
    Corvane::Uuid uuid;
    Corvane::uuidFromBinaryString (bytes, uuid);
    return uuid;
}

/** A reserved UUID of the factory content. */
Corvane::Uuid factory (std::uint8_t kind, std::uint32_t value)
{
    return ReservedUuid (FactoryContent::bankOwner, kind, FactoryContent::bankIndex, value).toUuid();
}

Corvane::Uuid newUuid() { return Corvane::SoundLibrary::makeTimeBasedUuid(); }

const Corvane::Uuid userBank = ReservedUuid::forSampleBank (ReservedUuid::user, 0).toUuid();
const std::string userFolder = "Internal/Collections/Sample/02-0000";
const std::string userMetadata = userFolder + "/" + userBank.toString();

class TestInstrumentUserBankFolder : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    // A first start with the factory content, and a sound of the user's.
    void SetUp() override
    {
        ASSERT_FALSE (program().empty()) << "the program was not built beside the tests";
        restart();
        const auto saved = client->writeToDatabase ("|Current Performance|Object");
        ASSERT_EQ (saved.result(), RESULT_OK);
        userSound = record (saved.database_row_id()).info().uuid();
        ASSERT_EQ (userSound.size(), Corvane::Uuid::size);
    }

    void restart()
    {
        client.reset();
        stop();
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (program(), dataFolder().string(), port, {});
        ASSERT_NE (instrument, nullptr) << program() << " did not start";
        client = connect ("Restoring Client");
    }

    SoundDatabase::Record record (std::int64_t rowId)
    {
        ReadRecordRequest request;
        request.set_row_id (rowId);
        ReadRecordResponse response;
        client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        return response.result() == RESULT_OK ? response.record() : SoundDatabase::Record();
    }

    /** Every row and every listed collection but the user bank's own (whose folder the tests
        fill), in their wire forms. */
    std::map<std::string, std::string> library()
    {
        std::map<std::string, std::string> all;
        GetIdsMatchingDataTypesResponse ids;
        client->sounds().GetIdsMatchingDataTypes ({}, &ids, InstrumentConnection::deadlineMs);
        for (int r = 0; r + 1 < ids.row_id_sparse_set_size(); r += 2)
            for (auto id = ids.row_id_sparse_set (r); id < ids.row_id_sparse_set (r + 1); ++id)
                all["row " + std::to_string (id)] = record (id).SerializeAsString();
        GetAllSampleCollectionInfoResponse collections;
        client->sounds().GetAllSampleCollectionInfo ({}, &collections, InstrumentConnection::deadlineMs);
        for (const auto& collection : collections.collection_info())
            if (collection.uuid() != raw (userBank))
                all["collection " + fromRaw (collection.uuid()).toString()] = collection.name() + (collection.preload() ? ", preloaded" : "");
        return all;
    }

    /** The factory bank's metadata, read as a client reads it, its first multisample ("Sine")
        carrying the UUID of the user's sound instead of its own. */
    std::string factoryMetadataNamingTheUserSound()
    {
        const auto bank = ReservedUuid::forSampleBank (FactoryContent::bankOwner, FactoryContent::bankIndex).toUuid();
        const fs::path path = Corvane::getReservedUuidFolder ("Internal/Collections", bank) + "/" + bank.toString();
        GetFileSizeRequest sizeRequest;
        sizeRequest.set_file_path (path.string());
        GetFileSizeResponse size;
        client->files().GetFileSize (sizeRequest, &size, InstrumentConnection::deadlineMs);
        ReadFileRequest request;
        request.set_file_path (path.string());
        request.set_read_bytes (size.used_bytes());
        ReadFileResponse read;
        client->files().ReadFile (request, &read, InstrumentConnection::deadlineMs);
        auto bytes = read.buffer();
        const auto sine = bytes.find (raw (factory (ReservedUuid::multiSample, 0)));
        EXPECT_NE (sine, std::string::npos);
        if (sine != std::string::npos)
            bytes.replace (sine, Corvane::Uuid::size, userSound);
        return bytes;
    }

    /** The user bank with multisamples of these UUIDs. */
    static SampleBankTest::BankBuilder userBankOf (const std::vector<Corvane::Uuid>& uuids)
    {
        SampleBankTest::BankBuilder builder;
        builder.owner = "User";
        builder.index = 0;
        builder.name = "User Bank";
        builder.multiSamples.clear();
        for (const auto& uuid : uuids)
            builder.multiSamples.push_back (SampleBankTest::MultiSample { "Crafted", { SampleBankTest::KeyZone {} }, 0, uuid });
        return builder;
    }

    /** The metadata of `userBankOf`. */
    static std::string userBankMetadata (const std::vector<Corvane::Uuid>& uuids)
    {
        const auto bytes = userBankOf (uuids).metadata();
        return { bytes.begin(), bytes.end() };
    }

    ImportFolderResponse importFolder (const std::string& path)
    {
        ImportFolderRequest request;
        request.set_path (path);
        ImportFolderResponse response;
        client->sounds().ImportFolder (request, &response, InstrumentConnection::deadlineMs);
        return response;
    }

    QueryResult importDataFolder() { return importFolder (dataFolder().string()).result(); }

    QueryResult installUserBank()
    {
        CommonProduct::InstallUserSampleBankRequest request;
        request.set_bank_uuid (raw (userBank));
        CommonProduct::InstallUserSampleBankResponse response;
        client->product().InstallUserSampleBank (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    std::unique_ptr<InstrumentConnection> client;
    std::string userSound;
};
} // namespace

/** The keys whose entries differ between two views of the library, for a short failure message. */
std::string changedKeys (const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::string keys;
    for (const auto& [key, value] : before)
        if (after.count (key) == 0 || after.at (key) != value)
            keys += key + (after.count (key) == 0 ? " (gone); " : " (changed); ");
    for (const auto& [key, value] : after)
        if (before.count (key) == 0)
            keys += key + " (new); ";
    return keys;
}

TEST_F (TestInstrumentUserBankFolder, AClientWritesOnlyTheUserBanksFilesThere)
{
    const auto before = library();
    const auto crafted = factoryMetadataNamingTheUserSound();
    ASSERT_GT (crafted.size(), 64u);

    // Another bank's metadata under the user bank's name: whole, or completed by a later chunk.
    EXPECT_EQ (client->writeFile (userMetadata, 0, crafted), RESULT_FILE_IO_ERROR);
    const auto half = crafted.size() / 2;
    EXPECT_EQ (client->writeFile (userMetadata, 0, crafted.substr (0, half)), RESULT_OK);
    EXPECT_EQ (client->writeFile (userMetadata, half, crafted.substr (half)), RESULT_FILE_IO_ERROR);

    // Names that are no file of the user bank.
    const std::string refusedNames[] = { "restored.bin", ReservedUuid (0, ReservedUuid::pcmFile, FactoryContent::bankIndex, 0).toString(),
                                         ReservedUuid::forSampleBank (0, FactoryContent::bankIndex).toString(),
                                         ReservedUuid (ReservedUuid::user, ReservedUuid::multiSample, 0, 0).toString() };
    for (const auto& name : refusedNames)
        EXPECT_EQ (client->writeFile (userFolder + "/" + name, 0, "a client's bytes"), RESULT_FILE_IO_ERROR) << name;

    EXPECT_EQ (importDataFolder(), RESULT_OK);
    EXPECT_NE (installUserBank(), RESULT_OK);
    EXPECT_EQ (changedKeys (before, library()), "");
    restart();
    EXPECT_EQ (changedKeys (before, library()), "");

    // What a restore writes goes, chunk by chunk: the user bank's own metadata and PCM files.
    const auto metadata = userBankMetadata ({ newUuid() });
    EXPECT_EQ (client->writeFile (userMetadata, 0, metadata.substr (0, 40)), RESULT_OK);
    EXPECT_EQ (client->writeFile (userMetadata, 40, metadata.substr (40)), RESULT_OK);
    const auto pcm = userFolder + "/" + ReservedUuid (ReservedUuid::user, ReservedUuid::pcmFile, 0, 0).toString();
    EXPECT_EQ (client->writeFile (pcm, 0, std::string (131072, 'p')), RESULT_OK);
    EXPECT_EQ (client->writeFile (pcm, 131072, "tail"), RESULT_OK);
}

TEST_F (TestInstrumentUserBankFolder, ABankThereNeverTakesAnotherRowsBanksOrKindsUuid)
{
    const auto before = library();
    const struct
    {
        const char* what;
        std::string metadata;
    } cases[] = {
        { "the factory bank's metadata", factoryMetadataNamingTheUserSound() },
        { "the user's sound's UUID", userBankMetadata ({ fromRaw (userSound) }) },
        { "the factory bank's multisample", userBankMetadata ({ factory (ReservedUuid::multiSample, 1) }) },
        { "a factory performance's UUID", userBankMetadata ({ factory (ReservedUuid::performance, 0) }) },
        { "a PCM file's UUID", userBankMetadata ({ ReservedUuid (ReservedUuid::user, ReservedUuid::pcmFile, 0, 0).toUuid() }) },
        { "one UUID twice", [] { const auto twice = newUuid(); return userBankMetadata ({ twice, twice }); }() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A local writer puts the file there, past every check of a client's write.
        fs::create_directories (dataFolder() / userFolder);
        std::ofstream (dataFolder() / userMetadata, std::ios::binary | std::ios::trunc) << c.metadata;
        EXPECT_EQ (importDataFolder(), RESULT_OK);
        EXPECT_EQ (installUserBank(), RESULT_FILE_CONTENT_ERROR);
        EXPECT_EQ (changedKeys (before, library()), "");
    }
    restart();
    EXPECT_EQ (changedKeys (before, library()), "");

    // The user bank's own multisample still goes in, beside the rest.
    const auto own = newUuid();
    userBankOf ({ own }).write ((dataFolder() / "Internal/Collections").string());
    EXPECT_EQ (installUserBank(), RESULT_OK);
    GetRowIdsForUuidsRequest request;
    request.add_uuid (raw (own));
    GetRowIdsForUuidsResponse response;
    client->sounds().GetRowIdsForUuids (request, &response, InstrumentConnection::deadlineMs);
    ASSERT_EQ (response.row_id_size(), 1);
    EXPECT_EQ (record (response.row_id (0)).data_type(), SoundDatabase::DATA_TYPE_MULTISAMPLE);
    const auto after = library();
    EXPECT_EQ (changedKeys (before, after), "row " + std::to_string (response.row_id (0)) + " (new); ");
}

TEST_F (TestInstrumentUserBankFolder, AnImportOfTheDataFolderNeverEntersInternal)
{
    const auto before = library();
    for (const auto& path : { dataFolder().string(), std::string ("."), std::string ("External/..") })
    {
        const auto imported = importFolder (path);
        EXPECT_EQ (imported.result(), RESULT_OK) << path;
        EXPECT_EQ (imported.num_files_imported() + imported.num_records_imported() + imported.num_records_updated(), 0) << path;
        for (const auto& skipped : imported.skipped_file())
            EXPECT_NE (skipped.rfind ("Internal", 0), 0u) << path << ": " << skipped;
    }
    EXPECT_EQ (changedKeys (before, library()), "");
}
} // namespace CorvaneServerTest
