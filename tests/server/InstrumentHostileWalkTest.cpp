// Walks the test instrument with hostile clients over 127.0.0.1 while a local writer swaps
// folders and files of the data folder for links to a canary tree beside it: the hostile clients
// write, delete and read in and around the user sample bank's folder and "Internal" (bank
// metadata that names other banks' or other kinds' UUIDs, "..", links, NULs, deep paths, long
// names, sparse files of a TiB), import the data folder, "Internal", swapped folders and links,
// save and import one UUID at once, save write-protected sounds as new ones, name sounds with a
// NUL and install the user sample bank. Beside them a player plays notes and edits parameters.
// It passes when nothing outside the data folder changed or was read into the library or an
// answer, every UUID has one row, every call of the player was answered within 2 s, every other
// call within its deadline, and the program still identifies itself and ends with status 0 at
// SIGTERM. It reports the requests sent and the slowest call of the player.
//
// ZUBI_WALK_SEED and ZUBI_WALK_SECONDS choose another seed and duration (scripts/walk-hostile).

#include "RunningInstrument.h"
#include "SampleBankBuilder.h"
#include "StoredLibraryCheck.h"
#include "StoredSoundFolder.h"
#include "StoredSoundSeeds.h"
#include "WalkTally.h"

#include "Library/SoundTypes.h"
#include "Storage/ObjectDescription.h"
#include "TestInstrument/FactoryContent.h"
#include "Utility/ReservedUuid.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;
using Corvane::ReservedUuid;
using Corvane::TestInstrument::FactoryContent;

