#pragma once

#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "Latencies.h"
#include "TemporaryFolder.h"
#include "TestInstrument/DiskSyncHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
/** The test instrument on a disk whose every sync takes 200 ms (an SD card's or a USB stick's),
    every sync failing while a flag file exists; its clients wait up to 20 s. */
class SlowSyncInstrument : public ::testing::Test
{
protected:
    static constexpr int syncDelayMs = 200;
    static inline const std::string performance = "|Current Performance|Object";
    static inline const std::string knob = "|Current Performance|Object|Audio Outputs|Main|Volume";

    void SetUp() override { ASSERT_FALSE (CorvaneTest::InstrumentProcess::testInstrumentPath().empty()); }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove (flag(), ignored);
        clients.clear();
        if (instrument != nullptr)
        {
            instrument->signal (SIGKILL);
            instrument->waitForExit (std::chrono::seconds (10));
        }
    }

    /** Starts the test instrument on the data folder with every sync `delayMs` (200 ms unless
        told) slower, and every sync failing while the flag file exists. */
    void start (bool factoryContent = false, int delayMs = syncDelayMs)
    {
        const std::vector<std::string> environment {
            std::string (Corvane::TestInstrument::syncDelayVariable) + "=" + std::to_string (delayMs * 1000),
            std::string (Corvane::TestInstrument::failingSyncsVariable) + "=" + flag().string()
        };
        for (int attempt = 0; attempt < 8 && instrument == nullptr; ++attempt)
        {
            port = CorvaneTest::freeLoopbackPortPair();
            std::vector<std::string> arguments { "--port", std::to_string (port), "--data-dir", dataFolder().string(), "--legacy-port", "0" };
            if (! factoryContent)
                arguments.push_back (CorvaneTest::InstrumentProcess::noFactoryContent);
            auto started = std::make_unique<CorvaneTest::InstrumentProcess> (CorvaneTest::InstrumentProcess::testInstrumentPath(), arguments,
                                                                             environment);
            if (started->waitForText ("zubi-test-instrument ready", std::chrono::seconds (120)))
                instrument = std::move (started);
        }
        ASSERT_NE (instrument, nullptr) << "the test instrument did not start";
        ASSERT_NE (instrument->getOutput().find (Corvane::TestInstrument::syncDelayNotice), std::string::npos) << instrument->getOutput();
    }

    /** Stops the program and answers how long it took to end, in milliseconds. */
    double stop()
    {
        clients.clear();
        const auto start = std::chrono::steady_clock::now();
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
        instrument.reset();
        return CorvaneTest::millisecondsSince (start);
    }

    /** A new registered client whose calls wait up to 20 s. */
    InstrumentConnection& connect (const std::string& name)
    {
        clients.push_back (std::make_unique<InstrumentConnection> (application, port, name, 20000));
        EXPECT_TRUE (clients.back()->isRegistered()) << name;
        return *clients.back();
    }

    std::filesystem::path dataFolder() const { return folder.path() / "Instrument"; }
    std::filesystem::path flag() const { return folder.path() / "syncs-fail"; }

    /** The time a call took in milliseconds; a call that threw counts as one minute. */
    static double timed (const std::function<void()>& call)
    {
        const auto start = std::chrono::steady_clock::now();
        try
        {
            call();
        }
        catch (const std::exception&)
        {
            return 60000;
        }
        return CorvaneTest::millisecondsSince (start);
    }

    /** Saves the current performance to `row` (0: a new one) again and again on a thread of its own until
        `running` goes false, noting each save's time; true for each save answered OK. */
    std::jthread saveBackToBack (InstrumentConnection& saver, std::int64_t row, std::atomic<bool>& running, std::vector<double>& saves,
                                 std::atomic<int>& failed)
    {
        return std::jthread ([&, row] {
            while (running)
            {
                ZubiProtocolMessage::WriteToDatabaseResponse response;
                saves.push_back (timed ([&] { response = saver.writeToDatabase (performance, row); }));
                if (response.result() != ZubiProtocolMessage::RESULT_OK && failed++ == 0)
                    std::cout << "save failed: " << response.DebugString() << "\n";
            }
        });
    }

    /** For `duration`, moves the knob around `from` through `editor`, plays a note pair when
        `notes` is given, and asks for the performance's digest, noting each call's time. */
    static void playFor (InstrumentConnection& editor, std::int64_t from, std::chrono::milliseconds duration, std::vector<double>& moves,
                         std::vector<double>* notes, std::vector<double>& digests)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
        {
            ZubiProtocolMessage::Value value;
            value.set_int_value (from + (i % 10));
            auto result = ZubiProtocolMessage::RESULT_OK;
            moves.push_back (timed ([&] { result = editor.setValue (knob, value); }));
            EXPECT_EQ (result, ZubiProtocolMessage::RESULT_OK);
            if (notes != nullptr)
                notes->push_back (timed ([&] { editor.note (0, 60, 100); editor.note (0, 60, 0); }));
            digests.push_back (timed ([&] { editor.digest (performance); }));
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    CorvaneTest::TemporaryFolder folder;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    rpcz::application application;
    std::vector<std::unique_ptr<InstrumentConnection>> clients;
};
} // namespace CorvaneServerTest
