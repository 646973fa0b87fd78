// The product's modulation matrix over the model bound to the test instrument: one rebuild of
// every row, the filter buttons and the shown table with 100 routings on the layers' cutoffs.
#include "BenchEditorContext.h"

#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Modulation/Sonav8ModulationSources.h"
#include "product/Modulation/SonavexModulationMatrixComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"

#include <benchmark/benchmark.h>

namespace
{
using Corvane::Sonavex::SonavexParameterModel;

/** The product's context with its source table, so that the source types exist. */
class MatrixContext : public BenchEditorContext
{
public:
    using BenchEditorContext::BenchEditorContext;
    // Overrides the base so that code asking this context for its modulation sources gets the
    // table held here. The pointer stays owned by the context and is valid only as long as it.
    Corvane::CommonPanel::ModulationSources* getModulationSources() override { return &sources; }
    Corvane::Sonav8Panel::Sonav8ModulationSources sources;
};

// Runs the message loop in slices of 5 ms until the condition holds or 60 seconds have passed, so
// messages from the client can be handled while the benchmark waits. It has to be called on the
// message thread. The condition is asked once more at the end, so the result tells the state on
// return, even after a timeout.
bool waitFor (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

void matrixRebuildWith100Routings (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, "Matrix");

    if (client == nullptr)
        return;

    // The context is declared before the model because the model keeps a pointer to it: locals are
    // destroyed in reverse order, so the context goes last.
    MatrixContext context (std::move (client));
    SonavexParameterModel model;
    model.setContext (&context);
    model.rebindObjects (context.getClient()->getObject ("|"));

    {
        constexpr int perLayer = 25;
        const int sources[] = { 1, 2, 3, 703, 719 };

        // Each layer gets 25 routings spread evenly over the five sources, so each source is used
        // five times on one cutoff. A cutoff that stays unbound ends the loop early; the total
        // then stays below 100 and the wait further down reports the error.
        for (int layer = 0; layer < 4; ++layer)
        {
            auto& cutoff = *model.getPerformance().getLayerModel (layer).getProgram().getPatch().getFilterModel().getConnection ("Cutoff");

            if (! waitFor ([&] { return cutoff.getObject() != nullptr; }))
                break;

            for (int i = 0; i < perLayer; ++i)
                cutoff.addModulation (sources[i % 5]);
        }

        auto routings = [&]
        {
            int count = 0;
            for (int layer = 0; layer < 4; ++layer)
                count += model.getPerformance().getLayerModel (layer).getProgram().getPatch().getFilterModel().getConnection ("Cutoff")->getNumModulations();
            return count;
        };

        // Adding a routing only asks for it, so the count is polled until the model shows all 4 *
        // 25 = 100. This early exit needs the same teardown as the normal end.
        if (! waitFor ([&] { return routings() == 4 * perLayer; }))
        {
            state.SkipWithError ("the routings did not arrive");
            model.rebindObjects (nullptr);
            model.setContext (nullptr);
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            return;
        }

        Corvane::Sonavex::SonavexModulationMatrixComponent matrix (nullptr, model);
        matrix.setSize (1400, 800);
        // An update still pending from the construction or the resize is let through first, so
        // that it doesn't fall into the first timed pass.
        waitFor ([&] { return ! matrix.isUpdatePending(); });

        for (auto _ : state)
        {
            // Scheduling comes first because the second call does work only when an update is
            // pending. It then runs the update at once, inside the timed pass, without a trip
            // through the message loop.
            matrix.scheduleRebuild();
            matrix.handleUpdateNowIfNeeded();
        }

        state.counters["rows"] = matrix.getRows().size();
        state.counters["shown"] = matrix.getShownRows().size();
        state.counters["routings"] = routings();
    }

    // The matrix is already gone here, since the inner block ended, so nothing shown still refers
    // to the model while it is unbound. The default look-and-feel is cleared while the local
    // object behind it still exists.
    model.rebindObjects (nullptr);
    model.setContext (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (matrixRebuildWith100Routings)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (30);
} // namespace