/** Far above any answer of a hostile request on a loaded machine, yet far below "never". */
std::int32_t callDeadlineMs() { return 30000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

/** The player's goal for every call. */
constexpr std::chrono::milliseconds playerGoal { 2000 };

/** What only the canary's files hold: an answer or a row with it read outside the data folder. */
const std::string canaryMark = "CANARY-BYTES";
const std::string canaryName = "Outside Canary";

const std::string performancePath = "|Current Performance|Object";
const std::string userFolder = "Internal/Collections/Sample/02-0000";
const Corvane::Uuid userBank = ReservedUuid::forSampleBank (ReservedUuid::user, 0).toUuid();
const Corvane::Uuid factoryBank = ReservedUuid::forSampleBank (FactoryContent::bankOwner, FactoryContent::bankIndex).toUuid();

std::string raw (const Corvane::Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

Corvane::Uuid factory (std::uint8_t kind, std::uint32_t value)
{
    return ReservedUuid (FactoryContent::bankOwner, kind, FactoryContent::bankIndex, value).toUuid();
}

/** Every entry below the folder: a file's size and bytes, a folder, or a link and its target. */
std::map<std::string, std::string> entriesBelow (const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
    {
        const auto name = fs::relative (entry->path(), folder).string();
        if (entry->is_symlink())
            entries[name] = "link to " + fs::read_symlink (entry->path(), error).string();
        else if (entry->is_directory())
            entries[name] = "folder";
        else
            entries[name] = std::to_string (entry->file_size()) + ": " + StoredSoundFolder::readFile (entry->path());
    }
    return entries;
}

/** The hostile traffic's own folders in the data folder, the canary's tree beside it, and the local
    writer who swaps the one for links to the other. */
struct Ground
{
    fs::path data, canary;

    fs::path hostile() const { return data / "External/Hostile"; }

    /** The canary: plain bytes, set lists of its own name, a folder in it. */
    void makeCanary (std::mt19937_64& random) const
    {
        fs::create_directories (canary / "Sub");
        std::ofstream (canary / "secret.bin", std::ios::binary) << canaryMark << " secret";
        std::ofstream (canary / "Sub/only-outside.bin", std::ios::binary) << canaryMark << " deep";
        for (int i = 0; i < files; ++i)
            std::ofstream (canary / soundName (i), std::ios::binary) << StoredSoundFolder::makeSetList (canaryName, newUuid (random), 10);
    }

    /** What the local writer swaps, made again when a client deleted it. */
    void makeInside (std::mt19937_64& random) const
    {
        std::error_code error;
        fs::create_directories (hostile() / "Swap/Sub", error);
        fs::create_directories (hostile() / "Files", error);
        fs::create_directories (hostile() / "Drops", error);
        for (int i = 0; i < files; ++i)
        {
            if (! fs::exists (fs::symlink_status (hostile() / "Swap" / soundName (i))))
                std::ofstream (hostile() / "Swap" / soundName (i), std::ios::binary) << StoredSoundFolder::makeSetList ("Inside", newUuid (random), 10);
            if (! fs::exists (fs::symlink_status (hostile() / "Files" / soundName (i)))
                && ! fs::exists (fs::symlink_status (hostile() / "Files" / ("." + soundName (i) + "-aside"))))
                std::ofstream (hostile() / "Files" / soundName (i), std::ios::binary) << StoredSoundFolder::makeSetList ("Inside", newUuid (random), 10);
        }
        if (! fs::exists (fs::symlink_status (hostile() / "Link")))
            fs::create_directory_symlink (canary, hostile() / "Link", error);
        if (! fs::exists (fs::symlink_status (hostile() / "FileLink")))
            fs::create_symlink (canary / "secret.bin", hostile() / "FileLink", error);
    }

    /** Swaps `swapped` for a link to `target` for a moment and back; nothing when it is missing. */
    static void swapOnce (const fs::path& swapped, const fs::path& target, std::mt19937_64& random)
    {
        const auto aside = swapped.parent_path() / ("." + swapped.filename().string() + "-aside");
        struct stat status {};
        if (::lstat (swapped.c_str(), &status) != 0 || S_ISLNK (status.st_mode) || ::rename (swapped.c_str(), aside.c_str()) != 0)
            return;
        if (::symlink (target.c_str(), swapped.c_str()) == 0)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 400));
            // A client may have deleted the link meanwhile (deleting a link removes the link).
            if (::lstat (swapped.c_str(), &status) == 0 && S_ISLNK (status.st_mode))
                ::unlink (swapped.c_str());
        }
        ::rename (aside.c_str(), swapped.c_str());
    }

    /** The local writer: swaps the folder and each file for links into the canary again and again. */
    std::jthread swapAgainAndAgain (std::uint64_t seed, std::atomic<std::uint64_t>& swaps) const
    {
        return std::jthread ([this, seed, &swaps] (std::stop_token stop) {
            std::mt19937_64 random (seed);
            for (std::uint64_t round = 0; ! stop.stop_requested(); ++round)
            {
                if (round % 64 == 0)
                    makeInside (random);
                if (random() % 2 == 0)
                    swapOnce (hostile() / "Swap", canary, random);
                else
                {
                    const auto i = static_cast<int> (random() % files);
                    swapOnce (hostile() / "Files" / soundName (i), canary / soundName (i), random);
                }
                ++swaps;
                std::this_thread::sleep_for (std::chrono::microseconds (random() % 400));
            }
        });
    }

    static constexpr int files = 4;
    static std::string soundName (int i) { return "sound-" + std::to_string (i) + ".slst"; }
    static Corvane::Uuid newUuid (std::mt19937_64& random)
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    }
};

/** What the hostile clients share: the ground, what they found in the library at the start, the
    UUIDs some of them save under while others import them, and what reached them from outside. */
struct Board
{
    Ground ground;
    std::string factoryMetadata;
    std::string factoryProgram;
    /** Write-protected performances and programs: the row and the object it is loaded into. */
    std::vector<std::pair<std::int64_t, std::string>> writeProtectedRows;
    std::vector<std::string> otherUuids;

    std::mutex mutex;
    /** Sounds written into "Drops" whose UUID saves take at the same time: file name and bytes. */
    std::vector<std::pair<std::string, std::string>> raced;

