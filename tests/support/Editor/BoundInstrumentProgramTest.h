#pragma once

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "product/Parameter/SonavexParameterModel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

namespace CorvaneEditorTest
{
/** The instrument program on a free port, the editor's product model bound to it through a
    connected context, and a second client that reads back what the editor wrote. The data folder
    is seeded with the new sounds the hardware makes (four layers, each a program and a standard
    arpeggiator): the test instrument writes them as factory defaults. */
class BoundInstrumentProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (CorvaneTest::InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";

        {
            CorvaneTest::TestInstrumentFixture seeding;
            ASSERT_TRUE (seeding.isRunning()) << seeding.getOutput();
            ASSERT_EQ (seeding.stop(), 0);
            std::filesystem::copy (seeding.getDataFolder().path(), data.path(), std::filesystem::copy_options::recursive);
        }

        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
        ASSERT_NE (instrument, nullptr) << "zubi-instrument did not start";
        auto editorClient = connectProductClient (port, "Editor");
        reader = connectProductClient (port, "Reader");
        ASSERT_NE (editorClient, nullptr);
        ASSERT_NE (reader, nullptr);

        context = std::make_unique<TestInstrumentContext> (std::move (editorClient));
        model.setContext (context.get());
        model.rebindObjects (context->getClient()->getObject ("|"));
    }

    void TearDown() override
    {
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
        context.reset();
        reader.reset();

        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            EXPECT_EQ (instrument->waitForExit (std::chrono::seconds (60)), 0) << instrument->getOutput();
        }
    }

    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
    std::unique_ptr<TestInstrumentContext> context;
    Corvane::Sonavex::SonavexParameterModel model;
};
} // namespace CorvaneEditorTest
