// The editor's connection against a real object server on loopback TCP, measured in one run:
//  - binding 9,000 object paths with one bulk lookup (the editor binds about that many controls
//    when it connects, under a 1,000 ms deadline);
//  - a value set through a remote object until its notification reaches the object's listener;
//  - the bare blocking round trip of the RPC layer to the same server, for comparison.
#include "API/Client/RemoteObject.h"
#include "FreePort.h"
#include "API/Client/SonavexClient.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "System/Context.h"
#include "Server/Server.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr int numSections = 90;
constexpr int parametersPerSection = 100;
constexpr int numDescriptors = 8;

using CorvaneTest::freeLoopbackPort;

/** A server holding 90 sections of 100 int parameters, and the editor's client connected to it. */
struct Instrument
{
    Instrument()
    {
        // The client in this process shares the process-wide objects beyond the root.
        Corvane::ContextManager::getInstance().setKeepsProcessWideObjects (true);
        context = std::make_unique<Corvane::Context>();
        auto& root = context->getServer();

        // Objects and descriptors keep pointers to their names: the texts must not move.
        descriptorNames.reserve (numDescriptors);
        sectionNames.reserve (numSections);

        for (int d = 0; d < numDescriptors; ++d)
        {
            descriptorNames.push_back ("Bench Knob " + std::to_string (d));
            descriptors.push_back (std::make_unique<Corvane::IntegerParameterDescriptor> (
                descriptorNames.back().c_str(), 0, 127, &text, Corvane::ParameterDescriptor::NUMERIC_INT, nullptr, false, false));
        }

        for (int s = 0; s < numSections; ++s)
        {
            sectionNames.push_back ("Section " + std::to_string (s));
            sections.push_back (std::make_unique<Corvane::ServerObject> (sectionNames.back().c_str()));

            for (int p = 0; p < parametersPerSection; ++p)
            {
                parameterNames.push_back (std::make_unique<std::string> ("Knob " + std::to_string (p)));
                parameters.push_back (std::make_unique<Corvane::IntParameter>());
                sections.back()->addParameter (*parameters.back(), parameterNames.back()->c_str(),
                                               descriptors[static_cast<std::size_t> (p % numDescriptors)].get(), Corvane::Value::makeInt (p), 1);
                paths.push_back ("|" + sectionNames.back() + "|" + *parameterNames.back());
            }

            root.addChild (sections.back().get());
        }

        root.setListenAddress ("127.0.0.1");

        for (int attempt = 0; attempt < 50 && port == 0; ++attempt)
            if (const auto candidate = freeLoopbackPort(); candidate > 0 && root.start (candidate, "Bench Instrument", false))
                port = candidate;

        client = std::make_unique<Corvane::Sonav8::SonavexClient>();
        connected = port != 0 && client->connectTo ("Bench", "1.0", "127.0.0.1", port) == Corvane::Client::connected
                 && client->checkpoint (2000);
    }

    ~Instrument()
    {
        client.reset();
        context->getServer().stop();
        parameters.clear();
        sections.clear();
        context.reset();
    }

    Corvane::IntegerNumberParameterTextConverter<0> text;
    std::vector<std::string> descriptorNames;
    std::vector<std::unique_ptr<Corvane::IntegerParameterDescriptor>> descriptors;
    std::unique_ptr<Corvane::Context> context;
    std::vector<std::string> sectionNames;
    std::vector<std::unique_ptr<std::string>> parameterNames;
    std::vector<std::unique_ptr<Corvane::ServerObject>> sections;
    std::vector<std::unique_ptr<Corvane::IntParameter>> parameters;
    std::vector<std::string> paths;
    std::int32_t port = 0;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> client;
    bool connected = false;
};

Instrument& instrument()
{
    static Instrument shared;
    return shared;
}

/** Wakes the benchmark when the proxy's value-changed notification arrived. */
struct ValueWaiter : Corvane::Object::Listener
{
    void objectValueChanged (Corvane::Object*, std::int32_t) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            ++changes;
        }
        condition.notify_one();
    }

    void waitFor (std::int64_t count)
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait (lock, [&] { return changes >= count; });
    }

    std::mutex mutex;
    std::condition_variable condition;
    std::int64_t changes = 0;
};

void BM_BindPathsWithOneBulkLookup (benchmark::State& state)
{
    auto& bench = instrument();

    if (! bench.connected)
    {
        state.SkipWithError ("no server");
        return;
    }

    std::vector<Corvane::ObjectReference<Corvane::Object>> objects;

    for (auto _ : state)
    {
        objects.clear(); // released proxies leave the directory, so every round fetches all
        const bool ok = bench.client->fetchObjectsByPaths (bench.paths, objects);

        if (! ok || objects.size() != bench.paths.size() || objects.back() == nullptr)
        {
            state.SkipWithError ("bulk lookup failed");
            break;
        }

        state.PauseTiming();
        objects.clear();
        bench.client->checkpoint (2000); // let the client thread delete the released proxies
        state.ResumeTiming();
    }

    state.counters["paths"] = static_cast<double> (bench.paths.size());
}
BENCHMARK (BM_BindPathsWithOneBulkLookup)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

void BM_SetValueUntilNotification (benchmark::State& state)
{
    auto& bench = instrument();

    if (! bench.connected)
    {
        state.SkipWithError ("no server");
        return;
    }

    auto knob = bench.client->getObject (bench.paths.front());
    ValueWaiter waiter;
    knob->addListener (&waiter);
    std::int32_t value = knob->getValue().toInt(); // an earlier run may have left another value
    std::int64_t expected = 0;

    for (auto _ : state)
    {
        value = (value + 1) % 128;
        knob->setValue (Corvane::Value::makeInt (value), Corvane::ChangeType::userAction);
        waiter.waitFor (++expected);
    }

    knob->removeListener (&waiter);
}
BENCHMARK (BM_SetValueUntilNotification)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (2.0);

void BM_BareBlockingRoundTrip (benchmark::State& state)
{
    auto& bench = instrument();

    if (! bench.connected)
    {
        state.SkipWithError ("no server");
        return;
    }

    ZubiProtocolMessage::GetValueRequest request;
    request.mutable_object_path()->set_id (bench.parameters.front()->getId());
    ZubiProtocolMessage::GetValueResponse response;

    for (auto _ : state)
        bench.client->getObjectService()->GetValue (request, &response, 5000);
}
BENCHMARK (BM_BareBlockingRoundTrip)->Unit (benchmark::kMicrosecond)->UseRealTime()->MinTime (2.0);
} // namespace
