// The Effects tab bound to the instrument program, which answers no master EQ coefficients: the
// EQ curve is the flat 0 dB line with every handle on it, the unbound band types show their Q
// knobs, and the tab is kept as a snapshot. Its only effect type, "Off", has neither a switch nor
// a wet/dry balance: its slots show "Off" and leave both unbound.

#include "BoundInstrumentProgramTest.h"
#include "EditorTestEnvironment.h"
#include "InstrumentProcess.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"
#include "TestInstrumentSession.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/EffectComponent.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/EnableButton.h"
#include "product/Panels/SonavexEffectsComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
TEST (SonavexEffectsTabInstrumentProgramTest, WithoutCoefficientsFromTheInstrumentProgramTheEqCurveIsFlat)
{
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
    ASSERT_NE (instrument, nullptr);

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        auto editorClient = connectProductClient (port, "Editor");
        ASSERT_NE (editorClient, nullptr) << instrument->getOutput();
        TestInstrumentContext context (std::move (editorClient));
        Corvane::Sonavex::SonavexParameterModel model;
        model.setContext (&context);
        model.rebindObjects (context.getClient()->getObject ("|"));
        Corvane::Common::ModulationManagerComponent manager;
        Corvane::Common::DatabasePopupOwner owner;

        {
            auto& performance = model.getPerformance();
            auto& program = performance.getLayerModel (0).getProgram();
            Corvane::Sonavex::SonavexEffectsComponent tab (owner, &manager, program.getSubsection ("Pre FX"), program.getSubsection ("Mod FX"),
                                                           program.getSubsection ("Delay"), &performance.getReverbModel(), &performance.getEqModel());
            tab.setSize (1126, 285);
            auto& graphic = tab.getEqPanel().getGraphic();
            ASSERT_GT (graphic.getWidth(), 0);

            // The update asks the instrument, which has no product service to answer it.
            graphic.handleAsyncUpdate();
            const auto& response = graphic.getResponse();
            ASSERT_FALSE (response.empty());
            EXPECT_EQ (response, std::vector<float> (response.size(), 0.0f));

            for (int band = 0; band < 4; ++band)
                EXPECT_EQ (graphic.getHandle (band).getBounds().getCentreY(), graphic.getHeight() / 2) << band;

            // Unbound band types count as peaks: both Q knobs show.
            EXPECT_TRUE (tab.getEqPanel().getKnob (0, Corvane::Common::EqComponent::qKnob).isVisible());
            EXPECT_TRUE (tab.getEqPanel().getKnob (3, Corvane::Common::EqComponent::qKnob).isVisible());

            runMessageLoopFor (200);
            snapshot (tab, "EffectsTabInstrumentProgram");
        }

        model.rebindObjects (nullptr);
        model.setContext (nullptr);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

namespace
{
class SonavexEffectsTabOffSlotsTest : public BoundInstrumentProgramTest
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundInstrumentProgramTest::SetUp();
    }

    void TearDown() override
    {
        BoundInstrumentProgramTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
};
} // namespace

// The seeded sounds give layer A's program three insert effects and the main output a reverb slot,
// all of the type "Off" here: each panel binds its slot's type and nothing else, so no switch or
// knob reaches a neighbouring object's "Enable" or "Wet/Dry".
TEST_F (SonavexEffectsTabOffSlotsTest, OffSlotsShowTheirTypeAndLeaveTheSwitchAndWetDryUnbound)
{
    using Corvane::Common::EffectComponent;
    const std::string preFxPath = "|Current Performance|Object|Tracks|0|Object|Program|Effect Rack|Insert Effects|0|Object";
    const std::string reverbPath = "|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|0|Object";
    for (const auto& path : { preFxPath, reverbPath })
    {
        auto slot = reader->getObject (path);
        ASSERT_NE (slot, nullptr) << path;
        EXPECT_EQ (slot->getChildByName ("Enable"), nullptr) << path;
        EXPECT_EQ (slot->getChildByName ("Wet/Dry"), nullptr) << path;
    }

    auto& performance = model.getPerformance();
    auto& program = performance.getLayerModel (0).getProgram();
    Corvane::Sonavex::SonavexEffectsComponent tab (owner, &manager, program.getSubsection ("Pre FX"), program.getSubsection ("Mod FX"),
                                                   program.getSubsection ("Delay"), &performance.getReverbModel(), &performance.getEqModel());
    tab.setSize (1126, 285);

    for (int panel : { 0, 3 })
    {
        auto& effect = tab.getEffectPanel (panel);
        auto& type = effect.getModel().getTypeConnection();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return type.getObject() != nullptr; }, 60000)) << panel;
        EXPECT_EQ (type.getText (false), "Off") << panel;
        EXPECT_EQ (effect.getEnableButton()->getConnection()->getObject(), nullptr) << panel;
        EXPECT_EQ (effect.getKnob (EffectComponent::wetDryKnob).getConnection()->getObject(), nullptr) << panel;
    }

    runMessageLoopFor (200);
    snapshot (tab, "EffectsTabInstrumentProgramOffSlots");
}
} // namespace CorvaneEditorTest
