// Re-assigning the internal list of an effect slot against the test instrument over loopback TCP:
// the slot runs an effect with 100 parameters the list assigns, and each binding fetches every
// object below the effect in one request, walks them and binds one connection per parameter.
#include "TestEffectTables.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "common/Parameter/EffectParameterModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
const char* const slotPath = "Current Performance|Object|Tracks|0|Object|Program|Effect Rack|Insert Effects|0";

void reassignInternalListOfHundredParameters (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::setenv (Corvane::TestInstrument::wideEffectVariable, "1", 1);
    CorvaneTest::TestInstrumentFixture testInstrument;
    if (! testInstrument.isRunning())
    {
        state.SkipWithError ("the test instrument did not start");
        return;
    }

    auto client = CorvaneEditorTest::connectProductClient (testInstrument.getPort(), "Effect Internal List");
    if (client == nullptr)
    {
        state.SkipWithError ("no connection");
        return;
    }

    CorvaneEditorTest::TestInstrumentContext context (std::move (client));
    Corvane::Common::ParameterModelSection program (nullptr, "Program");
    Corvane::Common::EffectParameterModel slot (&program, "Pre FX", "..|..|..|Macro Modifiers|Assignable", 0, 16, 277);
    program.addSubsection (&slot, slotPath);
    program.setContext (&context);
    const auto root = context.getClient()->getObject ("|");
    program.rebindObjects (root);
    const auto release = [&]
    {
        program.rebindObjects (nullptr);
        program.setContext (nullptr);
    };

    // The wide effect into the slot, then the slot bound to it.
    auto& type = slot.getTypeConnection();
    const auto [low, high] = type.getIndexRange();
    int item = -1;
    for (int i = low; i <= high && item < 0; ++i)
        if (type.getItemText (i, false) == Corvane::TestInstrument::wideEffectName)
            item = i;
    if (item < 0)
    {
        state.SkipWithError ("the test instrument offers no wide effect");
        return release();
    }
    type.setIndex (item);
    context.getClient()->checkpoint (10000);
    program.rebindObjects (root);

    auto& list = slot.getInternalParameters();
    const auto effect = context.getClient()->getObject (std::string ("|") + slotPath + "|Object");
    if (effect == nullptr || list.getNumAssigned() != 100)
    {
        state.SkipWithError ("the wide effect did not fill the list");
        return release();
    }

    for (auto _ : state)
    {
        list.rebindObjects (effect);
        state.PauseTiming();
        list.rebindObjects (nullptr);
        state.ResumeTiming();
    }

    list.rebindObjects (effect);
    state.counters["assigned"] = list.getNumAssigned();
    release();
}
BENCHMARK (reassignInternalListOfHundredParameters)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (200);
} // namespace
