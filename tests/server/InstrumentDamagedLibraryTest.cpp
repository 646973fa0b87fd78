// The instrument program started on data folders damaged as a power cut or a failing disk leaves
// them, over 127.0.0.1: every start gets ready, no whole stored sound is removed, the library holds
// every sound whose file is whole, and the start says in one line what it dropped, set aside or
// took back, and what it could not do and why. Rows that an earlier version left sharing a UUID
// keep their sounds under UUIDs of their own.

#include "FreePort.h"
#include "LegacyTransferClient.h"
#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "API/Message/SoundLibraryMessages.pb.h"
#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Utility/Uuid.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <sqlite3.h>
#include <sys/mount.h>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Sounds = StoredSoundFolder::Sounds;

/** Writes bytes over a file's content from an offset on (the file keeps its size). */
void overwrite (const fs::path& path, std::uintmax_t offset, std::size_t count, char byte = '\x5a')
{
    std::fstream file (path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp (std::streamoff (offset));
    const std::string garbage (count, byte);
    file.write (garbage.data(), std::streamsize (garbage.size()));
}

/** A folder that may not be written while this lives: mounted read-only over itself where this
    process may mount (root, whom permissions do not stop), its write permission taken elsewhere. */
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (fs::path path) : folder (std::move (path))
    {
        mounted = ::mount (folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted && ::mount (nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        {
            ::umount2 (folder.c_str(), MNT_DETACH);
            mounted = false;
        }
        if (! mounted)
            fs::permissions (folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    }
    ~ReadOnlyFolder()
    {
        if (mounted)
            ::umount2 (folder.c_str(), MNT_DETACH);
        else
            fs::permissions (folder, fs::perms::owner_write, fs::perm_options::add);
    }
    ReadOnlyFolder (const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator= (const ReadOnlyFolder&) = delete;

private:
    fs::path folder;
    bool mounted = false;
};

class InstrumentDamagedLibraryTest;

/** How a case damages the folder, and what the start must then say (each text on one line). */
struct Case
{
    const char* name;
    bool stopInOrder; ///< the log checkpointed into the database first
    std::function<void (InstrumentDamagedLibraryTest&, const Sounds&)> damage;
    std::vector<std::string> said;
    int soundsWithoutWholeFile = 0;
    /** Texts the start must not say: what it did not do. */
    std::vector<std::string> notSaid = {};
};

class InstrumentDamagedLibraryTest : public RunningInstrument
{
public:
    using RunningInstrument::dataFolder;
    fs::path databaseFile() const { return dataFolder() / "Internal/Database/corvane.db"; }
    fs::path logFile() const { return dataFolder() / "Internal/Database/corvane.db-wal"; }
    fs::path storedFile (const std::string& text) const { return StoredSoundFolder::storedFilePath (dataFolder(), Corvane::base64ToUuid (text)); }

    /** 48 sounds in 12 requests, so that the log holds a commit for each. */
    Sounds storeSounds()
    {
        Sounds sounds;
        auto client = connect ("Setup");
        for (int request = 0; request < 12; ++request)
        {
            ImportFromBufferRequest import;
            for (int n = 0; n < 4; ++n)
            {
                Corvane::Uuid::Bytes bytes {};
                for (auto& byte : bytes)
                    byte = std::uint8_t (random());
                const Corvane::Uuid uuid (bytes);
                const auto sound = StoredSoundFolder::makeSetList ("Sound " + std::to_string (request * 4 + n), uuid, 600);
                sounds[Corvane::uuidToBase64 (uuid)] = sound;
                *import.add_buffer() = sound;
            }
            ImportFromBufferResponse response;
            client->sounds().ImportFromBuffer (import, &response, InstrumentConnection::deadlineMs);
            EXPECT_EQ (response.result(), RESULT_OK);
        }
        return sounds;
    }

    /** A whole stored sound in the library's folders that no row holds; its path. */
    fs::path writeStrayStoredFile()
    {
        const Corvane::Uuid uuid (Corvane::Uuid::Bytes { 's', 't', 'r', 'a', 'y' });
        const auto path = StoredSoundFolder::storedFilePath (dataFolder(), uuid);
        std::ofstream (path, std::ios::binary) << StoredSoundFolder::makeSetList ("Stray", uuid, 600);
        return path;
    }

    /** Ends the program as a power cut would: the log keeps the commits, none checkpointed. */
    void kill()
    {
        instrument->signal (SIGKILL);
        ASSERT_TRUE (instrument->waitForExit (60s).has_value());
        instrument.reset();
    }

    /** Every file that holds one of the sounds, anywhere below the data folder. */
    std::map<std::string, int> wholeCopies (const Sounds& sounds) const
    {
        std::map<std::string, std::string> byName;
        for (const auto& [text, bytes] : sounds)
            byName[Corvane::base64ToUuid (text).toString()] = bytes;
        std::map<std::string, int> copies;
        for (const auto& entry : fs::recursive_directory_iterator (dataFolder()))
            if (const auto found = byName.find (entry.path().filename().string());
                found != byName.end() && entry.is_regular_file() && StoredSoundFolder::readFile (entry.path()) == found->second)
                ++copies[found->first];
        return copies;
    }

    /** Stores the sounds on a new data folder, stops the program, damages the folder as the case
        says and checks two starts after it. */
    void damageAndStart (const Case& item)
    {
        stop();
        fs::remove_all (dataFolder());
        ASSERT_NO_FATAL_FAILURE (start());
        const auto sounds = storeSounds();
        if (item.stopInOrder)
            stop();
        else
            ASSERT_NO_FATAL_FAILURE (kill());
        item.damage (*this, sounds);

        // Every start, not only the first after the damage.
        for (int run = 0; run < 2; ++run)
        {
            SCOPED_TRACE (run);
            stop();
            start();
            ASSERT_NE (instrument, nullptr) << "the program did not get ready";
            const auto output = instrument->getOutput();
            const auto ready = output.find (fs::path (program()).filename().string() + " ready");
            for (const auto& text : item.said)
            {
                const auto said = output.find (text);
                if (run == 0 || text.find ("sounds have no whole") != std::string::npos)
                {
                    ASSERT_NE (said, std::string::npos) << text << "\n" << output;
                    EXPECT_LT (said, ready) << "said before the program is ready";
                }
            }
            EXPECT_EQ (output.find ("no sound owns were removed"), std::string::npos) << output;
            for (const auto& text : item.notSaid)
                EXPECT_EQ (output.find (text), std::string::npos) << text << "\n" << output;

            // The library holds every sound whose file is whole, with that file.
            const auto rows = StoredSoundFolder::readSounds (dataFolder());
            int withoutWholeFile = 0;
            for (const auto& [text, bytes] : sounds)
            {
                const auto row = rows.find (text);
                ASSERT_NE (row, rows.end()) << "no row for " << text << "\n" << output;
                if (row->second != bytes)
                    ++withoutWholeFile;
            }
            EXPECT_EQ (withoutWholeFile, item.soundsWithoutWholeFile);
            EXPECT_EQ (rows.size(), sounds.size());
            // No whole copy of a sound went.
            const auto copies = wholeCopies (sounds);
            EXPECT_EQ (copies.size(), sounds.size() - std::size_t (item.soundsWithoutWholeFile));

            auto client = connect ("After the damage");
            GetRowIdsForUuidsRequest lookUp;
            for (const auto& [text, bytes] : sounds)
                lookUp.add_uuid (Corvane::uuidToBinaryString (Corvane::base64ToUuid (text)));
            GetRowIdsForUuidsResponse ids;
            client->sounds().GetRowIdsForUuids (lookUp, &ids, InstrumentConnection::deadlineMs);
            ASSERT_EQ (ids.row_id_size(), int (sounds.size()));
            // An export gives whole sounds only: a broken file is no backup of its sound.
            auto sound = sounds.begin();
            for (int i = 0; i < ids.row_id_size(); ++i, ++sound)
            {
                ExportToBufferRequest request;
                request.add_row_id (ids.row_id (i));
                ExportToBufferResponse response;
                client->sounds().ExportToBuffer (request, &response, InstrumentConnection::deadlineMs);
                const bool whole = rows.at (sound->first) == sound->second;
                EXPECT_EQ (response.result() == RESULT_OK, whole) << sound->first;
                if (whole && response.buffer_size() == 1)
                {
                    EXPECT_EQ (response.buffer (0), sound->second);
                }
            }
        }
    }

    std::mt19937_64 random { 20270101 };
};
} // namespace

TEST_F (InstrumentDamagedLibraryTest, EveryStartIsReadyKeepsEveryWholeSoundAndSaysWhatItDid)
{
    using T = InstrumentDamagedLibraryTest;
    const std::string takenBack = "sounds whose rows were lost were taken back in from their stored files";
    const std::string databaseSetAside = "the damaged database was set aside as ";
    const auto firstSound = [] (const Sounds& sounds) { return sounds.begin()->first; };
    const std::vector<Case> cases = {
        { "log cut inside a frame", false,
          [] (T& test, const Sounds&) { fs::resize_file (test.logFile(), (fs::file_size (test.logFile()) / 2) | 1); },
          { "the database log", takenBack } },
        { "log garbled in its middle", false,
          [] (T& test, const Sounds&) { overwrite (test.logFile(), fs::file_size (test.logFile()) / 3, 100); },
          { "the database log", takenBack } },
        { "log header garbled", false, [] (T& test, const Sounds&) { overwrite (test.logFile(), 8, 16); }, { "the database log", takenBack } },
        { "database emptied", true, [] (T& test, const Sounds&) { fs::resize_file (test.databaseFile(), 0); }, { takenBack } },
        { "database cut to half", true,
          [] (T& test, const Sounds&) { fs::resize_file (test.databaseFile(), fs::file_size (test.databaseFile()) / 2); },
          { databaseSetAside, takenBack } },
        { "database header garbled", true, [] (T& test, const Sounds&) { overwrite (test.databaseFile(), 0, 100); }, { databaseSetAside, takenBack } },
        { "database page garbled", true,
          [] (T& test, const Sounds&) { overwrite (test.databaseFile(), (fs::file_size (test.databaseFile()) / 4096 / 2) * 4096, 4096); },
          { databaseSetAside, takenBack } },
        { "stored file cut in half", true,
          [&] (T& test, const Sounds& sounds) { fs::resize_file (test.storedFile (firstSound (sounds)), sounds.begin()->second.size() / 2); },
          { "1 sounds have no whole stored file (0 missing, 1 damaged)" }, 1 },
        { "stored file missing", true, [&] (T& test, const Sounds& sounds) { fs::remove (test.storedFile (firstSound (sounds))); },
          { "1 sounds have no whole stored file (1 missing, 0 damaged)" }, 1 },
        { "data folder missing", true, [] (T& test, const Sounds&) { fs::remove_all (test.dataFolder() / "Internal/Database/Data"); },
          { "48 sounds have no whole stored file (48 missing, 0 damaged)" }, 48 },
        { "both preference files damaged", true,
          [] (T& test, const Sounds&) {
              std::ofstream (test.dataFolder() / "Internal/Corvane.preferences", std::ios::binary) << "damaged";
              std::ofstream (test.dataFolder() / "Internal/Corvane.preferences.bak", std::ios::binary) << "damaged too";
          },
          { "Cannot restore from backup file (", "nor its backup can be read: starting from the defaults" }, 0,
          { "Restoring from backup file" } },
        { "a stored file without its row, and a plain file in the set-aside folder's place", true,
          [] (T& test, const Sounds&) {
              test.writeStrayStoredFile();
              fs::remove_all (test.dataFolder() / "Internal/Set Aside");
              std::ofstream (test.dataFolder() / "Internal/Set Aside") << "not a folder";
          },
          { "1 stored files that no sound owns could not be set aside in", "they stay where they are" }, 0, { " 0 stored files" } },
    };

    for (const auto& item : cases)
    {
        SCOPED_TRACE (item.name);
        damageAndStart (item);
    }
}

TEST_F (InstrumentDamagedLibraryTest, AFolderThatCannotBeWrittenIsNamedAtTheStart)
{
    // A stored file without its row, which the set-aside folder cannot take.
    stop();
    const auto stray = writeStrayStoredFile();
    fs::create_directories (dataFolder() / "Internal/Set Aside");
    {
        const ReadOnlyFolder readOnly (dataFolder() / "Internal/Set Aside");
        ASSERT_NO_FATAL_FAILURE (start());
        const auto output = instrument->getOutput();
        EXPECT_NE (output.find ("1 stored files that no sound owns could not be set aside in"), std::string::npos) << output;
        EXPECT_NE (output.find ("they stay where they are"), std::string::npos) << output;
        EXPECT_EQ (output.find (" 0 stored files"), std::string::npos) << output;
        EXPECT_TRUE (fs::exists (stray)) << "the stored file that could not be set aside";
        stop();
    }

    // The database's folder read-only: the start ends, naming it.
    {
        const ReadOnlyFolder readOnly (dataFolder() / "Internal/Database");
        CorvaneTest::InstrumentProcess refused (program(), { "--port", std::to_string (CorvaneTest::freeLoopbackPortPair()), "--data-dir",
                                                             dataFolder().string(), "--legacy-port", "0" });
        EXPECT_EQ (refused.waitForExit (60s), 4) << refused.getOutput();
        EXPECT_NE (refused.getOutput().find ((dataFolder() / "Internal/Database").string() + " is not writable"), std::string::npos)
            << refused.getOutput();
    }
    ASSERT_NO_FATAL_FAILURE (start());
}

TEST_F (InstrumentDamagedLibraryTest, TheRowsOfASampleBankThatADamagedDatabaseLostAreTakenBackIn)
{
    {
        CorvaneTest::LegacyTransferClient client (CorvaneTest::LegacyTransferClient::portFromOutput (instrument->getOutput()));
        CorvaneTest::saveLegacyTestBank (client, "Kept Bank");
    }
    stop();
    std::set<std::string> before;
    for (const auto& [text, bytes] : StoredSoundFolder::readSounds (dataFolder()))
        before.insert (text);
    ASSERT_EQ (before.size(), 3u) << "one row a multisample";

    overwrite (databaseFile(), 0, 100);
    start();
    ASSERT_NE (instrument, nullptr);
    EXPECT_NE (instrument->getOutput().find ("3 rows of sample collections were taken back in"), std::string::npos) << instrument->getOutput();
    std::set<std::string> after;
    for (const auto& [text, bytes] : StoredSoundFolder::readSounds (dataFolder()))
        after.insert (text);
    EXPECT_EQ (after, before);
}

TEST_F (InstrumentDamagedLibraryTest, ALogWhoseLastFrameWasBeingWrittenIsACrashThatBringsNoDeletedSoundBack)
{
    // A kill while a frame is written leaves a piece of it behind the last commit; the files of a
    // deletion answered before are where a cut before their renames reached the disk leaves them.
    const auto sounds = storeSounds();
    std::vector<std::pair<std::string, std::string>> deleted;
    std::vector<std::string> texts;
    for (auto sound = sounds.begin(); deleted.size() < 4; ++sound)
    {
        deleted.push_back (*sound);
        texts.push_back (sound->first);
    }
    ASSERT_EQ (connect ("Deleter")->deleteSounds (texts), RESULT_OK);
    ASSERT_NO_FATAL_FAILURE (kill());
    for (const auto& [text, bytes] : deleted)
        std::ofstream (storedFile (text), std::ios::binary) << bytes;
    {
        std::ofstream log (logFile(), std::ios::binary | std::ios::app);
        log << std::string (2000, '\x5a');
    }

    start();
    ASSERT_NE (instrument, nullptr);
    const auto output = instrument->getOutput();
    EXPECT_EQ (output.find ("the database log"), std::string::npos) << output;
    const auto rows = StoredSoundFolder::readSounds (dataFolder());
    EXPECT_EQ (rows.size(), sounds.size() - deleted.size());
    for (const auto& [text, bytes] : deleted)
        EXPECT_EQ (rows.count (text), 0u) << "a deleted sound came back: " << text;
    for (const auto& [text, bytes] : sounds)
        EXPECT_TRUE (rows.count (text) != 0 || std::any_of (deleted.begin(), deleted.end(), [&] (const auto& d) { return d.first == text; }))
            << "a stored sound lost its row: " << text;
}
TEST_F (InstrumentDamagedLibraryTest, RowsThatShareAUuidGetUuidsOfTheirOwnAndKeepTheirSounds)
{
    // Three rows of one UUID, as a save and an import at once left them before the database kept
    // one row per UUID: two performances, whose file holds the first, and a set list.
    std::int64_t first = 0, second = 0, setList = 0;
    {
        auto client = connect ("Earlier Version");
        first = client->writeToDatabase ("|Current Performance|Object").database_row_id();
        second = client->writeToDatabase ("|Current Performance|Object").database_row_id();
        ImportFromBufferRequest import;
        *import.add_buffer() = StoredSoundFolder::makeSetList ("Shared", Corvane::Uuid::parseOrNull ("91a2b3c4-0000-4000-8000-000000000001"), 100);
        ImportFromBufferResponse imported;
        client->sounds().ImportFromBuffer (import, &imported, InstrumentConnection::deadlineMs);
        ASSERT_EQ (imported.imported_record_size(), 1);
        setList = imported.imported_record (0).row_id();
    }
    ASSERT_NE (first, 0);
    ASSERT_NE (second, 0);
    stop();
    sqlite3* db = nullptr;
    ASSERT_EQ (sqlite3_open (databaseFile().c_str(), &db), SQLITE_OK);
    std::vector<std::string> indexes;
    sqlite3_exec (
        db, "SELECT name FROM sqlite_master WHERE name LIKE 'UUIDUnique%'",
        [] (void* names, int, char** values, char**) {
            static_cast<std::vector<std::string>*> (names)->push_back (values[0]);
            return 0;
        },
        &indexes, nullptr);
    ASSERT_EQ (indexes.size(), 1u);
    const auto shared = "UPDATE SoundDatabase SET UUID=(SELECT UUID FROM SoundDatabase WHERE ID=" + std::to_string (first) + ") WHERE ID IN ("
                      + std::to_string (second) + "," + std::to_string (setList) + ")";
    EXPECT_EQ (sqlite3_exec (db, ("DROP INDEX " + indexes.front() + ";" + shared).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close (db);

    const auto uuidsOf = [this] (const std::vector<std::int64_t>& rows) {
        auto client = connect ("Reader");
        std::vector<std::string> uuids;
        for (const auto row : rows)
        {
            ReadRecordRequest request;
            request.set_row_id (row);
            ReadRecordResponse response;
            client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            uuids.push_back (response.result() == RESULT_OK ? response.record().info().uuid() : std::string());
        }
        return uuids;
    };
    start();
    const auto output = instrument->getOutput();
    EXPECT_NE (output.find ("2 rows shared a UUID with another row: 2 have a UUID of their own now (1 with a copy"), std::string::npos)
        << output;
    const auto uuids = uuidsOf ({ first, second, setList });
    EXPECT_EQ (std::set<std::string> (uuids.begin(), uuids.end()).size(), 3u) << "every row kept, each with a UUID of its own";
    // The second performance loads from a copy of the file that the first holds.
    {
        auto client = connect ("Player");
        EXPECT_EQ (client->copyFromDatabase ("|Current Performance|Object", second), RESULT_OK);
        EXPECT_EQ (client->writeToDatabase ("|Current Performance|Object", second).result(), RESULT_OK);
    }
    // The index is back, and the next start finds nothing to mend.
    stop();
    start();
    EXPECT_EQ (instrument->getOutput().find ("shared a UUID"), std::string::npos) << instrument->getOutput();
    EXPECT_EQ (uuidsOf ({ first, second, setList }), uuids);
}
} // namespace CorvaneServerTest
