// The instrument program's sound library killed at random moments of its long operations, over
// 127.0.0.1: each start on the same data folder finds the library before the operation or after
// it, every row with its whole stored file, every stored file with its row and no temporary file.
// ZUBI_KILL_MOMENTS sets the kills per operation: 2 by default, on 1,000 sounds; from 10 on (30 for
// the long form) on 2,000.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "Database/SqlText.h"
#include "Utility/Uuid.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/** Stored content by the UUID text its row holds. */
using Library = std::map<std::string, std::string>;

int killMoments()
{
    const char* text = std::getenv ("ZUBI_KILL_MOMENTS");
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : 2;
}

/** The sounds a rebuild, restore or delete works on: 2,000 in the long form, fewer for CI. */
int librarySize() { return killMoments() >= 10 ? 2000 : 1000; }

/** How long a call that the kill cuts short waits for its answer. */
std::int32_t killedCallDeadline (std::chrono::milliseconds typical)
{
    return static_cast<std::int32_t> (std::max (typical * 2, std::chrono::milliseconds (3000)).count());
}

/** What a start left: the integrity check's answer, the rows (UUID text to stored bytes, empty
    for a missing file) and the files of the library's folders that should not be there. */
struct Inspection
{
    std::string integrity;
    Library rows;
    std::vector<std::string> strayFiles;
};

class InstrumentLibraryKillTest : public RunningInstrument
{
protected:
    /** A set list of about 900 bytes under a new UUID, marked with the text. */
    static std::string makeSound (const std::string& name, const Corvane::Uuid& uuid) { return StoredSoundFolder::makeSetList (name, uuid, 800); }

