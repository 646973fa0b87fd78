#pragma once

#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

namespace CorvaneServerTest
{
/** A fixture that runs the instrument program on a data folder of its own, for tests that talk to
    it over 127.0.0.1 as its clients do. The program stops at the end of the test; it must then
    still stop in order (exit status 0) unless the test ended it itself. */
class RunningInstrument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (program().empty()) << "the program was not built beside the tests";
        start();
    }

    void TearDown() override { stop(); }

    /** The program that runs: the instrument program, or the test instrument for the tests of
        what only the product's objects do. */
    virtual std::string program() const { return CorvaneTest::InstrumentProcess::programPath(); }

    /** Starts the program (again) on the data folder; the test fails when it does not get ready. */
    void start()
    {
        // The test instrument's library starts empty, as the plain program's does.
        const bool testInstrument = program() == CorvaneTest::InstrumentProcess::testInstrumentPath();
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (
            program(), dataFolder().string(), port,
            testInstrument ? std::vector<std::string> { CorvaneTest::InstrumentProcess::noFactoryContent } : std::vector<std::string> {});
        ASSERT_NE (instrument, nullptr) << program() << " did not start";
    }

    /** Stops the program in order and expects exit status 0. */
    void stop()
    {
        if (instrument == nullptr)
            return;
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
        instrument.reset();
    }

    /** A new registered client of the running program whose calls wait up to the deadline. */
    std::unique_ptr<InstrumentConnection> connect (const std::string& name, std::int32_t deadlineMs = InstrumentConnection::deadlineMs)
    {
        auto connection = std::make_unique<InstrumentConnection> (application, port, name, deadlineMs);
        EXPECT_TRUE (connection->isRegistered()) << name;
        return connection;
    }

    /** The program's data folder. */
    std::filesystem::path dataFolder() const { return data.path() / "Instrument"; }

    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    rpcz::application application;
};
} // namespace CorvaneServerTest
