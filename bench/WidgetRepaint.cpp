// A page of 200 knobs bound to instrument parameters on a loopback object server: every
// parameter changes once on the instrument, and the timed part is what the editor does then on
// the message thread: each connection's update moves its knob, and the page is repainted.
// Run it under a display (xvfb-run -a).

#include "ConnectedContext.h"
#include "InstrumentFixture.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/Knob.h"

#include "API/Client/RemoteObject.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int numKnobs = 200;

using BenchContext = CorvaneEditorTest::ConnectedContext;

class BankSection : public Corvane::Common::ParameterModelSection
{
public:
    explicit BankSection (Corvane::Common::ApplicationContext* owner) : ParameterModelSection (nullptr, "Bank")
    {
        setContext (owner);

        for (int i = 0; i < numKnobs; ++i)
        {
            auto& connection = *connections.emplace_back (std::make_unique<Corvane::Common::ParameterConnection> (false, true));
            addConnection (makeConnectionEntry (this, &connection, "P" + juce::String (i), "Bank|P" + juce::String (i)));
        }
    }

    std::vector<std::unique_ptr<Corvane::Common::ParameterConnection>> connections;
};

void repaintAfterOneChangeEach (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        CorvaneEditorTest::InstrumentFixture instrument (numKnobs);

        if (! instrument.isReady())
        {
            state.SkipWithError ("no instrument");
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            return;
        }

        auto* serverParameters = &instrument.bankParameters();
        BenchContext context (instrument);
        BankSection section (&context);
        section.rebindObjects (context.getClient()->getObject ("|"));
        context.getClient()->checkpoint (5000);

        juce::Component page;
        page.setSize (20 * 60, 10 * 60);
        std::vector<std::unique_ptr<Corvane::Common::Knob>> knobs;

        for (int i = 0; i < numKnobs; ++i)
        {
            auto& knob = *knobs.emplace_back (std::make_unique<Corvane::Common::Knob> (nullptr, section.connections[(size_t) i].get()));
            knob.setBounds ((i % 20) * 60, (i / 20) * 60, 60, 60);
            page.addAndMakeVisible (knob);
        }

        for (auto& connection : section.connections)
            connection->handleUpdateNowIfNeeded();

        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
        int value = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            value = (value + 1) % 128;
            instrument.changeTree ([&]
                                   {
                                       for (auto& parameter : *serverParameters)
                                           parameter->setValue (Corvane::Value::makeInt (value), 0);
                                   });
            context.getClient()->checkpoint (5000);
            state.ResumeTiming();

            for (auto& connection : section.connections)
                connection->handleUpdateNowIfNeeded();

            juce::Graphics g (image);
            page.paintEntireComponent (g, true);
        }

        // Every knob must have taken the instrument's last change, or fewer than 200 changed.
        // The knob holds a double, the connection a float: equal within the float's precision.
        int following = 0;
        for (std::size_t i = 0; i < knobs.size(); ++i)
            if (section.connections[i]->getIndex() == value
                && std::abs (knobs[i]->getValue() - section.connections[i]->getNormalisedValue()) <= 1.0e-6)
                ++following;
        state.counters["knobs_following"] = following;
        if (following != numKnobs || state.iterations() < 1)
            state.SkipWithError ("the knobs did not follow the instrument");
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace

BENCHMARK (repaintAfterOneChangeEach)->Unit (benchmark::kMillisecond)->UseRealTime();
