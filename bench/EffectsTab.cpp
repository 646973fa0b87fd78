// The Effects tab against the test instrument: building and binding the tab, rebuilding an effect
// slot's parameter list, the EQ response of four bands at 200 points (no call), and a layer switch
// that refills the five bottom tabs (making the pages that show), off screen and in a window on the
// display (run under xvfb-run), all on the message thread.
#include "BenchEditorContext.h"
#include "BenchGui.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/EqGraphicComponent.h"
#include "common/Panels/ParameterEditorComponent.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/SonavexBottomComponent.h"
#include "product/Panels/SonavexEffectsComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace
{
using Corvane::Sonavex::SonavexParameterModel;

/** The product model bound to the running test instrument, and the common look as the default. */
struct BoundModel
{
    explicit BoundModel (benchmark::State& state)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        auto client = connectToTestInstrument (state, testInstrument, "Effects Tab");

        if (client == nullptr)
            return;

        context = std::make_unique<BenchEditorContext> (std::move (client));
        model.setContext (context.get());
        model.rebindObjects (context->getClient()->getObject ("|"));
        ready = true;
    }

    ~BoundModel()
    {
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    Corvane::Common::ParameterModelSection& program (int layer) { return model.getPerformance().getLayerModel (layer).getProgram(); }

    std::unique_ptr<Corvane::Sonavex::SonavexEffectsComponent> makeTab (int layer)
    {
        auto& performance = model.getPerformance();
        return std::make_unique<Corvane::Sonavex::SonavexEffectsComponent> (
            owner, &manager, program (layer).getSubsection ("Pre FX"), program (layer).getSubsection ("Mod FX"),
            program (layer).getSubsection ("Delay"), &performance.getReverbModel(), &performance.getEqModel());
    }

    /** Runs the message loop until condition holds or ten seconds passed. */
    static bool waitFor (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return condition();
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    CorvaneTest::TestInstrumentFixture testInstrument;
    std::unique_ptr<BenchEditorContext> context;
    SonavexParameterModel model;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
    bool ready = false;
};

void buildAndBindEffectsTab (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BoundModel bound (state);

    if (! bound.ready)
        return;

    for (auto _ : state)
    {
        auto tab = bound.makeTab (0);
        tab->setSize (1126, 285);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (buildAndBindEffectsTab)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

void rebuildParameterList (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BoundModel bound (state);

    if (! bound.ready)
        return;

    // A type of layer A's slots: the test instrument has none of exactly 30 parameters, so one below
    // and one far above.
    const std::pair<const char*, const char*> slotsAndTypes[] = { { "Mod FX", "Modern Phaser" }, { "Delay", "Multiband Mod. Delay" } };
    const auto [slotName, typeName] = slotsAndTypes[state.range (0)];
    auto& slot = dynamic_cast<Corvane::Common::EffectParameterModel&> (*bound.program (0).getSubsection (slotName));
    auto& type = slot.getTypeConnection();
    const auto [low, high] = type.getIndexRange();

    for (int i = low; i <= high; ++i)
        if (type.getItemText (i, false) == typeName)
            type.setIndex (i);

    if (! BoundModel::waitFor ([&, typeName = typeName] { return type.getText (false) == typeName && slot.getInternalParameters().getNumAssigned() > 0; }))
    {
        state.SkipWithError ("the slot did not take the type");
        return;
    }

    Corvane::Common::ParameterEditorComponent list (&bound.manager);
    list.setSize (205, 214);

    for (auto _ : state)
        list.setParameters (slot.getInternalParameters());

    int parameters = 0;
    for (int i = 0; i < list.getNumRows(); ++i)
        parameters += list.getRow (i).startsGroup() ? 0 : 1;
    state.counters["parameters"] = parameters;
    state.counters["rows"] = list.getNumRows();
}
BENCHMARK (rebuildParameterList)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);

void eqResponseOf200Points (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Corvane::Common::EqGraphicComponent graphic ({}, nullptr);
    graphic.setSize (400, 86);
    Corvane::Common::EqGraphicComponent::Coefficients bands {};

    for (size_t b = 0; b < bands.size(); ++b)
    {
        const double w = juce::MathConstants<double>::twoPi * (100.0 * std::pow (4.0, (double) b)) / 48000.0;
        const double alpha = std::sin (w) / 2.0, a = std::pow (10.0, 0.15), a0 = 1.0 + alpha / a;
        bands[b] = { (float) ((1.0 + alpha * a) / a0), (float) (-2.0 * std::cos (w) / a0), (float) ((1.0 - alpha * a) / a0),
                     (float) (-2.0 * std::cos (w) / a0), (float) ((1.0 - alpha / a) / a0) };
    }

    for (auto _ : state)
    {
        graphic.computeResponse (bands);
        benchmark::DoNotOptimize (graphic.getResponse().data());
    }

    state.counters["points"] = (double) graphic.getFrequencies().size();
}
BENCHMARK (eqResponseOf200Points)->Unit (benchmark::kMicrosecond);

/** Switches the strip's layer once per iteration as the editor does, then counts what one switch built. */
void switchLayers (benchmark::State& state, Corvane::Sonavex::SonavexBottomComponent& bottom)
{
    int layer = 0;

    for (auto _ : state)
    {
        layer = (layer + 1) % 4;
        bottom.setLayer (layer);
        bottom.clearTabs();
        bottom.updateTabs (layer);
        bottom.resized();
        benchmark::ClobberMemory();
    }

    // Every switch fills the strip anew; its pages are made as their tabs show, so the last
    // switch's count of made pages is what one switch builds.
    int built = 0;
    for (int i = 0; i < bottom.getNumTabs(); ++i)
        built += bottom.getPageHolder (i) != nullptr && bottom.getPageHolder (i)->hasPage() ? 1 : 0;
    state.counters["tabs"] = bottom.getNumTabs();
    state.counters["pages built"] = built;
    state.counters["showing"] = bottom.isShowing() ? 1 : 0;
}

void layerSwitchRebuildsTheBottomPages (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BoundModel bound (state);

    if (! bound.ready)
        return;

    Corvane::Sonavex::SonavexBottomComponent bottom (bound.owner, nullptr, bound.manager, bound.model.getGlobalModel(), bound.model.getPerformance());
    bottom.setSize (1126, 316);
    switchLayers (state, bottom);
}
BENCHMARK (layerSwitchRebuildsTheBottomPages)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

// The same switch in a window on the display, as the user meets it: there each bounds change of a
// showing widget asks the X server whether the window is minimised, which the strip off screen never does.
void layerSwitchOnScreen (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }

    initialiseBenchGui();
    BoundModel bound (state);

    if (! bound.ready)
        return;

    Corvane::Sonavex::SonavexBottomComponent bottom (bound.owner, nullptr, bound.manager, bound.model.getGlobalModel(), bound.model.getPerformance());
    bottom.setSize (1126, 316);
    bottom.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    bottom.setVisible (true);

    if (! bottom.isShowing())
    {
        state.SkipWithError ("the strip's window does not show (run under xvfb-run)");
        return;
    }

    switchLayers (state, bottom);
}
BENCHMARK (layerSwitchOnScreen)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
} // namespace
