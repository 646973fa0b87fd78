// A client in this process edits the current performance of the instrument program over 127.0.0.1.
#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteParameterDescriptor.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>

namespace CorvaneClientTest
{
using namespace std::chrono_literals;
using Corvane::Client;
using Corvane::QztClient;
using Corvane::Value;
using CorvaneTest::InstrumentProcess;

// Follows one tempo change along its whole way: a proxy of the first client sends it, the program
// takes it, and a second client that had no part in the change reads it. The test ends with an
// orderly stop, so a change that upset the shutdown would fail here too.
TEST (InstrumentProgramCurrentPerformance, ShowsTheDefaultPerformanceWhoseTempoAClientSetsAndReadsBack)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    // Declared before the process, so it is destroyed after it: the folder outlives the program
    // that writes into it.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
    ASSERT_NE (instrument, nullptr);

    {
        // The inner scope closes both connections and releases their proxies before the program
        // gets its signal.
        QztClient client;
        ASSERT_EQ (client.connectTo ("Current Performance Test", "1.0", "127.0.0.1", port), Client::connected);
        // Row 0 was installed before "ready", so the first answer already says the synth runs.
        EXPECT_TRUE (client.isSynthRunning());

        auto select = client.getObject ("|Current Performance|Select");
        ASSERT_NE (select.get(), nullptr);
        EXPECT_EQ (select->getValue(), Value::makeInt64 (0));

        auto tempo = client.getObject ("|Current Performance|Object|Tempo");
        ASSERT_NE (tempo.get(), nullptr);
        const auto original = tempo->getValue().toInt64();
        // The new tempo has to differ from the present one, or the wait below would pass without
        // any change: 9050 becomes 9100, and every other value becomes 9050.
        const auto changed = original == 9050 ? 9100 : 9050;
        tempo->setValue (Value::makeInt (static_cast<std::int32_t> (changed)), Corvane::ChangeType::userAction);
        // The proxy answers the instrument's value until the change's notification comes back.
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return tempo->getValue().toInt64() == changed; }));

        // Another connection reads the instrument's value afresh.
        QztClient second;
        // A proxy of the first client could answer from its own state; a new connection has none,
        // so its value has to come from the program.
        ASSERT_EQ (second.connectTo ("Current Performance Reader", "1.0", "127.0.0.1", port), Client::connected);
        auto readBack = second.getObject ("|Current Performance|Object|Tempo");
        ASSERT_NE (readBack.get(), nullptr);
        EXPECT_EQ (readBack->getValue().toInt64(), changed);
    }

    // The exit status must be 0 within the deadline; on failure the program's own output is
    // printed with the message.
    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}
} // namespace CorvaneClientTest

namespace CorvaneClientTest
{
// Covers an edit that depends on another: the mode is reached through the object below the
// arpeggiator, which is looked up after the type has been set.
TEST (InstrumentProgramCurrentPerformance, TheArpeggiatorsStandardTypeAndAlt1ModeReadBack)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
    ASSERT_NE (instrument, nullptr);

    {
        QztClient client;
        ASSERT_EQ (client.connectTo ("Arpeggiator Test", "1.0", "127.0.0.1", port), Client::connected);
        auto type = client.getObject ("|Current Performance|Object|Arpeggiator|Type");
        ASSERT_NE (type.get(), nullptr);
        EXPECT_EQ (type->getTextForValue (type->getValue()), "Off");
        // The descriptor turns the text into the value, so the test relies on the names of the
        // types and not on their numbers.
        type->setValue (type->getParameterDescriptor()->convertTextToValue ("Standard"), Corvane::ChangeType::userAction);
        // The path is looked up again on each try, because the mode object may not be there until
        // the type change has been handled. This is an ASSERT since the lines below dereference
        // the proxy.
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client.getObject ("|Current Performance|Object|Arpeggiator|Object|Mode") != nullptr; }));

        auto mode = client.getObject ("|Current Performance|Object|Arpeggiator|Object|Mode");
        mode->setValue (mode->getParameterDescriptor()->convertTextToValue ("Alt1"), Corvane::ChangeType::userAction);
        // Waiting here lets the mode change complete before the second connection asks for it.
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return mode->getTextForValue (mode->getValue()) == "Alt1"; }));

        // Another connection reads both afresh.
        QztClient second;
        ASSERT_EQ (second.connectTo ("Arpeggiator Reader", "1.0", "127.0.0.1", port), Client::connected);
        auto typeBack = second.getObject ("|Current Performance|Object|Arpeggiator|Type");
        auto modeBack = second.getObject ("|Current Performance|Object|Arpeggiator|Object|Mode");
        ASSERT_NE (typeBack.get(), nullptr);
        ASSERT_NE (modeBack.get(), nullptr);
        EXPECT_EQ (typeBack->getTextForValue (typeBack->getValue()), "Standard");
        EXPECT_EQ (modeBack->getTextForValue (modeBack->getValue()), "Alt1");
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}
} // namespace CorvaneClientTest
