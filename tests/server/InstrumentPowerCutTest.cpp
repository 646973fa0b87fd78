// Power cuts of the instrument program's disk: its data folder lies on an ext4 whose loop device
// writes straight into a file on an XFS; a reflink clone of that file, taken in one instant, is
// the disk as a power cut at that moment would leave it. Clones are taken right after answers and
// at random moments while a client imports, saves, transfers and deletes sample banks, writes
// settings and files, and exports; each clone is then mounted and the program started on it:
// everything answered before the clone's moment must be there, whole. A first start of either
// program on an empty data folder is cut at instants all through it too, each clone started twice.
// It needs root, loop devices and mkfs.xfs; without them it says so and is skipped.

#include "FactoryContentCheck.h"
#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "LegacyTransferClient.h"
#include "StoredSoundFolder.h"
#include "TemporaryFolder.h"
#include "TestInstrument/DiskSyncHooks.h"

#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"
#include "Utility/Uuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Corvane::Uuid;
using CorvaneTest::InstrumentProcess;

/** Runs a shell command; its standard output (trimmed) when it succeeded, nothing otherwise. */
std::optional<std::string> run (const std::string& command)
{
    std::FILE* pipe = ::popen ((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    char buffer[256];
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
        output += buffer;
    if (::pclose (pipe) != 0)
        return std::nullopt;
    while (! output.empty() && std::isspace (static_cast<unsigned char> (output.back())))
        output.pop_back();
    return output;
}

/** Why this machine cannot make the disks; empty when it can. */
std::string whyNoLoopDevices()
{
    if (::geteuid() != 0)
        return "not root";
    if (! fs::exists ("/dev/loop-control"))
        return "no /dev/loop-control";
    for (const auto* tool : { "losetup", "mkfs.xfs", "mkfs.ext4", "mount", "umount" })
        if (! run (std::string ("command -v ") + tool))
            return std::string ("no ") + tool;
    return {};
}

/** A loop device on a file, detached when it goes. */
class LoopDevice
{
public:
    LoopDevice (const fs::path& file, bool directIo)
    {
        if (auto attached =
                run ("losetup -f --show " + std::string (directIo ? "--direct-io=on " : "") + file.string()))
            device = *attached;
    }
    ~LoopDevice()
    {
        if (device.empty())
            return;
        // A device whose file system is still going away is busy for a while on a loaded machine;
        // a detach it refuses at last is left to the kernel, which detaches it once it is free.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (! run ("losetup -d " + device) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (100ms);
    }
    LoopDevice (const LoopDevice&) = delete;
    LoopDevice& operator= (const LoopDevice&) = delete;

    std::string device;
};

/** A file system mounted on a folder, unmounted when it goes. */
class Mount
{
public:
    Mount (const std::string& device, const fs::path& at) : folder (at)
    {
        fs::create_directories (folder);
        mounted = run ("mount " + device + " " + folder.string()).has_value();
    }
    ~Mount()
    {
        if (! mounted)
            return;
        // Beside other tests, the last files of a program that just ended may take many seconds
        // to close; a mount still busy after that is detached now and goes once they close.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (! run ("umount " + folder.string()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (100ms);
        if (isMounted())
        {
            EXPECT_TRUE (run ("umount -l " + folder.string())) << folder << " stays mounted";
        }
    }

    /** Whether a file system is mounted on the folder. */
    bool isMounted() const { return run ("mountpoint -q " + folder.string()).has_value(); }
    Mount (const Mount&) = delete;
    Mount& operator= (const Mount&) = delete;

    fs::path folder;
    bool mounted = false;
};

std::string readWhole (const fs::path& path)
{
    std::ifstream input (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (input), {} };
}

/** Every regular file below the folder, by its path below it, with its content. */
std::map<std::string, std::string> filesBelow (const fs::path& folder)
{
    std::map<std::string, std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
        if (entry->is_regular_file (error))
            found[fs::relative (entry->path(), folder).string()] = readWhole (entry->path());
    return found;
}

/** What the program answered as stored, so far. */
struct Answered
{
    /** Files by their path below the data folder (written for a client, exported). */
    std::map<std::string, std::string> files;
    /** Imported and saved sounds: stored content by UUID text. */
    StoredSoundFolder::Sounds sounds;
    /** The master tune of the last settings written. */
    std::optional<int> tune;
    /** The sample bank: saved with these files (below its folder), or deleted. */
    enum class Bank
    {
        none,
        saved,
        deleted
    } bank = Bank::none;
    std::map<std::string, std::string> bankFiles;
    /** Set while a transfer or deletion of the bank is under way: a cut may find it before or after. */
    bool bankChanging = false;
    /** What was answered last, for the report. */
    std::string last = "nothing";
};

/** One power cut: the image and what was answered before it. */
struct Cut
{
    fs::path image;
    Answered answered;
    std::string moment;
};

class InstrumentPowerCut : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto why = whyNoLoopDevices(); ! why.empty())
            GTEST_SKIP() << "power cuts need loop devices and mkfs.xfs: " << why;
        ASSERT_FALSE (InstrumentProcess::programPath().empty());

        // The outer file system, whose reflink clones are the images.
        const auto outerImage = work.path() / "outer.img";
        ASSERT_TRUE (run ("truncate -s 2G " + outerImage.string()));
        outer = std::make_unique<LoopDevice> (outerImage, false);
        ASSERT_FALSE (outer->device.empty()) << "no loop device";
        ASSERT_TRUE (run ("mkfs.xfs -q -f -m reflink=1 " + outer->device)) << "mkfs.xfs";
        outerMount = std::make_unique<Mount> (outer->device, work.path() / "outer");
        ASSERT_TRUE (outerMount->mounted);

        // The instrument's disk: written through without a page cache of its own, so that what
        // its file system has not written is not in the image.
        diskImage = outerMount->folder / "disk.img";
        ASSERT_TRUE (run ("truncate -s 320M " + diskImage.string()));
        ASSERT_TRUE (run ("mkfs.ext4 -q -F " + diskImage.string())) << "mkfs.ext4";
        disk = std::make_unique<LoopDevice> (diskImage, true);
        ASSERT_FALSE (disk->device.empty());
        diskMount = std::make_unique<Mount> (disk->device, work.path() / "disk");
        ASSERT_TRUE (diskMount->mounted);
    }

    void TearDown() override
    {
        instrument.reset();
        diskMount.reset();
        disk.reset();
        outerMount.reset();
        outer.reset();
    }

    fs::path dataFolder() const { return diskMount->folder / "Instrument"; }

    /** Clones the disk in one instant into the image; false (with a failure) when it cannot. */
    bool cloneDisk (const fs::path& image)
    {
        const int source = ::open (diskImage.c_str(), O_RDONLY | O_CLOEXEC);
        const int target = ::open (image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool cloned = source >= 0 && target >= 0 && ::ioctl (target, FICLONE, source) == 0;
        if (source >= 0)
            ::close (source);
        if (target >= 0)
            ::close (target);
        EXPECT_TRUE (cloned) << "cannot clone the disk image";
        return cloned;
    }

    /** Clones the disk in one instant; with the mutex held, so that `answered` is what was
        answered before it. */
    void cutLocked (const std::string& moment)
    {
        const auto image = outerMount->folder / ("cut-" + std::to_string (cuts.size()) + ".img");
        if (cloneDisk (image))
            cuts.push_back ({ image, answered, moment });
    }

    /** Notes what an answer stored and cuts the power right after it. */
    void answeredThat (const std::string& what, const std::function<void (Answered&)>& change)
    {
        const std::lock_guard lock (mutex);
        change (answered);
        answered.bankChanging = false;
        answered.last = what;
        cutLocked ("right after " + what);
    }

    std::unique_ptr<InstrumentConnection> connect (const std::string& name, int atPort)
    {
        auto connection =
            std::make_unique<InstrumentConnection> (application, atPort, name, InstrumentConnection::deadlineMs);
        EXPECT_TRUE (connection->isRegistered()) << name;
        return connection;
    }

    static Uuid bankUuid() { return Corvane::ReservedUuid::forSampleBank (0, 0x8001).toUuid(); }

    static fs::path bankFolder (const fs::path& data)
    {
        return Corvane::getReservedUuidFolder ((data / "Internal" / "Collections").string(), bankUuid());
    }

    static int multiSampleRows (InstrumentConnection& reader)
    {
        int found = 0;
        for (std::uint32_t index = 0; index < 3; ++index)
        {
            const auto uuid = Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, 0x8001, index).toUuid();
            ReadRecordRequest request;
            request.set_uuid (std::string (uuid.getBytes().begin(), uuid.getBytes().end()));
            ReadRecordResponse response;
            reader.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            found += response.result() == RESULT_OK ? 1 : 0;
        }
        return found;
    }

    static bool listsTheBank (InstrumentConnection& browser)
    {
        GetAllSampleCollectionInfoResponse all;
        browser.sounds().GetAllSampleCollectionInfo ({}, &all, InstrumentConnection::deadlineMs);
        const auto uuid = bankUuid();
        for (const auto& info : all.collection_info())
            if (info.uuid() == std::string (uuid.getBytes().begin(), uuid.getBytes().end()))
                return true;
        return false;
    }

    Uuid newUuid()
    {
        Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Uuid (bytes);
    }

    /** A transfer or deletion of the bank begins. */
    void bankChanging()
    {
        const std::lock_guard lock (mutex);
        answered.bankChanging = true;
    }

    /** Deletes the bank through the legacy transfer, as a new transfer of it begins. */
    void deleteBank (int legacyPort);

    /** One round of the client's work, each answer noted. */
    void workRound (int round, InstrumentConnection& client, int legacyPort);

    /** Mounts the image, starts the program on it and checks it against what was answered. */
    void checkCut (const Cut& cut, std::size_t index);

    /** A cut of a first start: the image and the program that was starting. */
    struct FirstStartCut
    {
        fs::path image;
        std::string program;
        std::string moment;
    };
    /** Starts the program on an empty data folder of the disk and cuts the power `count` times,
        spread evenly over as long as an uncut first start takes there and half a second more. */
    std::vector<FirstStartCut> cutFirstStart (const std::string& program, int count);
    /** Mounts the image and starts the program on it twice: each start gets ready, finds the
        database whole and, for the test instrument, the whole factory content, made once. */
    void checkFirstStartCut (const FirstStartCut& cut, std::size_t index);

    CorvaneTest::TemporaryFolder work;
    std::unique_ptr<LoopDevice> outer;
    std::unique_ptr<Mount> outerMount;
    fs::path diskImage;
    std::unique_ptr<LoopDevice> disk;
    std::unique_ptr<Mount> diskMount;
    std::unique_ptr<InstrumentProcess> instrument;
    int instrumentPort = 0;
    rpcz::application application;

    std::mutex mutex;
    Answered answered;
    std::vector<Cut> cuts;
    std::mt19937_64 random { 20270101 };
};

