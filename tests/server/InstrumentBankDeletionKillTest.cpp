/*
 * Runs the instrument as a separate process, saves a bank through its legacy transfer port and
 * then deletes that bank under conditions that get in the way. One test makes the bank's folder
 * immutable, the other kills the process shortly after the command is sent. The bank's state is
 * read in three ways: its rows and its place in the collection list through an RPC connection, its
 * files directly from the disk. The three must agree on a bank that is whole, or, after a kill, on
 * one that is wholly gone.
 */
#include "LegacyTransferClient.h"
#include "RunningInstrument.h"

#include "API/Message/SoundLibraryMessages.pb.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "Utility/ReservedUuid.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Corvane;
using CorvaneServerTest::InstrumentConnection;

namespace
{
using LegacyClient = CorvaneTest::LegacyTransferClient;
namespace fs = std::filesystem;

class InstrumentBankDeletionKill : public CorvaneServerTest::RunningInstrument
{
protected:
    // 0x8001 is 32769 in decimal, the number that the BANK commands below use for the same bank.
    const Uuid bankUuid = ReservedUuid::forSampleBank (0, 0x8001).toUuid();

    std::string bankFolder() const { return getReservedUuidFolder ((dataFolder() / "Internal" / "Collections").string(), bankUuid); }

    /** The files below the bank's folder. */
    int bankFiles() const
    {
        int count = 0;
        std::error_code error;
        // A missing folder sets the error instead of throwing, so a deleted bank simply counts as
        // zero files.
        for (fs::recursive_directory_iterator entry (bankFolder(), error), end; ! error && entry != end; entry.increment (error))
            count += entry->is_regular_file (error) ? 1 : 0;
        return count;
    }

    /** How many of the bank's three multisamples have their rows. */
    int multiSampleRows (InstrumentConnection& reader) const
    {
        int found = 0;
        for (std::uint32_t index = 0; index < 3; ++index)
        {
            // The rows are asked for by UUIDs built from the bank's number and the index, so they
            // can be looked up even when the bank itself is no longer listed.
            const auto uuid = ReservedUuid (0, ReservedUuid::multiSample, 0x8001, index).toUuid();
            ZubiProtocolMessage::ReadRecordRequest request;
            request.set_uuid (std::string (uuid.getBytes().begin(), uuid.getBytes().end()));
            ZubiProtocolMessage::ReadRecordResponse response;
            reader.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            found += response.result() == ZubiProtocolMessage::RESULT_OK ? 1 : 0;
        }
        return found;
    }

    bool listsTheBank (InstrumentConnection& browser) const
    {
        ZubiProtocolMessage::GetAllSampleCollectionInfoResponse all;
        browser.sounds().GetAllSampleCollectionInfo ({}, &all, InstrumentConnection::deadlineMs);
        EXPECT_EQ (all.result(), ZubiProtocolMessage::RESULT_OK);
        // The list carries UUIDs as raw bytes, so they are compared in that form and not as text.
        for (const auto& info : all.collection_info())
            if (info.uuid() == std::string (bankUuid.getBytes().begin(), bankUuid.getBytes().end()))
                return true;
        return false;
    }
};
/** A folder whose entries nobody, root included, can add, remove or rename while it holds. */
class ImmutableFolder
{
public:
    // The flag may be refused, for lack of rights or of support in the file system. The result is
    // kept for isHeld, and the test asks it before it goes on.
    explicit ImmutableFolder (const std::string& folder) : path (folder) { held = setFlag (true); }
    ~ImmutableFolder()
    {
        // Cleared only if it was set here. A flag left behind would keep the data folder from
        // being removed.
        if (held)
            setFlag (false);
    }
    bool isHeld() const noexcept { return held; }

private:
    bool setFlag (bool on)
    {
        const int fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        // The current flags are read first and a single bit is changed, so that the folder's other
        // flags stay as they are.
        bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close (fd);
        return done;
    }

    std::string path;
    bool held = false;
};

} // namespace

