// Binding the editor's whole product model against the test instrument over loopback TCP, as the
// editor does after it connects: a checkpoint, one bulk lookup of every path, then binding each
// connection. The count of connections is reported with the time. Also: the filter section's
// rebinding on the message thread after the filter's type changed, and building the model unbound.
#include "BenchEditorContext.h"

#include "common/Application/ApplicationContext.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"

#include <benchmark/benchmark.h>

namespace
{
// Counts the section's own connections and then adds those of each subsection by recursion. With
// boundOnly set, connections without an object are left out.
int countConnections (Corvane::Common::ParameterModelSection& section, bool boundOnly)
{
    int n = 0;
    for (const auto& entry : section.getConnectionEntries())
        if (! boundOnly || entry.connection->getObject() != nullptr)
            ++n;
    for (const auto& entry : section.getSubsectionEntries())
        n += countConnections (*entry.section, boundOnly);
    return n;
}

/** Times binding the whole product model to the tree the client sees, and counts what bound. */
void timeWholeModelBinding (benchmark::State& state, std::unique_ptr<Corvane::Client> client)
{
    BenchEditorContext context (std::move (client));
    Corvane::Sonavex::SonavexParameterModel model;
    model.setContext (&context);
    Corvane::ObjectReference<Corvane::Object> root = context.getClient()->getObject ("|");

    for (auto _ : state)
    {
        model.rebindObjects (root);
        // Only binding from the unbound state is timed; the unbinding that restores this state
        // falls in the pause.
        state.PauseTiming();
        model.rebindObjects (nullptr);
        state.ResumeTiming();
    }

    // Binds again outside the loop, since each pass ends unbound and the second count would
    // otherwise find no objects.
    model.rebindObjects (root);
    state.counters["connections"] = countConnections (model, false);
    state.counters["bound"] = countConnections (model, true);
    model.rebindObjects (nullptr);
    model.setContext (nullptr);
}

void bindWholeProductModel (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, "Product Model Binding");
    if (client == nullptr)
        return;

    timeWholeModelBinding (state, std::move (client));
}
BENCHMARK (bindWholeProductModel)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

// Same measurement as above on a larger tree. A second connection makes the edits, so the timed
// client takes no part in preparing them.
void bindWholeProductModelWithWaveSequences (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, "Product Model Binding");
    // Tried only if the first connection succeeded, so a null setter stands for either failure.
    auto setter = client != nullptr ? connectToTestInstrument (state, testInstrument, "Wave Sequence Setter") : nullptr;
    if (setter == nullptr)
        return;

    // Every layer plays a wave sequence whose six lanes hold 16 steps each.
    for (int layer = 0; layer < 4; ++layer)
    {
        // For layer 2 the path begins "|Current Performance|Object|Tracks|2|Object"; the zone is
        // the first velocity layer of the first patch.
        const auto zone = "|Current Performance|Object|Tracks|" + std::to_string (layer)
                          + "|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0";
        if (auto type = setter->getObject (zone + "|Type"))
            type->setValue (Corvane::Value::makeInt (1), Corvane::ChangeType::userAction);
        // The type must take effect before the lane lookups below, because they go through the
        // object that belongs to the new type.
        setter->checkpoint (10000);
        // One timing lane and five value lanes. Each list gets only the steps it lacks, so one
        // that starts with a single step gains 15. Over four layers that makes 4 x 6 x 16 = 384
        // steps.
        for (const auto* lane : { "Timing Lane|", "Value Lanes|0|Object|", "Value Lanes|1|Object|", "Value Lanes|2|Object|",
                                  "Value Lanes|3|Object|", "Value Lanes|4|Object|" })
            if (auto steps = setter->getObject (zone + "|Object|Wave Sequence|" + lane + "Step List"))
                steps->createChildren (steps->getNumChildren(), 16 - steps->getNumChildren(), Corvane::ChangeType::userAction);
    }
    setter->checkpoint (10000);

    timeWholeModelBinding (state, std::move (client));
}
BENCHMARK (bindWholeProductModelWithWaveSequences)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