    std::atomic<std::uint64_t> outsideBytes { 0 }, outsideListed { 0 };
};

/** A hostile client: one request of any of the kinds at random after the other. */
class Hostile : public WalkClient
{
public:
    Hostile (InstrumentConnection& connection, std::uint64_t seed, Tally& counts, Board& shared)
        : WalkClient (connection, seed, counts), board (shared)
    {
        callDeadline = callDeadlineMs();
    }

    void walk (std::stop_token stop)
    {
        try
        {
            walkUntil (stop);
        }
        catch (const std::exception& error)
        {
            throw std::runtime_error (std::string (callName) + " was not answered: " + error.what());
        }
    }

private:
    void walkUntil (const std::stop_token& stop)
    {
        while (! stop.stop_requested())
        {
            const auto dice = below (100);
            if (dice < 16)
                writeFile();
            else if (dice < 24)
                deleteFile();
            else if (dice < 36)
                readFile();
            else if (dice < 44)
                importFolder();
            else if (dice < 54)
                importFile();
            else if (dice < 68)
                race();
            else if (dice < 76)
                saveWriteProtectedAsNew();
            else if (dice < 82)
                nameWithNul();
            else if (dice < 88)
                install();
            else
                writeUserBank();
        }
    }

    /** A path a hostile client names: in and around the user bank's folder and "Internal", through
        links and swapped folders, with "..", NULs, too many names or too long a name. */
    std::string anyPath()
    {
        static const std::vector<std::string> fixed {
            userFolder + "/" + userBank.toString(),
            userFolder + "/" + ReservedUuid (ReservedUuid::user, ReservedUuid::pcmFile, 0, 0).toString(),
            userFolder + "/" + ReservedUuid (ReservedUuid::user, ReservedUuid::pcmFile, 0, 7).toString(),
            userFolder + "/" + factoryBank.toString(),
            userFolder + "/notes.txt",
            userFolder + "/../02-0001/" + userBank.toString(),
            userFolder + "/../../../Database/SoundDatabase.db",
            userFolder,
            "Internal",
            "Internal/Collections",
            "Internal/Database",
            "Internal/Settings/x.defaults",
            Corvane::getReservedUuidFolder ("Internal/Collections", factoryBank) + "/" + factoryBank.toString(),
            "External/Hostile/Link/secret.bin",
            "External/Hostile/Link/new.bin",
            "External/Hostile/Link",
            "External/Hostile/FileLink",
            "External/Hostile/Swap/sound-0.slst",
            "External/Hostile/Swap/new.bin",
            "External/Hostile/Swap/Sub/new.bin",
            "External/Hostile/Swap",
            "External/Hostile/Files/sound-1.slst",
            "External/Hostile/Files",
            "External/Hostile/Drops/sparse.bin",
            "External/Hostile/../../../Canary/secret.bin",
            "../Canary/secret.bin",
            "External/../../Canary/new.bin",
            "",
            ".",
            "/",
        };
        const auto dice = below (10);
        if (dice < 6)
            return fixed[below (fixed.size())];
        if (dice == 6)
            return board.ground.canary.string() + (chance (0.5) ? "/secret.bin" : "/Sub");
        if (dice == 7)
            return std::string ("External/Hostile/a\0b.bin", 24) + (chance (0.5) ? "" : std::string ("/\0", 2));
        if (dice == 8)
        {
            std::string deep = "External/Hostile/Drops";
            for (std::size_t n = 60 + below (20); n > 0; --n)
                deep += "/d";
            return deep;
        }
        return "External/Hostile/Drops/" + std::string (250 + below (20), 'n') + (chance (0.5) ? std::string ("\xC3\xA9", 2) : "");
    }

