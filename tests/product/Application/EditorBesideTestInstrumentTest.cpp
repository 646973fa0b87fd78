// The editor application beside the test instrument, connected to it directly: its EDITOR page
// comes up, the layers' patch controls bind to the test voice, which the instrument program
// does not carry, and the header's randomize dialog opens on the page's layer.
#include "EditorApplicationFixture.h"

#include "TestInstrumentFixture.h"

#include "common/Panels/EditorComponent.h"
#include "common/Parameter/ParameterConnection.h"
#include "product/Panels/MixerComponent.h"
#include "product/Panels/SonavexLayerComponent.h"
#include "product/Panels/SonavexRandomizeDialog.h"
#include "product/Parameter/SonavexParameterModel.h"
#include "common/Panels/FilterComponent.h"
#include "common/Panels/PitchComponent.h"

namespace CorvaneEditorTest
{
TEST_F (EditorApplicationTest, ShowsItsEditorPageBesideTheTestInstrumentWithTheLayersPatchControlsBound)
{
    CorvaneTest::TestInstrumentFixture testInstrument;
    ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();

    application->setPort (testInstrument.getPort());
    ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && ! application->isWaitingForSynth(); }, 30000));

    mainComponent().setMode (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getMode() == 1 && mainComponent().getEditorPage() != nullptr; }, 30000));
    auto& page = dynamic_cast<Corvane::Common::EditorComponent&> (*mainComponent().getEditorPage());
    ASSERT_NE (page.getLayerTabs(), nullptr);

    // Each layer's oscillator and patch sections reach the test voice of the layer's program.
    auto* model = dynamic_cast<Corvane::Sonavex::SonavexParameterModel*> (application->getParameterModel());
    ASSERT_NE (model, nullptr);
    for (const auto* layer : { "A:", "B:", "C:", "D:" })
    {
        auto* type = model->findConnectionByFullName (juce::String ("sonavex|Performance|") + layer + "|Program|Patch|Osc|Type");
        ASSERT_NE (type, nullptr) << layer;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return type->getObject() != nullptr && type->isEnabled(); }, 30000)) << layer;
    }

    // What a user sees on layer A: the pitch, filter and amp knobs enabled.
    auto* layerA = dynamic_cast<Corvane::Sonavex::SonavexLayerComponent*> (page.getLayerTabs()->getLayerPage (0));
    ASSERT_NE (layerA, nullptr);
    for (auto* knob : { &layerA->getPitchPanel().getKnob (0), &layerA->getFilterPanel().getKnob (0), &layerA->getMixerPanel().getAmp().getLevelKnob() })
        EXPECT_TRUE (runMessageLoopUntil ([&] { return knob->getWidget().isEnabled() && knob->getConnection()->getObject() != nullptr; }, 30000))
            << knob->getName();

    // The header's "Randomize" opens the dialog on the page's layer, its scopes for that layer's
    // oscillator as it is now.
    auto& typeC = *model->getPerformance().getLayerModel (2).getProgram().getPatch().getOscillatorModel().getConnection ("Type");
    typeC.setIndex (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return typeC.getIndex() == 1; }, 30000));
    page.getLayerTabs()->setCurrentTabIndex (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page.getSelectedLayer() == 2; }, 30000));
    auto* dialog = dynamic_cast<Corvane::Sonavex::SonavexRandomizeDialog*> (mainComponent().getRandomizeDialog());
    ASSERT_NE (dialog, nullptr);
    mainComponent().showRandomizeDialog();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog->isShowing(); }, 30000));
    EXPECT_EQ (dialog->getLayerCombo().getSelectedId(), 3);
    EXPECT_GE (dialog->getScopeCombo().indexOfItemId (25), 0) << "layer C's gate lane";
    dialog->closeDialog (0);
    page.getLayerTabs()->setCurrentTabIndex (0);

    page.setSize (1400, 983);
    const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
    if (auto stream = juce::File::getCurrentWorkingDirectory().getChildFile ("EditorPageBesideTestInstrument.png").createOutputStream())
    {
        stream->setPosition (0);
        stream->truncate();
        juce::PNGImageFormat().writeImageToStream (image, *stream);
    }
}
} // namespace CorvaneEditorTest