TEST_F (InstrumentBankDeletionKill, ADeletionOfABankWhoseFolderCannotGoLeavesTheBankAsItWas)
{
    const int legacyPort = LegacyClient::portFromOutput (instrument->getOutput());
    ASSERT_GT (legacyPort, 0) << instrument->getOutput();
    {
        LegacyClient saver (legacyPort);
        CorvaneTest::saveLegacyTestBank (saver, "Kept Bank");
    }
    ASSERT_EQ (bankFiles(), 3);
    {
        // Holds until the end of this block. The deletion and the first checks run with the folder
        // locked, the restart below with the folder free again.
        ImmutableFolder locked (bankFolder());
        if (! locked.isHeld())
            GTEST_SKIP() << "the bank's folder cannot be made immutable here (it takes root and a file system with the flag)";
        LegacyClient deleter (legacyPort);
        ASSERT_EQ (deleter.command ("VERS 102"), "200 OK");
        // The reply is not checked: the rows, the files and the list decide whether the bank was
        // kept.
        deleter.command ("BANK 32769 1");
        auto reader = connect ("beside the deletion");
        EXPECT_EQ (multiSampleRows (*reader), 3) << "a deletion that cannot remove the folder keeps the rows";
        EXPECT_EQ (bankFiles(), 3);
        EXPECT_TRUE (listsTheBank (*reader));
    }

    // With the folder free again, a start could carry out a deletion that was left pending. The
    // refused one must leave nothing of the kind, so the bank is whole after the restart too.
    stop();
    start();
    ASSERT_NE (instrument, nullptr);
    auto reader = connect ("after a restart");
    EXPECT_EQ (multiSampleRows (*reader), 3);
    EXPECT_EQ (bankFiles(), 3);
    EXPECT_TRUE (listsTheBank (*reader)) << instrument->getOutput();
}

TEST_F (InstrumentBankDeletionKill, AStartFinishesABankDeletionThatAKillCutShort)
{
    // Kill moments after the deletion is sent, each twice: the deletion is then not begun, under
    // way or done, and each start must find the bank whole or gone.
    const int killMicroseconds[] = { 0, 0, 300, 300, 700, 700, 1000, 1000, 1500, 1500, 2000, 2000, 3000, 3000, 5000, 5000, 10000, 10000 };
    int whole = 0, gone = 0;
    for (const int moment : killMicroseconds)
    {
        SCOPED_TRACE ("killed " + std::to_string (moment) + " us after the deletion");
        // The program is stopped before its data folder is removed, and each round begins with a
        // first start on an empty folder and a newly saved bank.
        stop();
        fs::remove_all (dataFolder());
        start();
        ASSERT_NE (instrument, nullptr);
        const int legacyPort = LegacyClient::portFromOutput (instrument->getOutput());
        ASSERT_GT (legacyPort, 0) << instrument->getOutput();
        {
            LegacyClient saver (legacyPort);
            CorvaneTest::saveLegacyTestBank (saver, "Doomed Bank");
        }
        ASSERT_EQ (bankFiles(), 3);
        {
            LegacyClient deleter (legacyPort);
            ASSERT_EQ (deleter.command ("VERS 102"), "200 OK");
            // Sent without waiting for the reply, so that the kill can fall into the deletion. The
            // line end is therefore written out here.
            deleter.send ("BANK 32769 1\r\n");
            std::this_thread::sleep_for (std::chrono::microseconds (moment));
            // SIGKILL cannot be caught, so no clean-up code runs in the program. The wait makes
            // sure that the process is gone before the next one opens the same folder.
            instrument->signal (SIGKILL);
            instrument->waitForExit (std::chrono::seconds (60));
            instrument.reset();
        }

        // This start has to bring rows and files into agreement, whatever the kill left behind.
        start();
        ASSERT_NE (instrument, nullptr);
        auto reader = connect ("after the kill");
        const int rows = multiSampleRows (*reader);
        const int files = bankFiles();
        const bool listed = listsTheBank (*reader);
        // Three rows mean that the deletion did not take effect. Any other count goes to the
        // second branch, where a partial one, such as two, fails the check for zero.
        if (rows == 3)
        {
            ++whole;
            EXPECT_EQ (files, 3) << "a bank whose rows stayed keeps its files";
            EXPECT_TRUE (listed);
        }
        else
        {
            ++gone;
            EXPECT_EQ (rows, 0) << "the rows go in one commit";
            EXPECT_EQ (files, 0) << "no file of a deleted bank stays without its rows\n" << instrument->getOutput();
            EXPECT_FALSE (listed) << "a deleted bank is no collection";
        }
    }
    // Printed and not checked, because how the rounds divide depends on the machine's timing.
    std::cout << "[ kills    ] bank whole after " << whole << ", gone after " << gone << "\n";
}
