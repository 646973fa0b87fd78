// The editor's parameter connections against a real object server on loopback TCP:
//  - binding a section of 9,000 connections to 9,000 instrument parameters (the checkpoint, one
//    bulk lookup and the binding pass), as the editor does after every connection;
//  - a value changed on the instrument until the connection's listener hears it on the message
//    thread (median over the repetitions).
#include "ConnectedContext.h"
#include "InstrumentFixture.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

#include "API/Client/RemoteObject.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <deque>

namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;

constexpr int numParameters = 9000;

using BenchContext = CorvaneEditorTest::ConnectedContext;

/** One connection per bank parameter. */
class BankSection : public ParameterModelSection
{
public:
    explicit BankSection (Corvane::Common::ApplicationContext* owner) : ParameterModelSection (nullptr, "Bank")
    {
        connections.ensureStorageAllocated (numParameters);

        for (int i = 0; i < numParameters; ++i)
        {
            auto& connection = parameters.emplace_back (false, true);
            addConnection (makeConnectionEntry (this, &connection, "P" + juce::String (i), "Bank|P" + juce::String (i)));
        }

        setContext (owner);
    }

    std::deque<ParameterConnection> parameters;
};

/** What every benchmark shares: JUCE's message thread, the instrument and the section. */
struct World
{
    World() : instrument (numParameters), context (instrument), section (&context) {}

    juce::ScopedJuceInitialiser_GUI juce;
    CorvaneEditorTest::InstrumentFixture instrument;
    BenchContext context;
    BankSection section;
};

std::unique_ptr<World> shared;

World& world()
{
    if (shared == nullptr)
        shared = std::make_unique<World>();

    return *shared;
}

void rebindNineThousandConnections (benchmark::State& state)
{
    auto& w = world();

    if (! w.instrument.isReady())
    {
        state.SkipWithError ("no instrument");
        return;
    }

    const auto root = w.context.getClient()->getObject ("|");

    for (auto _ : state)
    {
        w.section.rebindObjects (root);
        benchmark::DoNotOptimize (w.section.parameters.back().getObject());
    }

    int bound = 0;

    for (auto& connection : w.section.parameters)
        bound += connection.getObject() != nullptr ? 1 : 0;

    if (bound != numParameters)
        state.SkipWithError (("only " + std::to_string (bound) + " connections bound; root "
                              + (root != nullptr ? root->getFullPath() : std::string ("none"))).c_str());

    state.counters["connections"] = numParameters;
}

struct ValueListener : ParameterConnection::Listener
{
    void connectionValueChanged (ParameterConnection&) override { ++heard; }
    int heard = 0;
};

void valueNotificationToListener (benchmark::State& state)
{
    auto& w = world();

    if (! w.instrument.isReady())
    {
        state.SkipWithError ("no instrument");
        return;
    }

    ParameterConnection connection (false, true);
    connection.setObject (w.context.getClient()->getObject ("|Patch|Level"));
    ValueListener listener;
    connection.addListener (&listener);
    auto* manager = juce::MessageManager::getInstance();
    manager->runDispatchLoopUntil (20);
    // Every repetition writes a value the instrument does not hold yet.
    static int value = 0;

    for (auto _ : state)
    {
        const int before = listener.heard;
        value = (value + 1) % 128;
        const auto start = std::chrono::steady_clock::now();
        w.instrument.changeTree ([&] { w.instrument.level().setValue (Corvane::Value::makeInt (value), Corvane::ChangeType::direct); });

        while (listener.heard == before)
        {
            manager->runDispatchLoopUntil (1);

            if (std::chrono::steady_clock::now() - start > std::chrono::seconds (2))
            {
                state.SkipWithError (("no value notification; heard " + std::to_string (listener.heard) + ", index "
                                      + std::to_string (connection.getIndex()) + ", value " + std::to_string (value)).c_str());
                connection.removeListener (&listener);
                return;
            }
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    connection.removeListener (&listener);
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}

BENCHMARK (rebindNineThousandConnections)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (valueNotificationToListener)
    ->Unit (benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations (1)
    ->Repetitions (300)
    ->ReportAggregatesOnly (true);