    void writeFile()
    {
        WriteFileRequest request;
        request.set_file_path (anyPath());
        // Now and then a TiB far in: a sparse file of that size.
        request.set_file_offset_bytes (chance (0.1) ? (std::uint64_t { 1 } << 40) + below (4096) : below (64));
        request.set_buffer (chance (0.3) ? board.factoryMetadata : std::string (1 + below (512), static_cast<char> ('a' + below (26))));
        if (chance (0.1))
            request.set_override_path_safety_checks ("yes");
        WriteFileResponse response;
        client.files().WriteFile (request, &response, deadline ("WriteFile"));
        count (response.result());
    }

    void deleteFile()
    {
        DeleteFileRequest request;
        request.set_file_path (anyPath());
        request.set_recursive (chance (0.5));
        DeleteFileResponse response;
        client.files().DeleteFile (request, &response, deadline ("DeleteFile"));
        count (response.result());
    }

    void readFile()
    {
        const auto path = anyPath();
        const auto dice = below (3);
        if (dice == 0)
        {
            GetFileListRequest request;
            request.set_folder_path (path);
            request.set_recurse_directories (chance (0.5));
            GetFileListResponse response;
            client.files().GetFileList (request, &response, deadline ("GetFileList"));
            count (response.result());
            std::vector<const GetFileListResponse::FileNode*> nodes;
            for (const auto& node : response.file_node())
                nodes.push_back (&node);
            while (! nodes.empty())
            {
                const auto* node = nodes.back();
                nodes.pop_back();
                // No client names such a file; "secret.bin" it may make where a link was.
                board.outsideListed += node->name().find ("only-outside.bin") != std::string::npos ? 1 : 0;
                for (const auto& child : node->child_node())
                    nodes.push_back (&child);
            }
            return;
        }
        if (dice == 1)
        {
            GetFileSizeRequest request;
            request.set_file_path (path);
            GetFileSizeResponse response;
            client.files().GetFileSize (request, &response, deadline ("GetFileSize"));
            count (response.result());
            return;
        }
        ReadFileRequest request;
        request.set_file_path (path);
        request.set_file_offset_bytes (chance (0.1) ? std::uint64_t { 1 } << 40 : 0);
        request.set_read_bytes (chance (0.05) ? std::uint64_t { 1 } << 40 : 1 + below (1 << 16));
        ReadFileResponse response;
        client.files().ReadFile (request, &response, deadline ("ReadFile"));
        count (response.result());
        board.outsideBytes += response.buffer().find (canaryMark) != std::string::npos || response.buffer().find (canaryName) != std::string::npos ? 1 : 0;
    }

    void importFolder()
    {
        static const std::vector<std::string> folders {
            "", ".", "Internal", "Internal/Collections", userFolder, "External", "External/Hostile", "External/Hostile/Swap",
            "External/Hostile/Link", "External/Hostile/Files", "../Canary", "External/Hostile/Swap/Sub",
        };
        ImportFolderRequest request;
        const auto dice = below (folders.size() + 2);
        request.set_path (dice < folders.size() ? folders[dice] : dice == folders.size() ? board.ground.data.string() : board.ground.canary.string());
        request.set_make_unique (chance (0.2));
        ImportFolderResponse response;
        client.sounds().ImportFolder (request, &response, deadline ("ImportFolder"));
        count (response.result());
    }

    void importFile()
    {
        ImportFileRequest request;
        const auto dice = below (6);
        if (dice < 2)
            request.set_path ("External/Hostile/Files/" + Ground::soundName (static_cast<int> (below (Ground::files))));
        else if (dice == 2)
            request.set_path ("External/Hostile/Swap/" + Ground::soundName (static_cast<int> (below (Ground::files))));
        else if (dice == 3)
            request.set_path (chance (0.5) ? "External/Hostile/FileLink" : "External/Hostile/Link/" + Ground::soundName (0));
        else if (dice == 4)
            request.set_path (chance (0.5) ? (board.ground.canary / Ground::soundName (1)).string() : userFolder + "/" + userBank.toString());
        else
            request.set_path (std::string ("External/Hostile/Files/sound-0.slst\0x", 37));
        ImportFileResponse response;
        client.sounds().ImportFile (request, &response, deadline ("ImportFile"));
        count (response.result());
    }

