// Building the "Keyboard & Setup" tab of a layer with the header's mod-knobs strip over the
// product model, and one switch of the strip to another layer (eight knobs with dial and readout,
// eight polarity switches). Run it under a display (xvfb-run -a).

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/KeyboardComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/SonavexModKnobsComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include <benchmark/benchmark.h>

namespace
{
void buildKeyboardTabAndModKnobs (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        Corvane::Sonavex::SonavexParameterModel model;
        Corvane::Common::ModulationManagerComponent manager;
        Corvane::Common::DatabasePopupOwner owner;

        for (auto _ : state)
        {
            Corvane::Common::KeyboardComponent tab (owner, nullptr, &manager, model.getPerformance(), model.getGlobalModel(), 0);
            Corvane::Sonavex::SonavexModKnobsComponent strip (nullptr, &manager, model, 0);
            tab.setSize (1400, 285);
            strip.setSize (strip.getPreferredWidth(), 92);
            benchmark::ClobberMemory();
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (buildKeyboardTabAndModKnobs)->Unit (benchmark::kMillisecond)->Iterations (20);

void modKnobsSetLayer (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        Corvane::Sonavex::SonavexParameterModel model;
        Corvane::Common::ModulationManagerComponent manager;
        Corvane::Sonavex::SonavexModKnobsComponent strip (nullptr, &manager, model, 0);
        strip.setSize (strip.getPreferredWidth(), 92);
        strip.buttonClicked (&strip.getLayerButton()); // layer mode: every switch rebinds to another layer
        int layer = 0;

        for (auto _ : state)
        {
            layer = (layer + 1) % 4;
            strip.setLayer (layer);
            benchmark::ClobberMemory();
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (modKnobsSetLayer)->Unit (benchmark::kMicrosecond);
} // namespace