void InstrumentPowerCut::workRound (int round, InstrumentConnection& client, int legacyPort)
{
    const auto tag = std::to_string (round);

    // Imports: the library's own writes.
    {
        StoredSoundFolder::Sounds sounds;
        ImportFromBufferRequest request;
        for (int n = 0; n < 4; ++n)
        {
            const auto uuid = newUuid();
            const auto bytes = StoredSoundFolder::makeSetList ("Cut " + tag + " " + std::to_string (n), uuid, 3000);
            sounds[Corvane::uuidToBase64 (uuid)] = bytes;
            *request.add_buffer() = bytes;
        }
        ImportFromBufferResponse response;
        client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        answeredThat ("an import", [&] (Answered& a) { a.sounds.merge (sounds); });
    }

    // A sample bank saved: its rows, then its files.
    deleteBank (legacyPort);
    {
        bankChanging();
        CorvaneTest::LegacyTransferClient saver (legacyPort);
        CorvaneTest::sendLegacyTestBank (saver, "Cut Bank " + tag);
        ASSERT_EQ (saver.command ("SAVE"), "221 All images saved");
        ASSERT_EQ (saver.command ("QUIT"), "225 Quit complete");
        const auto files = filesBelow (bankFolder (dataFolder()));
        answeredThat ("a saved bank",
                      [&] (Answered& a)
                      {
                          a.bank = Answered::Bank::saved;
                          a.bankFiles = files;
                      });
        EXPECT_EQ (saver.command ("DONE"), "220 Session complete");
    }

    // Settings.
    {
        Value tune;
        tune.set_int_value (round + 1);
        ASSERT_EQ (client.setValue ("|System Preferences|Master Tune", tune), RESULT_OK);
        WriteGlobalSettingsResponse response;
        client.files().WriteGlobalSettings ({}, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        answeredThat ("the settings", [&] (Answered& a) { a.tune = round + 1; });
    }

    // The current performance into a new row: the row it added is read beside the program.
    {
        const auto before = StoredSoundFolder::readSounds (dataFolder());
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
        WriteToDatabaseResponse response;
        client.objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        auto added = StoredSoundFolder::readSounds (dataFolder());
        for (const auto& [text, bytes] : before)
            added.erase (text);
        ASSERT_EQ (added.size(), 1u);
        ASSERT_FALSE (added.begin()->second.empty());
        answeredThat ("a performance saved", [&] (Answered& a) { a.sounds.merge (added); });
    }

    // A file written for a client, and an object written to a file.
    {
        std::string bytes (100000, '\0');
        for (auto& byte : bytes)
            byte = static_cast<char> (random());
        const auto relative = "Uploads/upload-" + tag + ".bin";
        WriteFileRequest request;
        request.set_file_path ((dataFolder() / relative).string());
        request.set_buffer (bytes);
        WriteFileResponse response;
        client.files().WriteFile (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        answeredThat ("a file written", [&] (Answered& a) { a.files[relative] = bytes; });

        const auto written = "Written/preferences-" + tag;
        ASSERT_EQ (client.writeToFile ("|System Preferences", (dataFolder() / written).string()), RESULT_OK);
        const auto content = readWhole (dataFolder() / written);
        answeredThat ("an object written to a file", [&] (Answered& a) { a.files[written] = content; });
    }

    // Exports of some rows and of everything.
    {
        ExportLibraryRequest request;
        request.add_row_id_sparse_set (1);
        request.add_row_id_sparse_set (std::int64_t { 1 } << 62);
        const auto folder = "External/Library-" + tag;
        request.set_folder_path (folder);
        ExportLibraryResponse response;
        client.sounds().ExportLibrary (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        ASSERT_GT (response.num_files_exported(), 0);
        auto files = filesBelow (dataFolder() / folder);
        answeredThat ("an export of rows",
                      [&] (Answered& a)
                      {
                          for (auto& [path, bytes] : files)
                              a.files[folder + "/" + path] = std::move (bytes);
                      });
    }
    if (round % 2 == 1)
    {
        ExportAllRequest request;
        const auto folder = "External/All-" + tag;
        request.set_folder_path (folder);
        ExportAllResponse response;
        client.sounds().ExportAll (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        auto files = filesBelow (dataFolder() / folder);
        ASSERT_FALSE (files.empty());
        answeredThat ("an export of everything",
                      [&] (Answered& a)
                      {
                          for (auto& [path, bytes] : files)
                              a.files[folder + "/" + path] = std::move (bytes);
                      });
    }

    // The bank deleted, in every other round.
    if (round % 2 == 0)
        deleteBank (legacyPort);
}

void InstrumentPowerCut::deleteBank (int legacyPort)
{
    bankChanging();
    CorvaneTest::LegacyTransferClient deleter (legacyPort);
    ASSERT_EQ (deleter.command ("VERS 102"), "200 OK");
    ASSERT_EQ (deleter.command ("BANK 32769 1"), "200 OK");
    answeredThat ("a deleted bank",
                  [&] (Answered& a)
                  {
                      a.bank = Answered::Bank::deleted;
                      a.bankFiles.clear();
                  });
    EXPECT_EQ (deleter.command ("DONE"), "220 Session complete");
}

void InstrumentPowerCut::checkCut (const Cut& cut, std::size_t index)
{
    SCOPED_TRACE ("cut " + std::to_string (index) + ", " + cut.moment + " (answered last: " + cut.answered.last + ")");
    LoopDevice device (cut.image, false);
    ASSERT_FALSE (device.device.empty());
    Mount mount (device.device, work.path() / "check");
    ASSERT_TRUE (mount.mounted) << "the image cannot be mounted";
    const auto data = mount.folder / "Instrument";
    {
        int port = 0;
        auto program = InstrumentProcess::startOnFreePort (data.string(), port);
        ASSERT_NE (program, nullptr) << "the program does not start on the image";
        auto client = connect ("After the cut", port);

        if (cut.answered.tune)
        {
            EXPECT_GE (client->digest ("|System Preferences|Master Tune").value().int_value(), *cut.answered.tune)
                << "settings written before the cut are lost";
        }

        const int bankRows = multiSampleRows (*client);
        const bool listed = listsTheBank (*client);
        // A bank whose change was under way may be found before or after it.
        const auto bank = cut.answered.bankChanging ? Answered::Bank::none : cut.answered.bank;
        if (bank == Answered::Bank::saved)
        {
            EXPECT_EQ (bankRows, 3) << "a saved bank's rows";
            EXPECT_TRUE (listed) << "a saved bank is listed";
            const auto files = filesBelow (bankFolder (data));
            EXPECT_EQ (files.size(), cut.answered.bankFiles.size()) << "a saved bank's files";
            for (const auto& [path, bytes] : cut.answered.bankFiles)
            {
                const auto found = files.find (path);
                EXPECT_TRUE (found != files.end() && found->second == bytes)
                    << "the saved bank's file " << path << " is "
                    << (found == files.end() ? "missing" : std::to_string (found->second.size()) + " bytes") << " ("
                    << bytes.size() << " answered)";
            }
        }
        else if (bank == Answered::Bank::deleted)
        {
            EXPECT_EQ (bankRows, 0) << "a deleted bank's rows";
            EXPECT_FALSE (listed) << "a deleted bank is listed";
        }
        client.reset();
        program->signal (SIGTERM);
        EXPECT_EQ (program->waitForExit (60s), 0) << program->getOutput();
    }

    std::string integrity;
    const auto rows = StoredSoundFolder::readSounds (data, &integrity);
    EXPECT_EQ (integrity, "ok");
    for (const auto& [text, bytes] : cut.answered.sounds)
    {
        const auto found = rows.find (text);
        EXPECT_TRUE (found != rows.end() && found->second == bytes)
            << "the stored sound " << text
            << (found == rows.end()
                    ? " has no row"
                    : " has " + std::to_string (found->second.size()) + " bytes of " + std::to_string (bytes.size()));
    }

    for (const auto& [path, bytes] : cut.answered.files)
    {
        const auto found = readWhole (data / path);
        EXPECT_TRUE (fs::exists (data / path) && found == bytes)
            << path
            << (fs::exists (data / path)
                    ? " is " + std::to_string (found.size()) + " bytes of " + std::to_string (bytes.size())
                    : " is missing");
    }
}
std::vector<InstrumentPowerCut::FirstStartCut> InstrumentPowerCut::cutFirstStart (const std::string& program, int count)
{
    const auto name = fs::path (program).filename().string();
    const auto startProgram = [&] {
        // The folder of the start before is gone from the disk, not only from its cache.
        fs::remove_all (dataFolder());
        EXPECT_TRUE (run ("sync -f " + diskMount->folder.string()));
        return std::make_unique<InstrumentProcess> (program, std::vector<std::string> { "--port", std::to_string (CorvaneTest::freeLoopbackPortPair()),
                                                                                        "--data-dir", dataFolder().string(), "--legacy-port", "0" });
    };
    const auto stopProgram = [] (InstrumentProcess& process) {
        process.signal (SIGTERM);
        EXPECT_EQ (process.waitForExit (60s), 0) << process.getOutput();
    };

    auto began = std::chrono::steady_clock::now();
    auto process = startProgram();
    EXPECT_TRUE (process->waitForText (name + " ready", 60s)) << process->getOutput();
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - began) + 500ms;
    stopProgram (*process);

    std::vector<FirstStartCut> made;
    process = startProgram();
    began = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n)
    {
        const auto at = span * n / count;
        std::this_thread::sleep_until (began + at);
        const auto image = outerMount->folder / ("first-start-" + name + "-" + std::to_string (n) + ".img");
        if (cloneDisk (image))
            made.push_back ({ image, program, std::to_string (at.count()) + " ms into a first start of " + name });
    }
    EXPECT_TRUE (process->waitForText (name + " ready", 60s)) << process->getOutput();
    stopProgram (*process);
    return made;
}

void InstrumentPowerCut::checkFirstStartCut (const FirstStartCut& cut, std::size_t index)
{
    SCOPED_TRACE ("cut " + std::to_string (index) + ", " + cut.moment);
    LoopDevice device (cut.image, false);
    ASSERT_FALSE (device.device.empty());
    Mount mount (device.device, work.path() / "check");
    ASSERT_TRUE (mount.mounted) << "the image cannot be mounted";
    const auto data = mount.folder / "Instrument";
    const bool testInstrument = cut.program == InstrumentProcess::testInstrumentPath();
    FactoryContentCheck::Content previous;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run == 0 ? "the first start on the image" : "the start after it");
        int port = 0;
        auto program = InstrumentProcess::startOnFreePort (cut.program, data.string(), port);
        ASSERT_NE (program, nullptr) << "the program does not start on the image";
        program->signal (SIGTERM);
        EXPECT_EQ (program->waitForExit (60s), 0) << program->getOutput();
        EXPECT_EQ (program->getOutput().find ("cannot be read"), std::string::npos) << program->getOutput();
        const auto found = FactoryContentCheck::read (data);
        if (! testInstrument)
        {
            EXPECT_EQ (found.integrity, "ok");
            continue;
        }
        EXPECT_EQ (FactoryContentCheck::problems (found), "");
        if (run == 1)
        {
            EXPECT_TRUE (found.rows == previous.rows) << "a later start made the factory content again";
        }
        previous = found;
    }
}
} // namespace

