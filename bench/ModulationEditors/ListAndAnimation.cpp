// The modulation list and the animation poll over the product model bound to the test instrument:
// the work of one tick of the editor page's manager with 31 routed parameters (one animation call
// and the knobs' new positions), timed on the message thread and reported as its median; and one
// rebuild of the modulation list of a parameter with 31 routings. The tick's walk over the shown
// panels is left out: it needs a window on a desktop, which a bare X server refuses without the
// window-manager atoms the tests create.
#include "BenchEditorContext.h"

#include "common/Modulation/EditorLibrarianModulationManagerComponent.h"
#include "common/Modulation/ModulationListComponent.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Sonavex::SonavexParameterModel;

constexpr int numRoutings = 31;

bool waitUntil (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

/** The model bound to the test instrument through a client of its own. */
struct BoundModel
{
    explicit BoundModel (std::unique_ptr<Corvane::Client> client) : context (std::move (client))
    {
        model.setContext (&context);
        model.rebindObjects (context.getClient()->getObject ("|"));
    }

    ~BoundModel()
    {
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
    }

    BenchEditorContext context;
    SonavexParameterModel model;
};

/** The bound connections of the section and its subsections that the instrument lets modulate. */
void collectModulatable (Corvane::Common::ParameterModelSection& section, std::vector<ParameterConnection*>& out)
{
    for (const auto& entry : section.getConnectionEntries())
        if (auto* connection = dynamic_cast<Corvane::Common::ModulatableParameterConnection*> (entry.connection))
            if (auto object = connection->getObject(); object != nullptr && object->canModulate())
                out.push_back (connection);

    for (const auto& entry : section.getSubsectionEntries())
        collectModulatable (*entry.section, out);
}

void animationTickWith31RoutedParameters (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, "Animation");
    if (client == nullptr)
        return;

    BoundModel bound (std::move (client));
    auto& performance = bound.model.getPerformance();
    std::vector<ParameterConnection*> candidates;
    collectModulatable (bound.model, candidates);

    // One routing each of the performance's mod knob 1 (which every layer accepts); the ones the
    // instrument took are animated.
    for (auto* connection : candidates)
        connection->addModulation (259);
    bound.context.getClient()->checkpoint (60000);
    std::vector<ParameterConnection*> routed;
    waitUntil ([&]
    {
        routed.clear();
        for (auto* connection : candidates)
            if (connection->getNumModulations() > 0 && routed.size() < (size_t) numRoutings)
                routed.push_back (connection);
        return routed.size() == (size_t) numRoutings;
    });
    if (routed.size() < (size_t) numRoutings || ! waitUntil ([&] { return bound.context.getClient()->isSynthRunning(); }))
    {
        state.SkipWithError ("fewer routings than wanted, or the synth does not run");
        return;
    }

    Corvane::Common::EditorLibrarianModulationManagerComponent manager (performance, nullptr);
    juce::Array<ParameterConnection*> shown;
    for (auto* connection : routed)
        shown.add (connection);
    manager.updateAnimationValues (shown);

    std::vector<double> times;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        manager.updateAnimationValues (shown);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (took.count());
        times.push_back (took.count());
    }

    std::sort (times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2] * 1000.0;
    state.counters["animated"] = (double) std::count_if (routed.begin(), routed.end(), [] (auto* c) { return c->hasModulatedPosition(); });
}
BENCHMARK (animationTickWith31RoutedParameters)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (300);

void modulationListRebuildWith31Routings (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, "Modulation List");

    if (client != nullptr)
    {
        BoundModel bound (std::move (client));
        auto& cutoff = *bound.model.getPerformance().getLayerModel (0).getProgram().getPatch().getFilterModel().getConnection ("Cutoff");
        const int sources[] = { 1, 2, 3, 703, 719 };

        if (waitUntil ([&] { return cutoff.getObject() != nullptr; }))
            for (int i = 0; i < numRoutings; ++i)
                cutoff.addModulation (sources[i % 5]);

        if (! waitUntil ([&] { return cutoff.getNumModulations() == numRoutings; }))
        {
            state.SkipWithError ("the routings did not arrive");
        }
        else
        {
            Corvane::Common::ModulationManagerComponent manager;
            Corvane::Common::ModulationListComponent list (&manager);
            list.setSize (260, 600);
            list.setConnection (&cutoff);

            for (auto _ : state)
            {
                list.getList().rebuildRows (&cutoff, 0);
                benchmark::ClobberMemory();
            }

            state.counters["rows"] = list.getList().getRows().size();
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (modulationListRebuildWith31Routings)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
} // namespace
