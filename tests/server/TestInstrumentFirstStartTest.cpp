// The test instrument's first start on an empty data folder, as its own process over 127.0.0.1:
// the sample-collection listing shows the factory bank once its rows are there, and a kill at any
// moment of the first start leaves a folder whose next starts hold the whole factory content, made
// once. A data folder whose library holds the factory content without the file that marks it made
// keeps the musician's edits, deletions and selection at its next start. ZUBI_KILL_MOMENTS sets the
// number of moments (20 by default).

#include "FactoryContentCheck.h"
#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "TestInstrument/FactoryContent.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using CorvaneTest::InstrumentProcess;

// Text that atoi reads as zero or below, such as "abc" or "-3", gives 20 just as an unset variable
// does, while "5" gives 5. The result is therefore above zero, which the division by the number of
// moments in the kill test needs.
int killMoments()
{
    const char* text = std::getenv ("ZUBI_KILL_MOMENTS");
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : 20;
}

// No program runs when a test begins. Each test starts and stops its own as often as it needs, and
// the starts of one test share the data folder, so what one leaves on disk is what the next one
// finds.
class TestInstrumentFirstStart : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a missing program is reported once
    // and not as a row of failed starts.
    void SetUp() override { ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty()) << "the test instrument was not built beside the tests"; }

    // A folder below the temporary one, so that a test can remove it whole and the next start
    // still has a place to make it in.
    fs::path dataFolder() const { return folder.path() / "Instrument"; }

    /** Starts the test instrument with its factory content on the data folder; null when it does not get ready. */
    std::unique_ptr<InstrumentProcess> start()
    {
        return InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), dataFolder().string(), port);
    }

    // Takes the caller's pointer by reference and leaves it null, so anything wanted from the
    // program, such as its output, has to be read before.
    static void stop (std::unique_ptr<InstrumentProcess>& program)
    {
        program->signal (SIGTERM);
        // The exit status is optional: a program still running after 60 seconds gives none, which
        // differs from 0 and fails here just as a bad exit status does.
        EXPECT_EQ (program->waitForExit (60s), 0) << program->getOutput();
        program.reset();
    }

    /** The factory bank's name as the sample-collection listing gives it; empty when it is not listed. */
    std::string listedBankName()
    {
        InstrumentConnection client (application, port, "Lister");
        EXPECT_TRUE (client.isRegistered());
        GetAllSampleCollectionInfoResponse all;
        client.sounds().GetAllSampleCollectionInfo ({}, &all, InstrumentConnection::deadlineMs);
        // The bank is found by its UUID, so one listed under a wrong name returns that name and
        // shows up in the caller's comparison.
        for (const auto& info : all.collection_info())
            if (info.uuid() == FactoryContentCheck::bankUuidBytes())
                return info.name();
        return {};
    }

    CorvaneTest::TemporaryFolder folder;
    int port = 0;
    // Shared by the connections of a test. As a member of the fixture it outlives them, since they
    // are locals of the test bodies and helpers.
    rpcz::application application;
};
} // namespace

TEST_F (TestInstrumentFirstStart, ListsTheFactoryBankOnceItsRowsAreThere)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run == 0 ? "the first start" : "the next start");
        auto program = start();
        ASSERT_NE (program, nullptr);
        // Asked once with no waiting, so the bank has to be listed as soon as the program is
        // ready. The check is not fatal, so the program is still stopped in order.
        EXPECT_EQ (listedBankName(), FactoryContentCheck::bankName) << "the factory bank is not listed";
        stop (program);
    }
}

