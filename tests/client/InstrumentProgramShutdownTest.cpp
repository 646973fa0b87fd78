// The instrument program stops promptly on SIGTERM while a client keeps changing a track's type,
// which makes the sound transitions' timer rebuild the performance's routing on the engine.
#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "InstrumentProcess.h"
#include "Mixer/DynamicTrack.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace CorvaneClientTest
{
using namespace std::chrono_literals;
using Corvane::Client;
using Corvane::DynamicTrack;
using Corvane::QztClient;
using Corvane::Value;
using CorvaneTest::InstrumentProcess;

// Each round starts a program on an empty folder, lets a second thread flip one track's type back
// and forth, and sends SIGTERM after a randomly chosen number of changes. The exit status and the
// time from signal to exit are then checked, so over the rounds the signal meets the program at
// different moments.
TEST (InstrumentProgramShutdown, ASigtermWhileTrackTypesChangeEndsTheProgramWithinTwoSeconds)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    constexpr int rounds = 20;
    constexpr int changes = 200;
    std::mt19937 random (std::random_device {}());

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        CorvaneTest::TemporaryFolder data;
        int port = 0;
        auto instrument = InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
        ASSERT_NE (instrument, nullptr);

        QztClient client;
        ASSERT_EQ (client.connectTo ("Shutdown Test", "1.0", "127.0.0.1", port), Client::connected);
        auto tracks = client.getObject ("|Current Performance|Object|Tracks");
        ASSERT_NE (tracks.get(), nullptr);
        if (tracks->getNumChildren() == 0)
        {
            ASSERT_EQ (tracks->createChildren (0, 1, Corvane::ChangeType::userAction), 1);
        }
        auto* track = tracks->getChild (0);
        ASSERT_NE (track, nullptr);
        // The path uses the name the track reports, so it holds for a track that was already there
        // as well as for one just created.
        auto type = client.getObject (std::string ("|Current Performance|Object|Tracks|") + track->getName() + "|Type");
        ASSERT_NE (type.get(), nullptr);

        // Each change is applied (its notification has come back) before the next is sent.
        std::atomic<int> sent { 0 };
        std::atomic<bool> stop { false };
        std::thread changer ([&] {
            for (int i = 0; i < changes && ! stop; ++i)
            {
                // Even rounds ask for instrument and odd ones for audio, so each request differs
                // from the one before and the wait below cannot be met by the old value.
                const auto wanted = Value::makeInt (i % 2 == 0 ? DynamicTrack::instrument : DynamicTrack::audio);
                type->setValue (wanted, Corvane::ChangeType::userAction);
                sent = i + 1;
                // The wait also ends on stop. After the program has exited no notification can
                // come, and the thread would otherwise sit out the whole timeout before join()
                // returns.
                CorvaneTest::waitFor ([&] { return stop || type->getValue() == wanted; });
            }
        });

        // Both ends are included, so the number lies between 1 and 200 and the changer can reach
        // it. With 37, the signal goes out once sent is 37 or more, perhaps while that change is
        // still unanswered.
        const int signalAfter = std::uniform_int_distribution<int> (1, changes) (random);
        // From the thread's start to its join only EXPECT checks are used, because an early return
        // would destroy a joinable thread and terminate the process.
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return sent >= signalAfter; })) << signalAfter;
        const auto signalled = std::chrono::steady_clock::now();
        instrument->signal (SIGTERM);
        const auto status = instrument->waitForExit (CorvaneTest::eventDeadline);
        // The time is taken before the join, so the changer's own winding down does not count.
        const auto took = std::chrono::steady_clock::now() - signalled;
        stop = true;
        changer.join();

        // The random seed is not recorded, so the messages carry the change count at which the
        // signal was sent.
        EXPECT_EQ (status, 0) << "after change " << signalAfter << "\n" << instrument->getOutput();
        EXPECT_LT (took, 2s * InstrumentProcess::sanitizerSlowdown()) << "after change " << signalAfter << ": "
                             << std::chrono::duration_cast<std::chrono::milliseconds> (took).count() << " ms";
        // One failed round ends the test, leaving its output as the last one printed.
        if (::testing::Test::HasFailure())
            return;
    }
}
} // namespace CorvaneClientTest