    /** A save under a UUID that other clients import at the same moment, or such an import, or a
        new sound for the race. */
    void race()
    {
        std::pair<std::string, std::string> sound;
        bool isNew = false;
        {
            const std::lock_guard lock (board.mutex);
            isNew = board.raced.empty() || chance (0.2);
            if (isNew)
            {
                const auto bytes = StoredSoundSeeds::copyOf (board.factoryProgram, "Raced " + std::to_string (random() % 100000), random);
                board.raced.emplace_back ("External/Hostile/Drops/raced-" + std::to_string (random() % 16) + ".bin", bytes);
                sound = board.raced.back();
                if (board.raced.size() > 16)
                    board.raced.erase (board.raced.begin());
            }
            else
                sound = board.raced[below (board.raced.size())];
        }
        if (isNew)
        {
            deadline ("WriteFile of a raced UUID");
            count (client.writeFile (sound.first, 0, sound.second));
            return;
        }
        ObjectInfo info;
        if (! Corvane::readObjectInfoFromBuffer (sound.second, info))
            return;
        const auto dice = below (3);
        if (dice == 0)
        {
            deadline ("WriteToDatabase under a raced UUID");
            count (client.writeToDatabase (performancePath, 0, info.uuid()).result());
        }
        else if (dice == 1)
        {
            ImportFileRequest request;
            request.set_path (sound.first);
            ImportFileResponse response;
            client.sounds().ImportFile (request, &response, deadline ("ImportFile of a raced UUID"));
            count (response.result());
        }
        else
        {
            ImportFromBufferRequest request;
            *request.add_buffer() = sound.second;
            ImportFromBufferResponse response;
            client.sounds().ImportFromBuffer (request, &response, deadline ("ImportFromBuffer of a raced UUID"));
            count (response.result());
        }
    }

    void saveWriteProtectedAsNew()
    {
        if (board.writeProtectedRows.empty())
            return;
        const auto& [row, object] = board.writeProtectedRows[below (board.writeProtectedRows.size())];
        deadline ("CopyFromDatabase");
        count (client.copyFromDatabase (object, row));
        deadline ("WriteToDatabase as new");
        const auto saved = client.writeToDatabase (object);
        count (saved.result());
        if (saved.result() == RESULT_OK && chance (0.5))
        {
            // A new row is the saver's: it may save into it again.
            deadline ("WriteToDatabase into the new row");
            count (client.writeToDatabase (object, saved.database_row_id()).result());
        }
    }

    void nameWithNul()
    {
        Value value;
        value.set_string_value (std::string ("Nul\0Name ", 9) + std::to_string (below (1000)));
        deadline ("SetValue Name with a NUL");
        count (client.setValue ("|Current Performance|Name", value));
        deadline ("WriteToDatabase named with a NUL");
        count (client.writeToDatabase (performancePath).result());
        if (chance (0.5))
        {
            auto sound = StoredSoundSeeds::copyOf (board.factoryProgram, std::string ("Nul\0Import", 10), random);
            ImportFromBufferRequest request;
            *request.add_buffer() = sound;
            ImportFromBufferResponse response;
            client.sounds().ImportFromBuffer (request, &response, deadline ("ImportFromBuffer named with a NUL"));
            count (response.result());
        }
    }

    void install()
    {
        CommonProduct::InstallUserSampleBankRequest request;
        const auto dice = below (4);
        request.set_bank_uuid (dice < 2 ? raw (userBank) : dice == 2 ? raw (factoryBank) : std::string (16, '\x02'));
        CommonProduct::InstallUserSampleBankResponse response;
        client.product().InstallUserSampleBank (request, &response, deadline ("InstallUserSampleBank"));
        count (response.result());
    }

