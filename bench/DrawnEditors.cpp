// The drawn editors' own work: one LFO cycle's path for each waveform at the product panel's
// graphic width, the envelope's geometry and the key-track curve with a hit test, and building the
// LFO, envelope and key-track pages of a layer over the product model, unbound and bound to the
// test instrument.
// Run it under a display (xvfb-run -a).

#include "BenchBoundProductModel.h"

#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/EnvelopeGraphicComponent.h"
#include "common/Panels/KeyTrackGraphicComponent.h"
#include "common/Panels/KeyTrackModProcessorComponent.h"
#include "common/Panels/LfoGraphicComponentBase.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/SonavexEnvelopesComponent.h"
#include "product/Panels/SonavexLfosComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"

#include <benchmark/benchmark.h>

namespace
{
using Corvane::Common::EnvelopeGraphicComponent;
using Corvane::Common::LfoGraphicComponentBase;

void lfoWaveformPath (benchmark::State& state)
{
    const auto waveform = (int)state.range (0);
    const juce::Rectangle<int> area { 2, 3, 195, 63 };

    for (auto _ : state)
    {
        auto path = LfoGraphicComponentBase::buildWaveformPath (area, waveform, 0.7f, true, 0.2f);
        benchmark::DoNotOptimize (path);
    }
}
BENCHMARK (lfoWaveformPath)->DenseRange (0, LfoGraphicComponentBase::numWaveforms - 1)->Unit (benchmark::kMicrosecond);

void envelopeGeometryAndHitTest (benchmark::State& state)
{
    const juce::Rectangle<int> area { 2, 4, 196, 61 };
    const EnvelopeGraphicComponent::Values values { 0.3f, 0.4f, 0.6f, 0.5f, 0.2f, 0.7f, 0.4f };
    float x = 0.0f;

    for (auto _ : state)
    {
        const auto geometry = EnvelopeGraphicComponent::buildEnvelope (area, values, false);
        benchmark::DoNotOptimize (EnvelopeGraphicComponent::findHandle (geometry, { x, 40.0f }));
        x = x < 195.0f ? x + 1.0f : 0.0f;
    }
}
BENCHMARK (envelopeGeometryAndHitTest)->Unit (benchmark::kMicrosecond);

void keyTrackCurveAndHitTest (benchmark::State& state)
{
    using Graphic = Corvane::Common::KeyTrackGraphicComponent;
    const juce::Rectangle<int> area { 0, 4, 301, 62 };
    const Graphic::Values values { 300, 36, 500, 60, 800, 84, -900 }; // leaves the area and comes back
    float x = 0.0f;

    for (auto _ : state)
    {
        const auto curve = Graphic::buildCurve (area, values);
        benchmark::DoNotOptimize (Graphic::hitTest (curve, area, values, 70, { x, 40.0f }));
        x = x < 300.0f ? x + 1.0f : 0.0f;
    }
}
BENCHMARK (keyTrackCurveAndHitTest)->Unit (benchmark::kMicrosecond);

/** The three modulator pages of layer A built over model, as often as state asks. */
void buildPages (benchmark::State& state, Corvane::Sonavex::SonavexParameterModel& model)
{
    Corvane::Common::ModulationManagerComponent manager;
    auto& patch = model.getPerformance().getLayerModel (0).getProgram().getPatch();

    for (auto _ : state)
    {
        Corvane::Sonavex::SonavexLfosComponent lfos (nullptr, &manager, patch);
        Corvane::Sonavex::SonavexEnvelopesComponent envelopes (nullptr, &manager, model.getPerformance(), 0);
        Corvane::Common::KeyTrackModProcessorComponent keyTracks (nullptr, &manager, patch);
        lfos.setSize (1126, 285);
        envelopes.setSize (1126, 285);
        keyTracks.setSize (1126, 285);
        benchmark::ClobberMemory();
    }
}

void buildModulatorPages (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        Corvane::Sonavex::SonavexParameterModel model;
        buildPages (state, model);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (buildModulatorPages)->Unit (benchmark::kMillisecond)->Iterations (20);

// The same pages over a model bound to the test instrument: their widgets register with the bound
// connections and read the values the instrument sent.
void buildModulatorPagesBound (benchmark::State& state)
{
    withBoundProductModel (state, "Drawn Editors", [&] (auto& model, auto&) { buildPages (state, model); });
}
BENCHMARK (buildModulatorPagesBound)->Unit (benchmark::kMillisecond)->Iterations (20);
} // namespace