TEST_F (InstrumentPowerCut, AFirstStartCutAtAnyInstantStartsAfterwardsWithAllItMade)
{
    const char* perProgram = std::getenv ("ZUBI_FIRST_START_CUTS");
    const int count = perProgram != nullptr && std::atoi (perProgram) > 0 ? std::atoi (perProgram) : 16;
    ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty());
    ASSERT_FALSE (FactoryContentCheck::reference().rows.empty());
    for (const auto& program : { InstrumentProcess::programPath(), InstrumentProcess::testInstrumentPath() })
    {
        SCOPED_TRACE (program);
        const auto made = cutFirstStart (program, count);
        ASSERT_FALSE (HasFatalFailure());
        std::cout << "[ cuts     ] " << made.size() << " images of first starts of " << fs::path (program).filename().string() << "\n";
        for (std::size_t index = 0; index < made.size(); ++index)
        {
            checkFirstStartCut (made[index], index);
            std::error_code ignored;
            fs::remove (made[index].image, ignored);
        }
    }
}

TEST_F (InstrumentPowerCut, EverythingAnsweredBeforeACutIsOnTheDisk)
{
    constexpr int rounds = 4;
    {
        int port = 0;
        instrument = InstrumentProcess::startOnFreePort (dataFolder().string(), port);
        ASSERT_NE (instrument, nullptr);
        const int legacyPort = CorvaneTest::LegacyTransferClient::portFromOutput (instrument->getOutput());
        ASSERT_GT (legacyPort, 0) << instrument->getOutput();
        auto client = connect ("Client", port);

        // Cuts at random moments beside the cuts after the answers.
        std::atomic<bool> working { true };
        std::thread cutter (
            [&]
            {
                std::mt19937_64 moments { 7 };
                for (int made = 0; working && made < 10;)
                {
                    std::this_thread::sleep_for (
                        std::chrono::milliseconds (std::uniform_int_distribution<int> (100, 900) (moments)));
                    if (! working)
                        break;
                    const std::lock_guard lock (mutex);
                    cutLocked ("at a random moment");
                    ++made;
                }
            });
        for (int round = 0; round < rounds && ! HasFatalFailure(); ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round));
            workRound (round, *client, legacyPort);
        }
        working = false;
        cutter.join();
        client.reset();
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (60s), 0) << instrument->getOutput();
        instrument.reset();
    }
    ASSERT_FALSE (HasFatalFailure());

    std::cout << "[ cuts     ] " << cuts.size() << " images\n";
    for (std::size_t index = 0; index < cuts.size(); ++index)
    {
        checkCut (cuts[index], index);
        std::error_code ignored;
        fs::remove (cuts[index].image, ignored);
    }
}