// Times one section's response to a change made by another client. The change itself and its
// delivery are kept in the paused part, and only the rebinding is measured.
void rebindFilterSectionAfterTypeChange (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, "Filter Rebinding");
    auto typeSetter = client != nullptr ? connectToTestInstrument (state, testInstrument, "Filter Type Setter") : nullptr;
    if (typeSetter == nullptr)
        return;

    {
        BenchEditorContext context (std::move (client));
        Corvane::Sonavex::SonavexParameterModel model;
        model.setContext (&context);
        model.rebindObjects (context.getClient()->getObject ("|"));
        // A reference into the model, valid for as long as the model lives; it is the same layer 0
        // whose type is changed below.
        auto& filter = model.getPerformance().getLayerModel (0).getProgram().getPatch().getFilterModel();
        auto type = typeSetter->getObject ("|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Filter|Type");
        if (type == nullptr)
        {
            state.SkipWithError ("no filter type");
            return;
        }

        // The multi filter and the classic one in turn: each change replaces the filter object.
        int flips = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            // Odd passes set 15 and even passes 6, so two passes in a row never set the same
            // value, which would leave nothing to replace.
            type->setValue (Corvane::Value::makeInt (++flips % 2 == 1 ? 15 : 6), Corvane::ChangeType::userAction);
            // The order counts: first the connection that sent the change, then the one that has
            // to see it.
            typeSetter->checkpoint (10000);
            context.getClient()->checkpoint (10000);
            // The change may have queued an update on the message thread. Dropping it and calling
            // the handler directly puts the rebinding inside the timed part, once per pass.
            filter.cancelPendingUpdate();
            state.ResumeTiming();
            filter.handleAsyncUpdate();
        }

        // Counted for the filter section alone, as the last pass left it: after 50 passes the type
        // is 6.
        state.counters["connections"] = countConnections (filter, false);
        state.counters["bound"] = countConnections (filter, true);
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
    }
}
BENCHMARK (rebindFilterSectionAfterTypeChange)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);

// Times the step list's own rebinding as the list grows, with the same pattern of a second client
// editing and the handler called directly.
void rebindStepListAfterStepAdded (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, "Step List Rebinding");
    auto stepAdder = client != nullptr ? connectToTestInstrument (state, testInstrument, "Step Adder") : nullptr;
    if (stepAdder == nullptr)
        return;

    {
        BenchEditorContext context (std::move (client));
        Corvane::Sonavex::SonavexParameterModel model;
        model.setContext (&context);
        const std::string zone = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0";
        auto type = stepAdder->getObject (zone + "|Type");
        if (type == nullptr)
        {
            state.SkipWithError ("no oscillator type");
            return;
        }
        // Set and checkpointed on both connections before the model is bound, so that the model
        // binds to the wave sequence and not to the object it replaced.
        type->setValue (Corvane::Value::makeInt (1), Corvane::ChangeType::userAction);
        stepAdder->checkpoint (10000);
        context.getClient()->checkpoint (10000);
        model.rebindObjects (context.getClient()->getObject ("|"));
        auto steps = stepAdder->getObject (zone + "|Object|Wave Sequence|Timing Lane|Step List");
        if (steps == nullptr)
        {
            state.SkipWithError ("no timing step list");
            return;
        }
        // The list is in the same layer, zone and lane as the steps that the other client adds.
        auto& list = model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel().getWaveSequenceModel()
                         .getTimingLaneModel().getStepListModel();

        // One step more each time, up to 64, then back to none.
        for (auto _ : state)
        {
            state.PauseTiming();
            // The append follows at once, so the timed update sees from 1 to 64 steps and never an
            // empty list. Starting from one step, 50 passes end at 51 without reaching the reset.
            if (steps->getNumChildren() >= 64)
                steps->deleteChildren (0, steps->getNumChildren(), Corvane::ChangeType::userAction);
            steps->createChildren (steps->getNumChildren(), 1, Corvane::ChangeType::userAction);
            stepAdder->checkpoint (10000);
            context.getClient()->checkpoint (10000);
            // Keeps a queued update from running as well, so the direct call below does the
            // rebinding.
            list.cancelPendingUpdate();
            state.ResumeTiming();
            list.handleAsyncUpdate();
        }

        // Covers only the list, at the length it has after the last pass, so the figures depend on
        // the number of iterations.
        state.counters["connections"] = countConnections (list, false);
        state.counters["bound"] = countConnections (list, true);
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
    }
}
BENCHMARK (rebindStepListAfterStepAdded)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);

// Measures construction alone and needs no instrument: no context is set and nothing is bound.
void buildProductModelUnbound (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;

    for (auto _ : state)
    {
        auto model = std::make_unique<Corvane::Sonavex::SonavexParameterModel>();
        // Counting and destroying the model happen in the pause. The counter is simply overwritten
        // with each pass.
        state.PauseTiming();
        state.counters["connections"] = countConnections (*model, false);
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (buildProductModelUnbound)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
} // namespace