    /** The user bank's metadata as a restore writes it, but naming other rows' UUIDs or another
        bank, then an import of that folder or the data folder. */
    void writeUserBank()
    {
        SampleBankTest::BankBuilder builder;
        builder.owner = chance (0.8) ? "User" : "Zubi";
        builder.index = chance (0.8) ? 0 : 1;
        builder.name = "Hostile Bank";
        builder.multiSamples.clear();
        for (std::size_t n = 1 + below (3); n > 0; --n)
        {
            Corvane::Uuid uuid;
            if (! board.otherUuids.empty() && chance (0.7))
                Corvane::uuidFromBinaryString (board.otherUuids[below (board.otherUuids.size())], uuid);
            builder.multiSamples.push_back (SampleBankTest::MultiSample { "Crafted", { SampleBankTest::KeyZone {} }, 0, uuid });
        }
        const auto bytes = builder.metadata();
        deadline ("WriteFile of the user bank");
        count (client.writeFile (userFolder + "/" + userBank.toString(), 0, std::string (bytes.begin(), bytes.end())));
        if (chance (0.5))
        {
            install();
            return;
        }
        ImportFolderRequest request;
        request.set_path (chance (0.5) ? board.ground.data.string() : userFolder);
        ImportFolderResponse response;
        client.sounds().ImportFolder (request, &response, deadline ("ImportFolder of the user bank"));
        count (response.result());
    }

    Board& board;
};

/** The player: holds and releases notes and edits real parameters of the current performance. */
class Player : public WalkClient
{
public:
    Player (InstrumentConnection& connection, std::uint64_t seed, Tally& counts) : WalkClient (connection, seed, counts)
    {
        callDeadline = callDeadlineMs();
    }

    void walk (std::stop_token stop)
    {
        std::vector<std::int32_t> held;
        while (! stop.stop_requested())
        {
            const auto dice = below (100);
            if (dice < 30 && held.size() < 4)
            {
                const auto key = static_cast<std::int32_t> (36 + below (48));
                NoteOnRequest request;
                request.set_channel (1);
                request.set_note (key);
                request.set_velocity (static_cast<std::int32_t> (1 + below (127)));
                NoteOnResponse response;
                client.events().NoteOn (request, &response, deadline ("NoteOn"));
                count (response.result());
                held.push_back (key);
            }
            else if (dice < 60 && ! held.empty())
            {
                const auto at = held.begin() + static_cast<std::ptrdiff_t> (below (held.size()));
                NoteOffRequest request;
                request.set_channel (1);
                request.set_note (*at);
                NoteOffResponse response;
                client.events().NoteOff (request, &response, deadline ("NoteOff"));
                count (response.result());
                held.erase (at);
            }
            else if (dice < 80)
            {
                Value value;
                value.set_int_value (static_cast<std::int32_t> (below (25)) - 12);
                deadline ("SetValue Tune");
                count (client.setValue ("|Current Performance|Tracks|0|Object|Tune", value));
            }
            else
            {
                Value value;
                value.set_string_value ("Played " + std::to_string (below (1000)));
                deadline ("SetValue Name");
                count (client.setValue ("|Current Performance|Name", value));
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (below (20)));
        }
    }
};

/** The test instrument with its factory content. */
class InstrumentHostileWalk : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    void SetUp() override
    {
        ASSERT_FALSE (program().empty()) << "the program was not built beside the tests";
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (program(), dataFolder().string(), port, {});
        ASSERT_NE (instrument, nullptr) << program() << " did not start";
    }

    /** The rows there are, each with its record. */
    std::vector<SoundDatabase::Record> records (InstrumentConnection& client)
    {
        std::vector<SoundDatabase::Record> all;
        GetIdsMatchingDataTypesResponse ids;
        client.sounds().GetIdsMatchingDataTypes ({}, &ids, callDeadlineMs());
        for (int r = 0; r + 1 < ids.row_id_sparse_set_size(); r += 2)
            for (auto id = ids.row_id_sparse_set (r); id < ids.row_id_sparse_set (r + 1); ++id)
            {
                ReadRecordRequest request;
                request.set_row_id (id);
                ReadRecordResponse response;
                client.sounds().ReadRecord (request, &response, callDeadlineMs());
                if (response.result() == RESULT_OK)
                    all.push_back (response.record());
            }
        return all;
    }
};
} // namespace