TEST_F (TestInstrumentFirstStart, AStartWithoutTheMarkerKeepsTheEditedAndDeletedFactorySoundsAndTheSelection)
{
    using Corvane::TestInstrument::FactoryContent;
    using Corvane::ReservedUuid;
    const std::string selectPath = "|Current Performance|Select";
    const auto factory = [] (std::uint8_t kind, std::uint32_t index) {
        return Corvane::uuidToBinaryString (ReservedUuid (FactoryContent::bankOwner, kind, FactoryContent::bankIndex, index).toUuid());
    };
    // The first entry is also the performance selected below. It has index 1 because a first start
    // selects index 0, and a selection put back to that would otherwise go unnoticed.
    const std::vector<std::string> edited { factory (ReservedUuid::performance, 1), factory (ReservedUuid::program, 0),
                                            factory (ReservedUuid::program, 1) };
    const auto deleted = factory (ReservedUuid::performance, 2);
    const auto rowOf = [] (InstrumentConnection& client, const std::string& uuid) {
        GetRowIdsForUuidsRequest request;
        request.add_uuid (uuid);
        GetRowIdsForUuidsResponse response;
        client.sounds().GetRowIdsForUuids (request, &response, InstrumentConnection::deadlineMs);
        // Row 0 stands for no row, which the check on the deleted sound relies on.
        return response.row_id_size() == 1 ? response.row_id (0) : std::int64_t (0);
    };
    const auto authorOf = [] (InstrumentConnection& client, std::int64_t row) {
        ReadRecordRequest request;
        request.set_row_id (row);
        ReadRecordResponse response;
        client.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
        return response.record().info().author();
    };

    std::int64_t selected = 0;
    {
        auto program = start();
        ASSERT_NE (program, nullptr);
        InstrumentConnection client (application, port, "Musician");
        ASSERT_TRUE (client.isRegistered());
        for (const auto& uuid : edited)
        {
            UpdateMetadataRequest request;
            // The range is given as its first row and the row after its last, so row 7 alone is
            // sent as 7 and 8.
            request.add_id_range (rowOf (client, uuid));
            request.add_id_range (rowOf (client, uuid) + 1);
            // Names the one field to take from the example record, whose other fields are left
            // unset.
            request.add_column_to_update (SoundDatabase::COLUMN_AUTHOR);
            request.mutable_example_record()->mutable_info()->set_author ("Musician");
            UpdateMetadataResponse response;
            client.sounds().UpdateMetadata (request, &response, InstrumentConnection::deadlineMs);
            ASSERT_EQ (response.result(), RESULT_OK);
        }
        // Deletion takes the UUID as base64 text, while the row lookup takes its 16 bytes.
        ASSERT_EQ (client.deleteSounds ({ Corvane::uuidToBase64 (Corvane::Uuid::fromBytes (deleted.data(), deleted.size())) }), RESULT_OK);
        selected = rowOf (client, edited.front());
        Value row;
        row.set_int_64_value (selected);
        ASSERT_EQ (client.setValue (selectPath, row), RESULT_OK);
        stop (program);
    }

    // As a folder made before the marker existed, or one whose marker was lost.
    const auto marker = dataFolder() / "Internal" / "sonavex" / "FACTORY" / "Imported";
    // Removing a file that does not exist returns false, so this also proves that the first start
    // wrote the marker.
    ASSERT_TRUE (fs::remove (marker));
    // The first run has to recognise the content without the marker, and the second finds the
    // marker the first one wrote. Edits, deletion and selection must come through both.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run == 0 ? "the start without the marker" : "the start after it");
        auto program = start();
        ASSERT_NE (program, nullptr);
        InstrumentConnection client (application, port, "Musician");
        ASSERT_TRUE (client.isRegistered());
        int kept = 0;
        for (const auto& uuid : edited)
            kept += authorOf (client, rowOf (client, uuid)) == "Musician" ? 1 : 0;
        EXPECT_EQ (kept, int (edited.size())) << "edits of factory sounds went back";
        EXPECT_EQ (rowOf (client, deleted), 0) << "a deleted factory sound came back";
        EXPECT_EQ (client.digest (selectPath).value().int_64_value(), selected) << "the selected performance was replaced";
        stop (program);
        EXPECT_TRUE (fs::exists (marker)) << "the folder is marked as holding the content";
        std::cout << "[ marker   ] " << kept << " of " << edited.size() << " edits of factory sounds kept\n";
    }
}

