// A bank sent through the legacy sample-transfer service, seen by the editor's clients: another
// client hears of the multisample rows and of the saved bank as a sample collection, and a
// multisample selected for audition shows by name in the current performance's oscillator zones.
#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteSoundLibrary.h"
#include "Utility/ReservedUuid.h"

#include "InstrumentProcess.h"
#include "LegacyTransferClient.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <mutex>
#include <set>

namespace CorvaneClientTest
{
using namespace std::chrono_literals;
using Corvane::Client;
using Corvane::QztClient;
using Corvane::ReservedUuid;
using Corvane::SoundLibraryBase;
using Corvane::Uuid;
using CorvaneTest::InstrumentProcess;
using CorvaneTest::LegacyTransferClient;

namespace
{
/** The bank the test transfer sends (32769) and its multisamples 0 "Bass", 1 "Piano", 2 "Kick". */
const Uuid bankUuid = ReservedUuid::forSampleBank (ReservedUuid::maker, 0x8001).toUuid();

Uuid multiSampleUuid (std::uint32_t index) { return ReservedUuid (ReservedUuid::maker, ReservedUuid::multiSample, 0x8001, index).toUuid(); }

/** What a library's listeners hear of added rows and collections. */
struct Heard : SoundLibraryBase::Listener
{
    std::mutex mutex;
    std::set<std::int64_t> addedRows;
    std::map<Uuid, std::string> addedCollections;

    void soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rows) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (std::size_t i = 0; i < rows.getNumRanges(); ++i)
            for (auto row = rows.getRangeStart (i); row < rows.getRangeEnd (i); ++row)
                addedRows.insert (row);
    }

    void sampleCollectionAdded (SoundLibraryBase&, const std::map<Uuid, std::string>& collections) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        addedCollections.insert (collections.begin(), collections.end());
    }

    std::set<std::int64_t> rows()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return addedRows;
    }

    std::map<Uuid, std::string> collections()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return addedCollections;
    }
};

void stopInstrument (InstrumentProcess& instrument)
{
    instrument.signal (SIGTERM);
    EXPECT_EQ (instrument.waitForExit (60s), 0) << instrument.getOutput();
}
} // namespace

TEST (InstrumentProgramLegacyTransferWire, AnotherClientHearsTheTransferredRowsAndTheSavedCollection)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
    ASSERT_NE (instrument, nullptr);
    const int legacyPort = LegacyTransferClient::portFromOutput (instrument->getOutput());
    ASSERT_GT (legacyPort, 0) << instrument->getOutput();

    QztClient listener;
    ASSERT_EQ (listener.connectTo ("Listener", "1.0", "127.0.0.1", port), Client::connected);
    auto library = listener.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);
    Heard heard;
    library->addListener (&heard);

    {
        LegacyTransferClient sender (legacyPort);
        CorvaneTest::saveLegacyTestBank (sender, "Wire Bank");
    }

    std::vector<std::int64_t> bankRows;
    ASSERT_TRUE (library->getRowIdsForUuids ({ multiSampleUuid (0), multiSampleUuid (1), multiSampleUuid (2) }, bankRows));
    ASSERT_EQ (bankRows.size(), 3u);
    const std::set<std::int64_t> expectedRows (bankRows.begin(), bankRows.end());
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return heard.rows() == expectedRows; })) << heard.rows().size();
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return heard.collections().count (bankUuid) != 0; }));
    EXPECT_EQ (heard.collections(), (std::map<Uuid, std::string> { { bankUuid, "Wire Bank" } }));
    library->removeListener (&heard);
    listener.disconnect();
    stopInstrument (*instrument);
}

// The instrument program's voice model ("Off") keeps no oscillator, so the zones to audition in
// are the test instrument's: the same root and service with the product's voice model.
TEST (InstrumentProgramLegacyTransferWire, ASelectedMultiSampleIsAuditionedInEveryZoneOfTheCurrentPerformance)
{
    ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty()) << "zubi-test-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), data.path().string(), port, { InstrumentProcess::noFactoryContent });
    ASSERT_NE (instrument, nullptr);
    const int legacyPort = LegacyTransferClient::portFromOutput (instrument->getOutput());
    ASSERT_GT (legacyPort, 0) << instrument->getOutput();

    QztClient client;
    ASSERT_EQ (client.connectTo ("Auditioner", "1.0", "127.0.0.1", port), Client::connected);
    const auto zonePath = [] (int layer)
    {
        return "|Current Performance|Object|Tracks|" + std::to_string (layer)
               + "|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|";
    };
    std::vector<Corvane::ObjectReference<Corvane::RemoteObject>> zones;
    int firstLayer = -1;
    for (int layer = 0; layer < 4; ++layer)
        if (auto zone = client.getObject (zonePath (layer) + "MultiSample"))
        {
            zones.push_back (zone);
            firstLayer = firstLayer < 0 ? layer : firstLayer;
        }
    ASSERT_FALSE (zones.empty()) << "the current performance has no multisample zone";

    // A channel select left on one side of a stereo pair goes back to both with the selection.
    auto channelSelect = client.getObject (zonePath (firstLayer) + "Channel Select");
    ASSERT_NE (channelSelect, nullptr);
    channelSelect->setValue (Corvane::Value::makeInt (1), Corvane::ChangeType::userAction);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return channelSelect->getValue().getInt() == 1; }));

    LegacyTransferClient sender (legacyPort);
    CorvaneTest::sendLegacyTestBank (sender, "Audition Bank");
    EXPECT_EQ (sender.command ("SLMS 1"), "200 OK");

    // Before the save: the zones name the multisample from the bank still being sent.
    for (auto& zone : zones)
    {
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return zone->getValue().getUuid() == multiSampleUuid (1); })) << zone->getFullPath();
        EXPECT_EQ (zone->getTextForValue (zone->getValue()), "Piano") << zone->getFullPath();
    }

    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return channelSelect->getValue().getInt() == 0; }));
    EXPECT_EQ (sender.command ("SAVE"), "221 All images saved");
    EXPECT_EQ (sender.command ("QUIT"), "225 Quit complete");
    EXPECT_EQ (sender.command ("DONE"), "220 Session complete");
    // After the save the bank is loaded again from its files and still names the zones' multisample.
    for (auto& zone : zones)
        EXPECT_EQ (zone->getTextForValue (zone->getValue()), "Piano") << zone->getFullPath();
    // How it stops is the next test's matter.
    client.disconnect();
}

TEST (InstrumentProgramLegacyTransferWire, AnInstrumentThatAuditionedATransferStopsCleanly)
{
    ASSERT_FALSE (InstrumentProcess::testInstrumentPath().empty()) << "zubi-test-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), data.path().string(), port, { InstrumentProcess::noFactoryContent });
    ASSERT_NE (instrument, nullptr);
    const int legacyPort = LegacyTransferClient::portFromOutput (instrument->getOutput());
    ASSERT_GT (legacyPort, 0) << instrument->getOutput();
    {
        LegacyTransferClient sender (legacyPort);
        CorvaneTest::sendLegacyTestBank (sender, "Audition Bank");
        EXPECT_EQ (sender.command ("SLMS 1"), "200 OK");
        EXPECT_EQ (sender.command ("SAVE"), "221 All images saved");
        EXPECT_EQ (sender.command ("QUIT"), "225 Quit complete");
        EXPECT_EQ (sender.command ("DONE"), "220 Session complete");
    }
    stopInstrument (*instrument);
}
} // namespace CorvaneClientTest