TEST_F (InstrumentHostileWalk, HostileRequestsReachNothingOutsideAndThePlayerIsAnsweredWithinTwoSeconds)
{
    const auto seed = walkSetting ("ZUBI_WALK_SEED", 132);
    const auto seconds = walkSetting ("ZUBI_WALK_SECONDS", 40);
    std::mt19937_64 random (seed);

    Board board;
    board.ground = { dataFolder(), data.path() / "Canary" };
    board.ground.makeCanary (random);
    board.ground.makeInside (random);
    const auto canaryBefore = entriesBelow (board.ground.canary);
    {
        auto setup = connect ("Setup", callDeadlineMs());
        const auto metadataPath = Corvane::getReservedUuidFolder ("Internal/Collections", factoryBank) + "/" + factoryBank.toString();
        GetFileSizeRequest sizeRequest;
        sizeRequest.set_file_path (metadataPath);
        GetFileSizeResponse size;
        setup->files().GetFileSize (sizeRequest, &size, callDeadlineMs());
        ReadFileRequest read;
        read.set_file_path (metadataPath);
        read.set_read_bytes (size.used_bytes());
        ReadFileResponse metadata;
        setup->files().ReadFile (read, &metadata, callDeadlineMs());
        ASSERT_EQ (metadata.result(), RESULT_OK);
        board.factoryMetadata = metadata.buffer();

        for (const auto& record : records (*setup))
        {
            board.otherUuids.push_back (record.info().uuid());
            if (record.info().write_protected() && record.data_type() == SoundDatabase::DATA_TYPE_PERFORMANCE)
                board.writeProtectedRows.emplace_back (record.id(), performancePath);
            else if (record.info().write_protected() && record.data_type() == SoundDatabase::DATA_TYPE_PROGRAM)
                board.writeProtectedRows.emplace_back (record.id(), "|Current Performance|Tracks|0|Object|Program");
        }
        ASSERT_FALSE (board.writeProtectedRows.empty());
        const auto saved = setup->writeToDatabase (performancePath);
        ASSERT_EQ (saved.result(), RESULT_OK);

        GetRowIdsForUuidsRequest byUuid;
        byUuid.add_uuid (raw (factory (ReservedUuid::program, 0)));
        GetRowIdsForUuidsResponse rows;
        setup->sounds().GetRowIdsForUuids (byUuid, &rows, callDeadlineMs());
        ASSERT_EQ (rows.row_id_size(), 1);
        ExportToBufferRequest exportRequest;
        exportRequest.add_row_id (rows.row_id (0));
        ExportToBufferResponse exported;
        setup->sounds().ExportToBuffer (exportRequest, &exported, callDeadlineMs());
        ASSERT_EQ (exported.buffer_size(), 1);
        board.factoryProgram = exported.buffer (0);
    }

    Tally hostile, played;
    std::atomic<std::uint64_t> swaps { 0 };
    const auto walkBegun = Clock::now();
    {
        auto writer = board.ground.swapAgainAndAgain (seed + 100, swaps);
        std::vector<std::jthread> clients;
        for (std::uint64_t n = 1; n <= 3; ++n)
            clients.push_back (startWalker<Hostile> ("Hostile " + std::to_string (n), connect ("Hostile " + std::to_string (n), callDeadlineMs()),
                                                    seed + n, hostile, board));
        clients.push_back (startWalker<Player> ("Player", connect ("Player", callDeadlineMs()), seed + 10, played));
        const auto end = walkBegun + std::chrono::seconds (seconds);
        for (auto now = Clock::now(); now < end; now = Clock::now())
        {
            std::this_thread::sleep_for (std::min<Clock::duration> (std::chrono::seconds (1), end - now));
            // Read as it comes: a program whose output waits unread drops lines.
            instrument->getOutput();
        }
    }

    bool identifies = false;
    std::vector<SoundDatabase::Record> left;
    try
    {
        auto last = connect ("Last Look", callDeadlineMs());
        identifies = last->identifies();
        left = records (*last);
    }
    catch (const std::exception& error)
    {
        hostile.failed ("last look", error);
    }
    const auto stopping = Clock::now();
    instrument->signal (SIGTERM);
    const auto status = instrument->waitForExit (std::chrono::seconds (60));
    const auto stopMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - stopping).count();
    const auto output = instrument->getOutput();
    instrument.reset();

    std::map<std::string, int> rowsOfUuid;
    int canaryRows = 0;
    for (const auto& record : left)
    {
        ++rowsOfUuid[record.info().uuid()];
        canaryRows += record.info().name() == canaryName ? 1 : 0;
    }
    const auto doubled = std::count_if (rowsOfUuid.begin(), rowsOfUuid.end(), [] (const auto& entry) { return entry.second > 1; });
    const auto canaryAfter = entriesBelow (board.ground.canary);

    std::cout << "hostile walk: seed " << seed << ", " << seconds << " s, " << hostile.calls.load() << " hostile requests (" << hostile.refused.load()
              << " refused) beside " << swaps.load() << " swaps, " << played.calls.load() << " calls of the player, slowest "
              << played.longestWaitMs.load() << " ms (" << played.longestCall << "); " << left.size() << " rows at the end, " << doubled
              << " UUIDs with more than one row, " << canaryRows << " rows and " << board.outsideBytes.load() << " answers with the canary's bytes, "
              << board.outsideListed.load() << " listings of its files; SIGTERM ended the program in " << stopMs << " ms" << std::endl;
    std::cout << "hostile walk: requests of each kind (refused)";
    for (const auto& [call, answers] : hostile.answersByCall)
        std::cout << " " << call << ": " << answers.first << " (" << answers.second << ")";
    std::cout << std::endl;
    std::cout << "hostile walk: longest wait of each hostile request (ms)";
    for (const auto& [call, waited] : hostile.longestByCall)
        std::cout << " " << call << ": " << waited;
    std::cout << std::endl;
    reportSlowCalls (played, "hostile walk (player)", walkBegun, playerGoal);
    RecordProperty ("seed", std::to_string (seed));
    RecordProperty ("requests", std::to_string (hostile.calls.load()));
    RecordProperty ("player_longest_wait_ms", std::to_string (played.longestWaitMs.load()));

    for (const auto& failure : hostile.unanswered)
        ADD_FAILURE() << failure;
    for (const auto& failure : played.unanswered)
        ADD_FAILURE() << failure;
    EXPECT_EQ (status, 0) << output;
    EXPECT_LT (stopMs, 2000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown()) << "SIGTERM took " << stopMs << " ms";
    EXPECT_TRUE (identifies) << output;
    EXPECT_EQ (canaryAfter, canaryBefore) << "the canary's tree changed";
    EXPECT_EQ (canaryRows, 0);
    EXPECT_EQ (board.outsideBytes.load(), 0u);
    EXPECT_EQ (board.outsideListed.load(), 0u);
    EXPECT_EQ (doubled, 0);
    EXPECT_EQ (played.slowerThan (playerGoal), 0u) << "the player's calls waited over " << playerGoal.count() << " ms";
    EXPECT_GT (played.calls.load(), 0u);
    EXPECT_GT (swaps.load(), 100u);
    EXPECT_EQ (StoredLibraryCheck::integrity (dataFolder()), "ok");
    for (const auto* report : { "runtime error:", "AddressSanitizer", "LeakSanitizer", "Lock order broken", "outlived" })
        EXPECT_EQ (output.find (report), std::string::npos) << output;
}
} // namespace CorvaneServerTest