    Corvane::Uuid newUuid()
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    }

    /** `count` new sounds named "<prefix> n". */
    Library makeSounds (const std::string& prefix, int count)
    {
        Library sounds;
        for (int n = 0; n < count; ++n)
        {
            const auto uuid = newUuid();
            sounds[Corvane::uuidToBase64 (uuid)] = makeSound (prefix + " " + std::to_string (n), uuid);
        }
        return sounds;
    }

    /** The same sounds with other content (a restore of an older state). */
    Library remade (const Library& sounds, const std::string& prefix)
    {
        Library result;
        int n = 0;
        for (const auto& [text, bytes] : sounds)
        {
            const auto uuid = Corvane::base64ToUuid (text);
            result[text] = makeSound (prefix + " " + std::to_string (n++), uuid);
        }
        return result;
    }

    /** Imports the sounds in requests of at most 1 MiB, as a restore sends them. */
    static QueryResult importAll (InstrumentConnection& client, const Library& sounds,
                                  std::int32_t deadline = InstrumentConnection::deadlineMs)
    {
        ImportFromBufferRequest request;
        std::size_t bytes = 0;
        QueryResult result = RESULT_OK;
        const auto send = [&] {
            ImportFromBufferResponse response;
            client.sounds().ImportFromBuffer (request, &response, deadline);
            if (response.result() != RESULT_OK)
                result = response.result();
            request.clear_buffer();
            bytes = 0;
        };
        for (const auto& [text, sound] : sounds)
        {
            if (bytes + sound.size() > (1u << 20))
                send();
            bytes += sound.size();
            *request.add_buffer() = sound;
        }
        if (request.buffer_size() > 0)
            send();
        return result;
    }

    static QueryResult deleteAll (InstrumentConnection& client, std::int32_t deadline = InstrumentConnection::deadlineMs)
    {
        DeleteAllSoundsForTypeRequest request;
        request.add_data_type (SD::DATA_TYPE_SOUND_LIST);
        DeleteAllSoundsForTypeResponse response;
        client.sounds().DeleteAllSoundsForType (request, &response, deadline);
        return response.result();
    }

    static QueryResult rebuild (InstrumentConnection& client, std::int32_t deadline = InstrumentConnection::deadlineMs)
    {
        RebuildDatabaseRequest request;
        RebuildDatabaseResponse response;
        client.sounds().RebuildDatabase (request, &response, deadline);
        return response.result();
    }

    /** Reads the data folder of the running program, which has started. The files of deleted
        sounds that the start's sweep had no time for go while the program serves: those are
        waited for, a while. */
    Inspection inspect()
    {
        const auto movedAside = [this] {
            std::error_code error;
            for (fs::recursive_directory_iterator entry (dataFolder() / "Internal/Database/Data", error), end; ! error && entry != end;
                 entry.increment (error))
                if (entry->path().filename().string().find (".tmp") != std::string::npos)
                    return true;
            return false;
        };
        for (const auto end = Clock::now() + std::chrono::seconds (30); movedAside() && Clock::now() < end;)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));

        Inspection found;
        const auto internal = dataFolder() / "Internal";
        found.rows = StoredSoundFolder::readSounds (dataFolder(), &found.integrity);
        std::set<std::string> owned;
        for (const auto& [text, bytes] : found.rows)
            owned.insert (Corvane::base64ToUuid (text).toString());
        for (const auto& entry : fs::recursive_directory_iterator (internal))
        {
            const auto name = entry.path().filename().string();
            const bool temporary = name.find (".tmp") != std::string::npos;
            const bool stored = entry.path().parent_path().parent_path().filename() == "Data" && entry.is_regular_file();
            if (temporary || (stored && owned.count (name) == 0))
                found.strayFiles.push_back (entry.path().string());
        }
        return found;
    }

    /** Checks a start: the library is one of the allowed states, as the check says. Answers
        the rows found. */
    Library expectWhole (const std::function<std::string (const Library&)>& check)
    {
        auto found = inspect();
        EXPECT_EQ (found.integrity, "ok");
        EXPECT_EQ (found.strayFiles, std::vector<std::string>()) << "files without their row, or temporary files";
        const auto problem = check (found.rows);
        EXPECT_EQ (problem, "");
        return std::move (found.rows);
    }

    /** Stores again the sounds a kill took back, so that the library is `library` again. */
    void storeMissing (const Library& found, const Library& library)
    {
        Library missing;
        for (const auto& [text, bytes] : library)
            if (found.count (text) == 0)
                missing.emplace (text, bytes);
        ASSERT_EQ (importAll (*connect ("Setup"), missing), RESULT_OK);
    }

    /** Runs the operation on a client of its own and kills the program at a random moment of it
        (or once it is done, when the moment falls after), then starts it again. */
    void killDuring (const std::function<void (InstrumentConnection&)>& operation, std::chrono::milliseconds typical)
    {
        // Its calls end at their deadline once the program is gone; they are waited for at the end.
        auto client = std::shared_ptr (connect ("Killed", killedCallDeadline (typical)));
        auto started = std::make_shared<std::promise<void>>();
        auto begun = started->get_future();
        pending.push_back (std::async (std::launch::async, [client, operation, started] {
            started->set_value();
            try
            {
                operation (*client);
            }
            catch (const std::exception&)
            {
                // The program was killed under the call.
            }
        }));
        begun.wait();
        std::this_thread::sleep_for (std::chrono::microseconds (
            std::uniform_int_distribution<std::int64_t> (0, std::chrono::duration_cast<std::chrono::microseconds> (typical).count()) (random)));
        instrument->signal (SIGKILL);
        ASSERT_TRUE (instrument->waitForExit (60s).has_value());
        instrument.reset();
        ASSERT_NO_FATAL_FAILURE (start());
    }

    /** How long the operation takes when nobody stops it. */
    static std::chrono::milliseconds timed (const std::function<void()>& operation)
    {
        const auto begin = Clock::now();
        operation();
        return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - begin);
    }

    /** The rows are exactly these sounds, each file holding its content. */
    static std::string differences (const Library& rows, const Library& expected)
    {
        if (rows.size() != expected.size())
            return std::to_string (rows.size()) + " rows where " + std::to_string (expected.size()) + " are expected";
        for (const auto& [text, bytes] : rows)
        {
            const auto found = expected.find (text);
            if (found == expected.end())
                return "a row of another sound: " + text;
            if (found->second != bytes)
                return "the stored file of " + text + " is not whole (" + std::to_string (bytes.size()) + " bytes)";
        }
        return {};
    }

    std::mt19937_64 random { 20261218 };
    std::vector<std::future<void>> pending;
};
} // namespace

