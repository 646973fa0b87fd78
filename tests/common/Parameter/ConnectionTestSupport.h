#pragma once

// What the parameter-connection tests share: a context connected to the fixture's instrument,
// a listener that counts callbacks, and a section that hands its context to its connections.

#include "EditorTestEnvironment.h"
#include "ConnectedContext.h"
#include "InstrumentFixture.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

#include "API/Client/RemoteObject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace CorvaneEditorTest
{
/** True once condition holds, running the message loop until the event deadline. */
inline bool eventually (const std::function<bool()>& condition)
{
    return runMessageLoopUntil (condition);
}

/** Counts every callback of a connection by name. */
class CountingListener : public Corvane::Common::ParameterConnection::Listener
{
public:
    void connectionGoingAway (Corvane::Common::ParameterConnection&) override { ++counts["goingAway"]; }
    void connectionEnablementChanged (Corvane::Common::ParameterConnection&) override { ++counts["enablement"]; }
    void connectionValueChanged (Corvane::Common::ParameterConnection&) override { ++counts["value"]; }
    void connectionModulationSourceChanged (Corvane::Common::ParameterConnection&) override { ++counts["modulationSource"]; }
    void connectionModulatedPositionChanged (Corvane::Common::ParameterConnection&) override { ++counts["modulatedPosition"]; }
    void connectionModulationsChanged (Corvane::Common::ParameterConnection&) override { ++counts["modulations"]; }
    void connectionTargetChanged (Corvane::Common::ParameterConnection&) override { ++counts["target"]; }
    void connectionRangeChanged (Corvane::Common::ParameterConnection&) override { ++counts["range"]; }
    void connectionSelectionChanged (Corvane::Common::ParameterConnection&) override { ++counts["selection"]; }

    std::map<std::string, int> counts;
};

/** A root section over a context. */
class TestSection : public Corvane::Common::ParameterModelSection
{
public:
    explicit TestSection (Corvane::Common::ApplicationContext* owner, const juce::String& name = "Test")
        : ParameterModelSection (nullptr, name)
    {
        setContext (owner);
    }
};

/** Fixture: the instrument, a connected context and a section whose context the connections use. */
class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (instrument.isReady());
        context = std::make_unique<ConnectedContext> (instrument);
    }

    void TearDown() override { context.reset(); }

    /** The client's proxy of a path. */
    Corvane::ObjectReference<Corvane::Object> remote (const std::string& path) { return client().getObject (path); }
    /** The client. */
    Corvane::Client& client() { return *context->getClient(); }
    /** Waits until the instrument has sent every notification and runs the message loop. */
    void settle()
    {
        client().checkpoint (CorvaneTest::eventDeadlineMs);
        runMessageLoopFor (20);
    }
    /** The server-side value of a parameter, read under the tree lock. */
    int serverValue (Corvane::Object& parameter)
    {
        int value = 0;
        instrument.changeTree ([&] { value = parameter.getValue().getInt(); });
        return value;
    }

    InstrumentFixture instrument;
    std::unique_ptr<ConnectedContext> context;
};
} // namespace CorvaneEditorTest
