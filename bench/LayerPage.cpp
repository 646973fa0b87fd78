// One layer page of the editor over the product model bound to the test instrument: building it
// (six panels whose widgets attach to their connections and read their values) and laying it out,
// then painting the whole page into an image. The count of bound widget connections is reported,
// and whether the oscillator's wave sequence editor was built (only a wave sequence layer needs it).
// Run it under a display (xvfb-run -a).

#include "BenchBoundProductModel.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/ParameterWidget.h"
#include "product/Panels/OscillatorComponent.h"
#include "product/Panels/SonavexLayerComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
int countBoundWidgets (juce::Component& component)
{
    int n = 0;

    if (auto* widget = dynamic_cast<Corvane::Common::ParameterWidget*> (&component))
        n += widget->getConnection() != nullptr && widget->getConnection()->getObject() != nullptr ? 1 : 0;

    for (auto* child : component.getChildren())
        n += countBoundWidgets (*child);

    return n;
}

/** Runs body with layer A's section of a product model bound to the test instrument; skips the
    benchmark when the instrument does not answer. */
void withBoundLayer (benchmark::State& state, const std::function<void (Corvane::Sonavex::SonavexParameterModel::Layer&)>& body)
{
    withBoundProductModel (state, "Layer Page", [&] (auto& model, auto&) { body (model.getPerformance().getLayerModel (0)); });
}

void buildAndBindLayerPage (benchmark::State& state)
{
    withBoundLayer (state,
                    [&] (auto& layer)
                    {
                        Corvane::Common::ModulationManagerComponent manager;
                        Corvane::Common::DatabasePopupOwner owner;
                        int widgets = 0;
                        bool waveSequenceEditor = false;

                        for (auto _ : state)
                        {
                            Corvane::Sonavex::SonavexLayerComponent page (owner, nullptr, &manager, layer, 0);
                            page.setSize (1126, 572);
                            state.PauseTiming();
                            widgets = countBoundWidgets (page);
                            waveSequenceEditor = page.getOscillatorPanel().hasWaveSequenceEditor();
                            state.ResumeTiming();
                        }

                        state.counters["bound widgets"] = widgets;
                        state.counters["wave sequence editor"] = waveSequenceEditor ? 1 : 0;
                    });
}
BENCHMARK (buildAndBindLayerPage)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

void paintLayerPage (benchmark::State& state)
{
    withBoundLayer (state,
                    [&] (auto& layer)
                    {
                        Corvane::Common::ModulationManagerComponent manager;
                        Corvane::Common::DatabasePopupOwner owner;
                        Corvane::Sonavex::SonavexLayerComponent page (owner, nullptr, &manager, layer, 0);
                        page.setSize (1126, 572);
                        juce::Image image (juce::Image::ARGB, 1126, 572, true);

                        for (auto _ : state)
                        {
                            juce::Graphics g (image);
                            page.paintEntireComponent (g, true);
                            benchmark::ClobberMemory();
                        }
                    });
}
BENCHMARK (paintLayerPage)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
} // namespace
