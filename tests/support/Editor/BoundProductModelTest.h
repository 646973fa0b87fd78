#pragma once

#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "product/Parameter/SonavexParameterModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace CorvaneEditorTest
{
/** The test instrument, the editor's product model bound through a connected context of type
    Context, and a second client that reads back what the editor wrote. */
template <class Context = TestInstrumentContext>
class BoundProductModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
        auto editorClient = connectProductClient (testInstrument.getPort(), "Editor");
        reader = connectProductClient (testInstrument.getPort(), "Reader");
        ASSERT_NE (editorClient, nullptr);
        ASSERT_NE (reader, nullptr);
        prepareInstrument();
        if (HasFatalFailure())
            return;
        context = std::make_unique<Context> (std::move (editorClient));
        model.setContext (context.get());
        model.rebindObjects (context->getClient()->getObject ("|"));
    }

    void TearDown() override
    {
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
    }

    /** What the instrument must hold before the model binds; the reader is connected. */
    virtual void prepareInstrument() {}

    CorvaneTest::TestInstrumentFixture testInstrument;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
    std::unique_ptr<Context> context;
    Corvane::Sonavex::SonavexParameterModel model;
};
} // namespace CorvaneEditorTest