namespace
{
/** What was answered as gone or stored when a cut of the removals' test was taken. */
struct AnsweredRemovals
{
    fs::path image;
    std::string moment;
    /** Deleted sounds by UUID text. */
    std::vector<std::string> deletedSounds;
    /** Files and folders deleted through the file-system service, below the data folder. */
    std::vector<std::string> deletedPaths;
    std::string calibration;
};
} // namespace

TEST_F (InstrumentPowerCut, DeletionsAndTheCalibrationBlockAnsweredBeforeACutHold)
{
    constexpr int rounds = 24;
    std::vector<AnsweredRemovals> taken;
    StoredSoundFolder::Sounds stored;
    {
        int port = 0;
        instrument = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), dataFolder().string(), port,
                                                         { InstrumentProcess::noFactoryContent });
        ASSERT_NE (instrument, nullptr);
        auto client = connect ("Client", port);
        for (int request = 0; request < 5; ++request)
        {
            ImportFromBufferRequest import;
            for (int n = 0; n < 10; ++n)
            {
                const auto uuid = newUuid();
                const auto bytes = StoredSoundFolder::makeSetList ("Kept " + std::to_string (request * 10 + n), uuid, 3000);
                stored[Corvane::uuidToBase64 (uuid)] = bytes;
                *import.add_buffer() = bytes;
            }
            ImportFromBufferResponse response;
            client->sounds().ImportFromBuffer (import, &response, InstrumentConnection::deadlineMs);
            ASSERT_EQ (response.result(), RESULT_OK);
        }

        AnsweredRemovals answeredSoFar;
        const auto cut = [&] (const std::string& moment) {
            answeredSoFar.moment = moment;
            answeredSoFar.image = outerMount->folder / ("removals-" + std::to_string (taken.size()) + ".img");
            if (cloneDisk (answeredSoFar.image))
                taken.push_back (answeredSoFar);
        };
        auto next = stored.begin();
        for (int round = 0; round < rounds && ! HasFatalFailure(); ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round));
            {
                std::vector<std::string> texts;
                for (int n = 0; n < 2 && next != stored.end(); ++n, ++next)
                    texts.push_back (next->first);
                ASSERT_EQ (client->deleteSounds (texts), RESULT_OK);
                answeredSoFar.deletedSounds.insert (answeredSoFar.deletedSounds.end(), texts.begin(), texts.end());
                cut ("right after a deletion");
            }
            if (round % 4 == 1)
            {
                SetCalibrationDataRequest request;
                request.set_calibration_data ("calibration block " + std::to_string (round) + std::string (600, char ('a' + round)));
                SetCalibrationDataResponse response;
                client->files().SetCalibrationData (request, &response, InstrumentConnection::deadlineMs);
                ASSERT_EQ (response.result(), RESULT_OK);
                answeredSoFar.calibration = request.calibration_data();
                cut ("right after a calibration block was set");
            }
            if (round % 4 == 3)
            {
                // A file, and a folder with its files.
                const auto folder = "Uploads/" + std::to_string (round);
                for (const auto* name : { "/one.bin", "/two.bin" })
                {
                    WriteFileRequest request;
                    request.set_file_path ((dataFolder() / (folder + name)).string());
                    request.set_buffer (std::string (4000, 'u'));
                    WriteFileResponse response;
                    client->files().WriteFile (request, &response, InstrumentConnection::deadlineMs);
                    ASSERT_EQ (response.result(), RESULT_OK);
                }
                for (const auto& [path, recursive] : { std::pair { folder + "/one.bin", false }, std::pair { folder, true } })
                {
                    DeleteFileRequest request;
                    request.set_file_path ((dataFolder() / path).string());
                    request.set_recursive (recursive);
                    DeleteFileResponse response;
                    client->files().DeleteFile (request, &response, InstrumentConnection::deadlineMs);
                    ASSERT_EQ (response.result(), RESULT_OK);
                    answeredSoFar.deletedPaths.push_back (path);
                    cut (recursive ? "right after a folder was deleted" : "right after a file was deleted");
                }
            }
        }
        client.reset();
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (60s), 0) << instrument->getOutput();
        instrument.reset();
    }
    ASSERT_FALSE (HasFatalFailure());

    int underTheirNames = 0, cameBack = 0, pathsBack = 0, calibrationsLost = 0;
    for (std::size_t index = 0; index < taken.size(); ++index)
    {
        const auto& cut = taken[index];
        SCOPED_TRACE ("cut " + std::to_string (index) + ", " + cut.moment);
        {
            LoopDevice device (cut.image, false);
            ASSERT_FALSE (device.device.empty());
            Mount mount (device.device, work.path() / "check");
            ASSERT_TRUE (mount.mounted) << "the image cannot be mounted";
            const auto data = mount.folder / "Instrument";

            // As the cut left the disk, before a start sweeps it.
            int found = 0;
            for (const auto& text : cut.deletedSounds)
                found += fs::exists (StoredSoundFolder::storedFilePath (data, Corvane::base64ToUuid (text))) ? 1 : 0;
            underTheirNames += found > 0 ? 1 : 0;
            EXPECT_EQ (found, 0) << "stored files of answered deletions are under their own names";

            int port = 0;
            auto program = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), data.string(), port,
                                                               { InstrumentProcess::noFactoryContent });
            ASSERT_NE (program, nullptr) << "the test instrument does not start on the image";
            {
                auto client = connect ("After the cut", port);
                GetCalibrationDataResponse calibration;
                client->files().GetCalibrationData ({}, &calibration, InstrumentConnection::deadlineMs);
                calibrationsLost += calibration.calibration_data() != cut.calibration ? 1 : 0;
                EXPECT_EQ (calibration.calibration_data(), cut.calibration) << "the calibration block answered last";
            }
            program->signal (SIGTERM);
            EXPECT_EQ (program->waitForExit (60s), 0) << program->getOutput();

            const auto rows = StoredSoundFolder::readSounds (data);
            int back = 0;
            for (const auto& text : cut.deletedSounds)
                back += rows.count (text) != 0 ? 1 : 0;
            cameBack += back > 0 ? 1 : 0;
            EXPECT_EQ (back, 0) << "answered deletions came back";
            int paths = 0;
            for (const auto& path : cut.deletedPaths)
                paths += fs::exists (data / path) ? 1 : 0;
            pathsBack += paths > 0 ? 1 : 0;
            EXPECT_EQ (paths, 0) << "deleted files or folders are back";
            for (const auto& [text, bytes] : stored)
                if (std::find (cut.deletedSounds.begin(), cut.deletedSounds.end(), text) == cut.deletedSounds.end())
                {
                    EXPECT_TRUE (rows.count (text) != 0 && rows.at (text) == bytes) << "the stored sound " << text;
                }
        }
        std::error_code ignored;
        fs::remove (cut.image, ignored);
    }
    std::cout << "[ cuts     ] " << taken.size() << " images: deleted sounds' files under their names in " << underTheirNames
              << ", deleted sounds back in " << cameBack << ", deleted paths back in " << pathsBack << ", calibration lost in "
              << calibrationsLost << "\n";
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
namespace
{
TEST_F (InstrumentPowerCut, ChangesAnsweredAfterSyncsThatLostTheirWritesWorkAgainAreThereAfterACut)
{
    // The log's syncs fail for a while, and each failing one loses on the disk what the log got
    // since the last one that worked, while the page cache keeps it; later syncs work.
    const auto flag = work.path() / "log-syncs-fail";
    const std::vector<std::string> environment { std::string (Corvane::TestInstrument::failingSyncsVariable) + "=" + flag.string(),
                                                 std::string (Corvane::TestInstrument::lostLogWritesImageVariable) + "=" + diskImage.string() };
    constexpr int rounds = 3;
    std::vector<std::pair<fs::path, std::vector<Uuid>>> taken;
    std::vector<Uuid> answered;
    int failedAnswers = 0;
    {
        for (int attempt = 0; attempt < 8 && instrument == nullptr; ++attempt)
        {
            const auto port = CorvaneTest::freeLoopbackPortPair();
            auto started = std::make_unique<InstrumentProcess> (
                InstrumentProcess::testInstrumentPath(),
                std::vector<std::string> { "--port", std::to_string (port), "--data-dir", dataFolder().string(), "--legacy-port", "0",
                                           InstrumentProcess::noFactoryContent },
                environment);
            if (started->waitForText ("zubi-test-instrument ready", 60s))
            {
                instrument = std::move (started);
                instrumentPort = port;
            }
        }
        ASSERT_NE (instrument, nullptr) << "the test instrument did not start";
        auto client = connect ("Client", instrumentPort);
        const auto import = [&] (const std::string& name) {
            const auto uuid = newUuid();
            ImportFromBufferRequest request;
            *request.add_buffer() = StoredSoundFolder::makeSetList (name, uuid, 3000);
            ImportFromBufferResponse response;
            client->sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
            if (response.result() == RESULT_OK)
                answered.push_back (uuid);
            else
                ++failedAnswers;
            return response.result() == RESULT_OK;
        };
        for (int n = 0; n < 5; ++n)
            ASSERT_TRUE (import ("Before " + std::to_string (n)));

        for (int round = 0; round < rounds; ++round)
        {
            std::ofstream (flag) << Corvane::TestInstrument::logSyncsFailOnly;
            for (int n = 0; n < 3; ++n)
                EXPECT_FALSE (import ("While failing " + std::to_string (round) + "." + std::to_string (n)));
            fs::remove (flag);
            for (int n = 0; n < 8; ++n)
            {
                import ("After " + std::to_string (round) + "." + std::to_string (n));
                const auto image = outerMount->folder / ("lost-writes-" + std::to_string (taken.size()) + ".img");
                if (n % 4 == 3 && cloneDisk (image))
                    taken.emplace_back (image, answered);
            }
        }
        instrument.reset();
    }
    EXPECT_GE (answered.size(), 5u + rounds * 6u) << "writes do not work again after the syncs do";

    int lostAnswers = 0, cutsThatLost = 0, cutsWithADamagedLog = 0;
    for (std::size_t index = 0; index < taken.size(); ++index)
    {
        const auto& [image, answeredBefore] = taken[index];
        SCOPED_TRACE ("cut " + std::to_string (index));
        LoopDevice device (image, false);
        ASSERT_FALSE (device.device.empty());
        Mount mount (device.device, work.path() / "check");
        ASSERT_TRUE (mount.mounted) << "the image cannot be mounted";
        int port = 0;
        auto program = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), (mount.folder / "Instrument").string(), port,
                                                           { InstrumentProcess::noFactoryContent });
        ASSERT_NE (program, nullptr) << "the test instrument does not start on the image";
        {
            auto client = connect ("After the cut", port);
            int lost = 0;
            for (const auto& uuid : answeredBefore)
            {
                ReadRecordRequest request;
                request.set_uuid (Corvane::uuidToBinaryString (uuid));
                ReadRecordResponse response;
                client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
                lost += response.result() == RESULT_OK ? 0 : 1;
            }
            lostAnswers += lost;
            cutsThatLost += lost > 0 ? 1 : 0;
        }
        const bool damaged = program->getOutput().find ("is damaged") != std::string::npos;
        cutsWithADamagedLog += damaged ? 1 : 0;
        EXPECT_FALSE (damaged) << program->getOutput();
        program->signal (SIGTERM);
        program->waitForExit (60s);
    }
    EXPECT_EQ (lostAnswers + cutsWithADamagedLog, 0) << "imports answered OK lost at " << cutsThatLost << " of " << taken.size()
                                                     << " cuts, a damaged log at " << cutsWithADamagedLog << " (" << failedAnswers
                                                     << " answers were errors)";
}
} // namespace
} // namespace CorvaneServerTest
