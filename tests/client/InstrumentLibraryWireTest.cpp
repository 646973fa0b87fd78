// The instrument program keeps what a client saves in its sound library, across a stop and a
// kill: a client in this process talks to the program over 127.0.0.1.
#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"

#include "Bank/Performance.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include "InstrumentDataFolder.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace CorvaneClientTest
{
using namespace std::chrono_literals;
using Corvane::Client;
using Corvane::QztClient;
using Corvane::Value;
using CorvaneTest::InstrumentProcess;

namespace
{
// Object paths are names joined by '|'. holderPath is built from performancePath, so it must stay
// below it, and it names child 0 of the performance's Modulators, the one the restart test
// creates.
const std::string performancePath = "|Current Performance|Object";
const std::string holderPath = performancePath + "|Modulators|0";

// A missing object gives "(none)" instead of a null dereference, so a failed lookup shows as a
// plain mismatch in a comparison and as readable text in a failure message.
std::string textOf (const Corvane::ObjectReference<Corvane::RemoteObject>& object)
{
    return object != nullptr ? object->getTextForValue (object->getValue()) : std::string ("(none)");
}

// The path of the first value lane's "Name" below the step sequencer of the first holder.
std::string firstValueLaneName (QztClient& client)
{
    std::vector<Corvane::ObjectReference<Corvane::Object>> objects;
    client.fetchObjectsBelowPath (holderPath + "|Object", objects);
    for (const auto& object : objects)
    {
        const auto path = object != nullptr ? object->getFullPath() : std::string();
        // A path ending in "|Value Lanes|0|Name" passes, while "|Value Lanes|0|Object|X|Name"
        // belongs to something nested inside the lane and is skipped. The search for "|Object|"
        // starts at the lanes because holderPath itself already contains one. The size check keeps
        // size() - 5 from wrapping below zero.
        if (path.find ("|Value Lanes|") != std::string::npos && path.size() > 5 && path.compare (path.size() - 5, 5, "|Name") == 0
            && path.find ("|Object|", path.find ("|Value Lanes|")) == std::string::npos)
            return path;
    }
    // An empty path means the lane has not appeared yet; the caller polls until it gets a path.
    return {};
}
} // namespace

// Two runs of the program share one data folder. The first builds a performance, saves it, renames
// it and saves it again, then stops on SIGTERM; the second selects the saved row and must show the
// later name, the modulator type and the lane name.
TEST (InstrumentProgramLibrary, ASavedAndRenamedPerformanceComesBackAfterARestart)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = (data.path() / "Instrument").string();
    int port = 0;
    // The row id and the lane's path outlive the first run, because the second run uses them to
    // select the performance and to find the same lane again.
    std::int64_t rowId = 0;
    std::string laneNamePath;

    {
        auto instrument = InstrumentProcess::startOnFreePort (folder, port);
        ASSERT_NE (instrument, nullptr);
        {
            QztClient client;
            ASSERT_EQ (client.connectTo ("Library Test", "1.0", "127.0.0.1", port), Client::connected);

            // A step sequencer whose first value lane has a name of its own.
            auto modulators = client.getObject (performancePath + "|Modulators");
            ASSERT_NE (modulators, nullptr);
            ASSERT_EQ (modulators->createChildren (0, 1, Corvane::ChangeType::direct), 1);
            ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client.getObject (holderPath + "|Type") != nullptr; }, 60000));
            // Choosing the type is what brings the value lanes into being, and they arrive some
            // time later, hence the polling that follows.
            client.getObject (holderPath + "|Type")->setValueFromText ("Step Sequencer", Corvane::ChangeType::userAction);
            // The condition assigns as it tests, so when the wait succeeds laneNamePath holds the
            // path that ended it.
            ASSERT_TRUE (CorvaneTest::waitFor ([&] { return ! (laneNamePath = firstValueLaneName (client)).empty(); }, 60000));
            client.getObject (laneNamePath)->setValue (Value::makeText ("Kept Lane"), Corvane::ChangeType::userAction);
            // Each edit is read back before the save, so a later mismatch points at saving or
            // loading and not at an edit still on its way.
            ASSERT_TRUE (CorvaneTest::waitFor ([&] { return textOf (client.getObject (laneNamePath)) == "Kept Lane"; }, 60000));

            auto name = client.getObject (performancePath + "|Name");
            ASSERT_NE (name, nullptr);
            name->setValue (Value::makeText ("Saved Pad"), Corvane::ChangeType::userAction);
            ASSERT_TRUE (CorvaneTest::waitFor ([&] { return textOf (name) == "Saved Pad"; }, 60000));

            auto performance = client.getObject (performancePath);
            // Row 0 asks for a new row, and the positive result is that row's id. Passing the id
            // back below overwrites the same row and must return the same number.
            rowId = performance->writeToDatabase (0, nullptr);
            ASSERT_GT (rowId, 0);

            // Renamed, and written again to its row.
            name->setValue (Value::makeText ("Renamed Pad"), Corvane::ChangeType::userAction);
            ASSERT_TRUE (CorvaneTest::waitFor ([&] { return textOf (name) == "Renamed Pad"; }, 60000));
            EXPECT_EQ (performance->writeToDatabase (rowId, nullptr), rowId);
        }
        // The client's scope has closed by now, so the program is stopped with no connection from
        // this test left open.
        instrument->signal (SIGTERM);
        // Exit status 0 is required here: a run that times out or ends with an error fails before
        // the second start.
        ASSERT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
    }

    auto instrument = InstrumentProcess::startOnFreePort (folder, port);
    ASSERT_NE (instrument, nullptr);
    {
        QztClient client;
        ASSERT_EQ (client.connectTo ("Library Reader", "1.0", "127.0.0.1", port), Client::connected);
        auto select = client.getObject ("|Current Performance|Select");
        ASSERT_NE (select, nullptr);
        // Writing the row id to Select loads that row as the current performance.
        select->setValue (Value::makeInt64 (rowId), Corvane::ChangeType::userAction);

        // Loading takes time, so the name is polled. The type and lane checks below read just once
        // and rely on the name's arrival to show that the load has happened.
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return textOf (client.getObject (performancePath + "|Name")) == "Renamed Pad"; }, 60000))
            << textOf (client.getObject (performancePath + "|Name"));
        EXPECT_EQ (textOf (client.getObject (holderPath + "|Type")), "Step Sequencer");
        EXPECT_EQ (textOf (client.getObject (laneNamePath)), "Kept Lane");
    }
    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
}

