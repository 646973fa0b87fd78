#pragma once

#include "TestInstrumentFixture.h"

#include "common/Application/ApplicationContext.h"

#include "API/Client/SonavexClient.h"

#include <benchmark/benchmark.h>

#include <memory>

/** The editor's context of the product around a client that is already connected, for the
    benchmarks that bind the product model to the test instrument. */
class BenchEditorContext : public Corvane::Common::ApplicationContext
{
public:
    explicit BenchEditorContext (std::unique_ptr<Corvane::Client> client)
    {
        setClient (std::move (client));
        setConnected (true);
    }

    juce::String getProductName() const override { return "sonavex"; }
};

/** A product client connected to the running test instrument; null, with the benchmark skipped,
    when the instrument did not start or did not answer. */
inline std::unique_ptr<Corvane::Client> connectToTestInstrument (benchmark::State& state, CorvaneTest::TestInstrumentFixture& testInstrument,
                                                                  const char* name)
{
    if (! testInstrument.isRunning())
    {
        state.SkipWithError ("the test instrument did not start");
        return nullptr;
    }

    auto client = std::make_unique<Corvane::Sonav8::SonavexClient>();
    if (client->connectTo (name, "1.0", "127.0.0.1", testInstrument.getPort()) != Corvane::Client::connected)
    {
        state.SkipWithError ("no connection");
        return nullptr;
    }
    return client;
}
