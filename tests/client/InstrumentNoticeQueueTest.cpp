// Subscribers of the instrument program's notices that never read (a stopped editor, a sleeping
// laptop with its connection open): the program keeps a bounded queue for each, and an editor
// that reads is served all the while and ends on the last values.
#include "API/Client/QztClient.h"
#include "API/Client/RemoteObject.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>
#include <zmq.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneClientTest
{
using Corvane::Client;
using Corvane::QztClient;
using Corvane::Value;
using CorvaneTest::InstrumentProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST (InstrumentNoticeQueues, FiftySubscribersThatNeverReadCostTheProgramLittleWhileAReadingEditorIsServed)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = InstrumentProcess::startOnFreePort ((data.path() / "Instrument").string(), port);
    ASSERT_NE (instrument, nullptr);
    const std::string path = "|Current Performance|Object|Audio Outputs|Main|Volume";
    const auto slowdown = InstrumentProcess::sanitizerSlowdown();

    {
        QztClient changer, reader;
        ASSERT_EQ (changer.connectTo ("Changer", "1.0", "127.0.0.1", port), Client::connected);
        ASSERT_EQ (reader.connectTo ("Reader", "1.0", "127.0.0.1", port), Client::connected);
        auto changed = changer.getObject (path);
        auto read = reader.getObject (path);
        ASSERT_NE (changed.get(), nullptr);
        ASSERT_NE (read.get(), nullptr);

        // The frozen subscribers: queues of one message and small socket buffers, so that what
        // they do not read stays with the program.
        zmq::context_t context;
        std::vector<zmq::socket_t> frozen;
        for (int i = 0; i < 50; ++i)
        {
            auto& socket = frozen.emplace_back (context, zmq::socket_type::sub);
            socket.set (zmq::sockopt::rcvhwm, 1);
            socket.set (zmq::sockopt::rcvbuf, 4096);
            socket.set (zmq::sockopt::linger, 0);
            socket.set (zmq::sockopt::subscribe, "");
            socket.connect ("tcp://127.0.0.1:" + std::to_string (port + 1));
        }

        // Changes in steps of 1,000, each step made sure of by a checkpoint of the changer's, so
        // that its requests never pile up beyond what the program queues for one client.
        std::int32_t last = 0;
        int made = 0;
        const auto change = [&] (int count) {
            for (int i = 0; i < count; ++i, ++made)
            {
                last = -10 * (made % 50) - 10;
                changed->setValue (Value::makeInt (last), 0);
            }
            return changer.checkpoint (static_cast<std::uint32_t> (CorvaneTest::eventDeadlineMs));
        };
        ASSERT_TRUE (change (2000));
        std::this_thread::sleep_for (1s);
        const auto before = instrument->residentBytes();
        ASSERT_GT (before, 0);

        // The reader asks for a checkpoint and a digest while the changes go on; each is
        // answered within 2 s.
        std::atomic<bool> done { false };
        std::atomic<int> answers { 0 }, late { 0 };
        std::atomic<std::int64_t> peak { before };
        std::thread watcher ([&] {
            while (! done)
            {
                const auto start = Clock::now();
                const bool ok = reader.checkpoint (static_cast<std::uint32_t> (2000 * slowdown)) && reader.getObjectId (path) == read->getId();
                const auto took = Clock::now() - start;
                if (! ok || took > std::chrono::milliseconds (2000 * slowdown))
                    ++late;
                ++answers;
                peak = std::max (peak.load(), instrument->residentBytes());
                std::this_thread::sleep_for (200ms);
            }
        });

        const auto start = Clock::now();
        for (int step = 0; step < 100; ++step)
            ASSERT_TRUE (change (1000)) << "step " << step;
        const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
        done = true;
        watcher.join();
        const auto after = instrument->residentBytes();
        peak = std::max (peak.load(), after);

        const auto growth = peak.load() - before;
        std::cout << "100,000 changes in " << seconds << " s; resident memory " << before / 1024 << " KiB before, peak "
                  << peak.load() / 1024 << " KiB (+" << growth / 1024 << " KiB); " << answers.load() << " reader rounds, "
                  << late.load() << " late" << std::endl;
        RecordProperty ("ResidentGrowthKiB", static_cast<int> (growth / 1024));
        EXPECT_LT (growth, InstrumentProcess::residentBound (std::int64_t (20) << 20));
        EXPECT_GT (answers.load(), 0);
        EXPECT_EQ (late.load(), 0);

        // The reader ends on the last value, and so does a fresh look at the object.
        ASSERT_TRUE (reader.checkpoint (static_cast<std::uint32_t> (CorvaneTest::eventDeadlineMs)));
        EXPECT_EQ (read->getValue().toInt(), last);
        QztClient fresh;
        ASSERT_EQ (fresh.connectTo ("Fresh", "1.0", "127.0.0.1", port), Client::connected);
        auto looked = fresh.getObject (path);
        ASSERT_NE (looked.get(), nullptr);
        EXPECT_EQ (looked->getValue().toInt(), last);
    }

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
}
} // namespace CorvaneClientTest
