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

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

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

/** JUCE's message loop on a thread of its own, as the editor runs it: the loop sleeps on its
    descriptors until a message arrives. Everything the loop touches is made and used on it. */
class MessageThread
{
public:
    MessageThread()
    {
        thread = std::thread ([this]
        {
            juce::ScopedJuceInitialiser_GUI juce;
            started.signal();
            juce::MessageManager::getInstance()->runDispatchLoop();
        });

        started.wait();
    }

    ~MessageThread()
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        thread.join();
    }

    /** Runs work on the message thread and waits for it. */
    template <typename Work>
    void run (Work&& work)
    {
        juce::MessageManager::getInstance()->callFunctionOnMessageThread (
            [] (void* w) -> void*
            {
                (*static_cast<Work*> (w))();
                return nullptr;
            },
            &work);
    }

private:
    juce::WaitableEvent started;
    std::thread thread;
};

/** What every benchmark shares: the message thread, the instrument and the section. */
struct World
{
    World()
    {
        messages.run ([this]
        {
            instrument = std::make_unique<CorvaneEditorTest::InstrumentFixture> (numParameters);
            context = std::make_unique<BenchContext> (*instrument);
            section = std::make_unique<BankSection> (context.get());
        });
    }

    ~World()
    {
        messages.run ([this]
        {
            section.reset();
            context.reset();
            instrument.reset();
        });
    }

    MessageThread messages;
    std::unique_ptr<CorvaneEditorTest::InstrumentFixture> instrument;
    std::unique_ptr<BenchContext> context;
    std::unique_ptr<BankSection> section;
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

    if (! w.instrument->isReady())
    {
        state.SkipWithError ("no instrument");
        return;
    }

    const auto root = w.context->getClient()->getObject ("|");

    for (auto _ : state)
    {
        // The editor binds on its message thread; the hop there costs microseconds.
        w.messages.run ([&] { w.section->rebindObjects (root); });
        benchmark::DoNotOptimize (w.section->parameters.back().getObject());
    }

    int bound = 0;

    for (auto& connection : w.section->parameters)
        bound += connection.getObject() != nullptr ? 1 : 0;

    if (bound != numParameters)
        state.SkipWithError (("only " + std::to_string (bound) + " connections bound; root "
                              + (root != nullptr ? root->getFullPath() : std::string ("none"))).c_str());

    state.counters["connections"] = numParameters;
}

/** Signals when the connection shows the awaited index (on the message thread). */
struct ValueListener : ParameterConnection::Listener
{
    void connectionValueChanged (ParameterConnection& connection) override
    {
        if (connection.getIndex() == awaited.load())
            heard.signal();
    }

    std::atomic<int> awaited { -1 };
    juce::WaitableEvent heard;
};

void valueNotificationToListener (benchmark::State& state)
{
    auto& w = world();

    if (! w.instrument->isReady())
    {
        state.SkipWithError ("no instrument");
        return;
    }

    ParameterConnection connection (false, true);
    ValueListener listener;
    w.messages.run ([&]
    {
        connection.setObject (w.context->getClient()->getObject ("|Patch|Level"));
        connection.addListener (&listener);
    });

    // Every repetition writes a value the instrument does not hold yet.
    static int value = 0;

    for (auto _ : state)
    {
        value = (value + 1) % 128;
        listener.awaited = value;
        listener.heard.reset();
        const auto start = std::chrono::steady_clock::now();
        w.instrument->changeTree ([&] { w.instrument->level().setValue (Corvane::Value::makeInt (value), Corvane::ChangeType::direct); });

        if (! listener.heard.wait (2000))
        {
            state.SkipWithError (("no value notification for value " + std::to_string (value)).c_str());
            break;
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    w.messages.run ([&]
    {
        connection.removeListener (&listener);
        connection.setObject (nullptr);
    });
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