// A second thread saves new rows without pause while the test thread kills the program, so the
// kill can land inside a write. The restarted program's database must then pass its integrity
// check, hold every confirmed row and have a readable file for each.
TEST (InstrumentProgramLibrary, AKillWhileAClientSavesLeavesAWholeDatabaseWhoseRowsAllHaveTheirFiles)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort (folder.string(), port);
    ASSERT_NE (instrument, nullptr);

    // Counts only the saves that were confirmed with a row id; the writer thread adds to it while
    // the test thread polls it.
    std::atomic<int> written { 0 };
    {
        QztClient client;
        ASSERT_EQ (client.connectTo ("Library Writer", "1.0", "127.0.0.1", port), Client::connected);
        auto performance = client.getObject (performancePath);
        ASSERT_NE (performance, nullptr);

        std::thread writer ([&] {
            for (int i = 0; i < 200; ++i)
            {
                // Once the program is dead a write no longer yields a positive id, which is how
                // the writer ends before its 200 rounds are up.
                if (performance->writeToDatabase (0, nullptr) <= 0)
                    return;
                ++written;
            }
        });
        // Killed in the middle of the writes.
        CorvaneTest::waitFor ([&] { return written.load() >= 60; }, 60000);
        instrument->signal (SIGKILL);
        writer.join();
        instrument->waitForExit (30s);
    }
    EXPECT_GE (written.load(), 60);
    // A count of 200 would mean the loop ran out by itself and the kill interrupted nothing.
    EXPECT_LT (written.load(), 200) << "the kill came before the last write";

    instrument = InstrumentProcess::startOnFreePort (folder.string(), port);
    ASSERT_NE (instrument, nullptr) << "the program starts again on the killed library";

    DatabaseFile database (folder);
    EXPECT_EQ (database.strings ("PRAGMA integrity_check"), std::vector<std::string> { "ok" });
    const auto uuids = database.strings ("SELECT UUID FROM SoundDatabase");
    // More rows than confirmed saves are allowed: with 60 confirmed, a 61st may have been
    // committed although its answer never reached the client. Fewer would mean a confirmed save
    // was lost.
    EXPECT_GE (static_cast<int> (uuids.size()), written.load());
    for (const auto& text : uuids)
    {
        const auto uuid = Corvane::base64ToUuid (text);
        ZubiProtocolMessage::Performance stored;
        ZubiProtocolMessage::ObjectInfo info;
        // Each row's UUID leads to its file, which must parse as a Performance; a row without a
        // whole file fails here under its UUID.
        EXPECT_TRUE (Corvane::readMessageFromFile (storedFilePath (folder, uuid).string(), stored, "Performance", 2, &info)) << uuid.toString();
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
}

TEST (InstrumentProgramLibrary, ADatabaseFileThatCannotBeOpenedStopsTheProgramWithAClearError)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    // A file where the database's folder should be: a damaged database would be set aside and
    // the start go on.
    data.writeFile ("Instrument/Internal/Database", "not a folder");
    // The library opens before the ports are bound, so the port is never taken.
    InstrumentProcess instrument ({ "--port", "47613", "--data-dir", (data.path() / "Instrument").string() });
    // No signal is sent, so the program has to end by itself. The result is empty if it is still
    // running after 60 s, and must be tested before it is dereferenced.
    const auto status = instrument.waitForExit (60s);
    ASSERT_TRUE (status);
    EXPECT_NE (*status, 0);
    // The output has to give both the reason and the database's file name.
    EXPECT_NE (instrument.getOutput().find ("cannot open the sound database"), std::string::npos) << instrument.getOutput();
    EXPECT_NE (instrument.getOutput().find ("corvane.db"), std::string::npos) << instrument.getOutput();
}
} // namespace CorvaneClientTest
