#pragma once

#include "BenchEditorContext.h"

#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"

#include <functional>

/** Runs body with the product model bound to a running test instrument through a client named
    name, under the common look-and-feel; skips the benchmark when the instrument does not answer. */
inline void withBoundProductModel (benchmark::State& state, const char* name,
                                   const std::function<void (Corvane::Sonavex::SonavexParameterModel&, BenchEditorContext&)>& body)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneTest::TestInstrumentFixture testInstrument;
    auto client = connectToTestInstrument (state, testInstrument, name);

    if (client == nullptr)
        return;

    if (! client->checkpoint (30000))
    {
        state.SkipWithError ("the test instrument did not answer");
        return;
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        BenchEditorContext context (std::move (client));
        Corvane::Sonavex::SonavexParameterModel model;
        model.setContext (&context);
        model.rebindObjects (context.getClient()->getObject ("|"));
        body (model, context);
        model.rebindObjects (nullptr);
        model.setContext (nullptr);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