TEST_F (TestInstrumentFirstStart, AKillAtAnyMomentLeavesTheWholeFactoryContentToTheNextStarts)
{
    // Without reference content the kills would prove nothing, so the test ends before it spends
    // time on them.
    ASSERT_FALSE (FactoryContentCheck::reference().rows.empty());

    // The moments spread over the start up to a little after "ready", as long as it takes here.
    const auto began = Clock::now();
    {
        auto program = start();
        ASSERT_NE (program, nullptr);
        stop (program);
    }
    // Covers the orderly stop as well as the start, so the last kills can fall after the program
    // is ready.
    const auto startTime = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - began);
    const int moments = killMoments();
    int incomplete = 0, unlisted = 0;

    for (int moment = 0; moment < moments && ! HasFatalFailure(); ++moment)
    {
        // Multiplying before dividing keeps whole milliseconds. With a start time of 1000 ms and
        // 20 moments, moment 0 is at 50 ms, moment 10 at 50 + 1300 * 10 / 20 = 700 ms and moment
        // 19 at 1285 ms.
        const auto killAt = 50ms + (startTime + 300ms) * moment / moments;
        SCOPED_TRACE ("killed " + std::to_string (killAt.count()) + " ms after the spawn");
        fs::remove_all (dataFolder());
        {
            // Spawned directly, because start() returns only once the program is ready and the
            // kill has to be able to come earlier.
            InstrumentProcess killed (InstrumentProcess::testInstrumentPath(),
                                      { "--port", std::to_string (CorvaneTest::freeLoopbackPortPair()), "--data-dir", dataFolder().string(),
                                        "--legacy-port", "0" });
            std::this_thread::sleep_for (killAt);
            killed.signal (SIGKILL);
            // The process must be gone before the next start opens the same folder. Its status is
            // not compared with 0, since a killed program does not exit in order.
            ASSERT_TRUE (killed.waitForExit (60s).has_value());
        }

        // Every start after the kill, not only the first: the content is there whole, and made once.
        bool whole = true, listedEachTime = true;
        FactoryContentCheck::Content previous;
        for (int run = 0; run < 2; ++run)
        {
            SCOPED_TRACE (run == 0 ? "the first start after the kill" : "the start after it");
            auto program = start();
            ASSERT_NE (program, nullptr) << "the program does not start after the kill";
            // Output and listing are taken while the program is there, as stop() resets the
            // pointer. The folder is read only after the stop, when the program no longer writes
            // to it.
            const auto output = program->getOutput();
            const auto listed = listedBankName();
            stop (program);
            EXPECT_EQ (listed, FactoryContentCheck::bankName) << "the factory bank is not listed";
            EXPECT_EQ (output.find ("cannot be read"), std::string::npos) << output;
            const auto found = FactoryContentCheck::read (dataFolder());
            const auto problems = FactoryContentCheck::problems (found);
            EXPECT_EQ (problems, "");
            whole = whole && problems.empty();
            listedEachTime = listedEachTime && listed == FactoryContentCheck::bankName;
            if (run == 1)
            {
                // Content made a second time could be complete and pass the check above, so the
                // rows are also compared with those of the run before.
                EXPECT_TRUE (found.rows == previous.rows) << "a later start made the factory content again";
                whole = whole && found.rows == previous.rows;
            }
            previous = found;
        }
        // Counts kills and not starts: a kill after which both starts find problems adds one.
        incomplete += whole ? 0 : 1;
        unlisted += listedEachTime ? 0 : 1;
    }
    std::cout << "[ kills    ] " << incomplete << " of " << moments << " kills within " << (startTime + 350ms).count()
              << " ms of a first start left the factory content incomplete; after " << unlisted
              << " the factory bank was not listed\n";
}
} // namespace CorvaneServerTest