TEST_F (InstrumentLibraryKillTest, AKilledOperationLeavesTheLibraryBeforeOrAfterItWhole)
{
    const auto moments = killMoments();
    Library library = makeSounds ("Stored", librarySize());
    ASSERT_EQ (importAll (*connect ("Setup"), library), RESULT_OK);

    // A rebuild keeps every sound.
    const auto rebuildTime = timed ([&] { ASSERT_EQ (rebuild (*connect ("Setup")), RESULT_OK); });
    for (int moment = 0; moment < moments; ++moment)
    {
        SCOPED_TRACE (testing::Message() << "rebuild, kill " << moment);
        ASSERT_NO_FATAL_FAILURE (killDuring ([deadline = killedCallDeadline (rebuildTime)] (InstrumentConnection& killed) { rebuild (killed, deadline); }, rebuildTime));
        expectWhole ([&] (const Library& rows) { return differences (rows, library); });
    }

    // A restore: every sound deleted, then put back with its older content, request by request.
    const auto restoreTime = timed ([&] {
        auto client = connect ("Setup");
        auto older = remade (library, "Older");
        ASSERT_EQ (deleteAll (*client), RESULT_OK);
        ASSERT_EQ (importAll (*client, older), RESULT_OK);
        library = std::move (older);
    });
    for (int moment = 0; moment < moments; ++moment)
    {
        SCOPED_TRACE (testing::Message() << "restore, kill " << moment);
        const auto older = remade (library, "Restored " + std::to_string (moment));
        ASSERT_NO_FATAL_FAILURE (killDuring ([older, deadline = killedCallDeadline (restoreTime)] (InstrumentConnection& killed) {
            deleteAll (killed, deadline);
            importAll (killed, older, deadline);
        }, restoreTime));
        const auto found = expectWhole ([&] (const Library& rows) -> std::string {
            // Each sound is gone, or back whole with either content.
            for (const auto& [text, bytes] : rows)
            {
                const auto before = library.find (text);
                if (before == library.end())
                    return "a row of another sound: " + text;
                if (bytes != before->second && bytes != older.at (text))
                    return "the stored file of " + text + " is not whole (" + std::to_string (bytes.size()) + " bytes)";
            }
            return {};
        });
        for (auto& [text, bytes] : library)
            bytes = found.count (text) != 0 ? found.at (text) : older.at (text);
        ASSERT_NO_FATAL_FAILURE (storeMissing (found, library));
    }

    // Deleting every sound of the type in one request.
    const auto deleteTime = timed ([&] { ASSERT_EQ (deleteAll (*connect ("Setup")), RESULT_OK); });
    ASSERT_NO_FATAL_FAILURE (storeMissing ({}, library));
    for (int moment = 0; moment < moments; ++moment)
    {
        SCOPED_TRACE (testing::Message() << "delete, kill " << moment);
        ASSERT_NO_FATAL_FAILURE (killDuring ([deadline = killedCallDeadline (deleteTime)] (InstrumentConnection& killed) { deleteAll (killed, deadline); }, deleteTime));
        const auto found = expectWhole ([&] (const Library& rows) { return rows.empty() ? std::string() : differences (rows, library); });
        ASSERT_NO_FATAL_FAILURE (storeMissing (found, library));
    }

    // An import of 1,000 sounds in one request.
    const auto importTime = timed ([&] {
        auto sounds = makeSounds ("Timed", 1000);
        ASSERT_EQ (importAll (*connect ("Setup"), sounds), RESULT_OK);
        library.merge (sounds);
    });
    for (int moment = 0; moment < moments; ++moment)
    {
        SCOPED_TRACE (testing::Message() << "import, kill " << moment);
        const auto sounds = makeSounds ("Import " + std::to_string (moment), 1000);
        ImportFromBufferRequest request;
        for (const auto& [text, sound] : sounds)
            *request.add_buffer() = sound;
        ASSERT_NO_FATAL_FAILURE (killDuring ([request, deadline = killedCallDeadline (importTime)] (InstrumentConnection& killed) {
            ImportFromBufferResponse response;
            killed.sounds().ImportFromBuffer (request, &response, deadline);
        }, importTime));
        auto after = library;
        after.insert (sounds.begin(), sounds.end());
        const auto found = expectWhole ([&] (const Library& rows) {
            const auto asBefore = differences (rows, library);
            if (asBefore.empty())
                return asBefore;
            const auto asAfter = differences (rows, after);
            return asAfter.empty() ? asAfter : "neither before (" + asBefore + ") nor after (" + asAfter + ")";
        });
        if (found.size() == after.size())
            library = std::move (after);
    }
    for (auto& call : pending)
        call.wait();
}
} // namespace CorvaneServerTest
