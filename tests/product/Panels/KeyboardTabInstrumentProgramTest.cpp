// The "Keyboard & Setup" tab against the instrument program itself, which holds every parameter
// of the tab: real drags and clicks read back by a second client.

#include "BoundInstrumentProgramTest.h"
#include "KeyboardTabInput.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/KeyboardComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::KeyboardComponent;

// Each test builds its tab through showTab; the fixture keeps the tab alive until TearDown, after
// the test body has ended.
class KeyboardTabInstrumentProgramTest : public BoundInstrumentProgramTest
{
protected:
    void SetUp() override
    {
        // JUCE's default look is one global pointer, so it is set before any component is built.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundInstrumentProgramTest::SetUp();
    }

    void TearDown() override
    {
        // The tab was built on the base class's model, so it goes before the base tears down. The
        // default look is reset last, so that the global pointer does not outlive the member it
        // points to.
        tab.reset();
        BoundInstrumentProgramTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The tab of a layer at 1400 x 285, shown on the test's display. */
    KeyboardComponent& showTab (int layer)
    {
        tab = std::make_unique<KeyboardComponent> (owner, nullptr, &manager, model.getPerformance(), model.getGlobalModel(), layer);
        tab->setSize (1400, 285);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with
        // a return value. A second call would destroy the first tab and leave its reference
        // dangling.
        EXPECT_TRUE (showOnDesktop (*tab, { 40, 40 }));
        return *tab;
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
    std::unique_ptr<KeyboardComponent> tab;
};
} // namespace

TEST_F (KeyboardTabInstrumentProgramTest, OctaveDragsAndLayerBsTogglesReachTheInstrumentProgram)
{
    const PointerLock pointer;
    auto& layerB = showTab (1);
    // The helper expects paths with "Tracks|1|", hence layer 1. A fatal failure inside it only
    // leaves the helper; the wrapper ends this test too.
    ASSERT_NO_FATAL_FAILURE (expectSetupInputReadBack (layerB, *reader, "layer-midi-channel-off-instrument-program"));
    runMessageLoopFor (200);
    snapshot (layerB, "keyboard-tab-instrument-program");
    layerB.removeFromDesktop();
}

TEST_F (KeyboardTabInstrumentProgramTest, DraggingLayerAsTopLineLowersItsTopKeyAndWithAltWidensItsTopFade)
{
    const PointerLock pointer;
    auto& layerA = showTab (0);
    // Layer 0 is required: the helper drags in column 0 and expects "Tracks|0|" paths.
    ASSERT_NO_FATAL_FAILURE (expectKeyZoneDragsReadBack (layerA, *reader));
    snapshot (layerA.getKeyZones(), "key-zones-instrument-program");
    layerA.removeFromDesktop();
}
} // namespace CorvaneEditorTest
