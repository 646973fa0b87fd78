// The layer page against the instrument program itself: the program and arpeggiator panels edit
// what it holds, by real input read back by a second client; the voice's panels stay unbound,
// since the program holds no voice model.

#include "BoundInstrumentProgramTest.h"
#include "LayerPageInput.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/FilterComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/OscillatorComponent.h"
#include "product/Panels/SonavexEditorComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Sonavex::SonavexLayerComponent;

class SonavexLayerPageInstrumentProgramTest : public BoundInstrumentProgramTest
{
protected:
    void SetUp() override
    {
        BoundInstrumentProgramTest::SetUp();

        // The clipboard comes with the application's own set-up, which installs its own look-and-feel.
        if (context != nullptr)
            context->initialise ("Layer Page Tests", "1.0");

        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    void TearDown() override
    {
        page.reset();
        BoundInstrumentProgramTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The page of a layer at 1126 x 572, once its program panel is bound. */
    SonavexLayerComponent& makePage (int layer)
    {
        page = std::make_unique<SonavexLayerComponent> (owner, nullptr, &manager, model.getPerformance().getLayerModel (layer), layer);
        page->setSize (1126, 572);
        EXPECT_TRUE (eventually ([&] { return page->getProgramPanel().getModeButton().getConnection()->getObject() != nullptr; }));
        return *page;
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
    std::unique_ptr<SonavexLayerComponent> page;
};
} // namespace

TEST_F (SonavexLayerPageInstrumentProgramTest, RealClicksAndDragsOnLayerBAreReadBackWithTheirUndoEntries)
{
    const PointerLock pointer;
    auto& layerB = makePage (1);
    ASSERT_TRUE (showOnDesktop (layerB, { 20, 20 }));
    expectRealInputReadBack (layerB, 1, *reader);
    layerB.removeFromDesktop();
}

TEST_F (SonavexLayerPageInstrumentProgramTest, TriggerOnKeyOffReadsKeyOffAndTheVoicePanelsStayUnbound)
{
    auto& layerA = makePage (0);
    const auto trigger = programPath (0) + "|Patches|0|Object|Trigger on Key Off";
    setValueAndWait (*reader, trigger, 1);
    EXPECT_TRUE (eventually ([&] { return layerA.getProgramPanel().getTriggerOn().getWidget().getButtonText() == "Key-Off"; }));

    EXPECT_NE (layerA.getArpeggiatorPanel().getSwitch (2).getConnection()->getObject(), nullptr);
    EXPECT_NE (layerA.getMixerPanel().getProgramLevel().getConnection()->getObject(), nullptr);
    EXPECT_EQ (layerA.getFilterPanel().getKnob (0).getConnection()->getObject(), nullptr);
    EXPECT_EQ (layerA.getPitchPanel().getKnob (0).getConnection()->getObject(), nullptr);
    EXPECT_EQ (layerA.getOscillatorPanel().getModeEdit().getConnection()->getObject(), nullptr);
    runMessageLoopFor (200);
    snapshot (layerA, "layer-page-instrument-program");
}

// Layer A's program selector over the stored programs of the instrument program, by real clicks:
// each arrow loads the neighbouring row of the name-sorted list into the layer, the last row stays,
// and a search that filters out the loaded program makes an arrow load the first row it leaves.
TEST_F (SonavexLayerPageInstrumentProgramTest, LayerAsProgramArrowsLoadTheNeighbouringStoredPrograms)
{
    const PointerLock pointer;
    auto& layerA = makePage (0);
    auto name = readBack (*reader, programPath (0) + "|Name");
    auto program = readBack (*reader, programPath (0));
    ASSERT_NE (name, nullptr);
    ASSERT_NE (program, nullptr);

    // Names that sort after every factory program; the last one written stays loaded.
    for (const char* stored : { "Zz Alpha", "Zz Beta", "Zz Gamma" })
    {
        name->setValue (Corvane::Value::makeText (stored), Corvane::ChangeType::userAction);
        ASSERT_TRUE (reader->checkpoint (30000));
        ASSERT_GT (program->writeToDatabase (0, nullptr), 0) << stored;
    }

    ASSERT_TRUE (showOnDesktop (layerA, { 20, 20 }));
    auto& selector = layerA.getProgramPanel().getProgramSelector();
    auto& arrows = selector.getIncDecComponent();
    // A program change replaces the program's objects: the probe looks the name up by path each time.
    const auto currentName = [&]
    {
        reader->checkpoint (30000);
        auto object = reader->getObject (programPath (0) + "|Name");
        return object != nullptr ? std::string (object->getValue().getTextView()) : std::string();
    };
    const auto nameIs = [&] (const char* expected) { return eventually ([&] { return currentName() == expected; }); };

    ASSERT_NO_FATAL_FAILURE (click (arrows.getDecrementButton(), 1));
    EXPECT_TRUE (nameIs ("Zz Beta"));
    ASSERT_NO_FATAL_FAILURE (click (arrows.getIncrementButton(), 1));
    EXPECT_TRUE (nameIs ("Zz Gamma"));
    EXPECT_TRUE (eventually ([&] { return selector.getSelectable().getSelectedDatabaseId() > 0; }));
    ASSERT_NO_FATAL_FAILURE (click (arrows.getIncrementButton(), 1));
    runMessageLoopFor (500);
    EXPECT_EQ (currentName(), "Zz Gamma") << "nothing past the last row";

    Corvane::Common::DatabaseSearchAndSort state = selector;
    state.searchText = "Alpha";
    static_cast<Corvane::Common::DatabaseSearchAndSort&> (selector) = state;
    EXPECT_TRUE (eventually ([&] { return arrows.getFilterButton().isVisible(); }));
    ASSERT_NO_FATAL_FAILURE (click (arrows.getIncrementButton(), 1));
    EXPECT_TRUE (nameIs ("Zz Alpha"));

    ASSERT_NO_FATAL_FAILURE (click (arrows.getFilterButton(), 1));
    EXPECT_TRUE (eventually ([&] { return ! arrows.getFilterButton().isVisible(); }));
    EXPECT_TRUE (selector.searchText.isEmpty());
    layerA.removeFromDesktop();
}

// "Copy Layer" on tab A and "Paste Layer" on tab C, chosen from their menus by real input: layer C
// takes layer A's program values in one undo entry, which one undo takes back.
TEST_F (SonavexLayerPageInstrumentProgramTest, ALayerCopiedFromTabAAndPastedOnTabCIsOneUndoableStep)
{
    const PointerLock pointer;
    const auto volumePath = [] (int layer) { return programPath (layer) + "|Volume"; };
    const auto modePath = [] (int layer) { return programPath (layer) + "|Voice Assign|Voice Assign Mode"; };
    setValueAndWait (*reader, volumePath (0), -12);
    setValueAndWait (*reader, modePath (0), 1);
    auto volumeC = readBack (*reader, volumePath (2));
    ASSERT_NE (volumeC, nullptr);
    const auto volumeBefore = volumeC->getValue().toInt64();
    ASSERT_NE (volumeBefore, -12);

    Corvane::Sonavex::SonavexEditorComponent editor (context.get(), nullptr, owner, model.getPerformance(), model.getGlobalModel(), nullptr);
    editor.setSize (1400, 900);
    ASSERT_TRUE (showOnDesktop (editor, { 20, 20 }));
    auto& bar = editor.getLayerTabs()->getTabbedButtonBar();
    using TabButton = Corvane::Common::EditorComponent::LayerTabsComponent::CopyableLayerTabButton;
    auto& tabA = dynamic_cast<TabButton&> (*bar.getTabButton (0));
    auto& tabC = dynamic_cast<TabButton&> (*bar.getTabButton (2));
    ASSERT_TRUE (eventually ([&] { return tabA.createMenu() != nullptr && tabC.createMenu() != nullptr; }));

    const auto choose = [&] (TabButton& tab, const char* item)
    {
        ASSERT_NO_FATAL_FAILURE (click (tab, 3));
        ASSERT_TRUE (eventually ([&] { return findOpenMenuItem (item) != nullptr; })) << item;
        runMessageLoopFor (100);
        snapshot (*findOpenMenuItem (item)->getParentComponent(), "layer-tab-menu-" + juce::String (item).toLowerCase().replace (" ", "-"));
        ASSERT_NO_FATAL_FAILURE (click (*findOpenMenuItem (item), 1));
        ASSERT_TRUE (eventually ([&] { return ! tab.isMenuOpen(); }));
    };
    ASSERT_NO_FATAL_FAILURE (choose (tabA, "Copy Layer"));
    ASSERT_NO_FATAL_FAILURE (choose (tabC, "Paste Layer"));

    EXPECT_TRUE (eventually ([&] { reader->checkpoint (30000); return readBack (*reader, volumePath (2))->getValue().toInt64() == -12; }));
    EXPECT_EQ (readBack (*reader, modePath (2))->getValue().toInt64(), 1);

    auto* undo = readBack (*reader, volumePath (2))->getUndoManager();
    ASSERT_NE (undo, nullptr);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Paste Layer"; })) << undo->getUndoDescription();
    undo->undo();
    EXPECT_TRUE (eventually ([&] { reader->checkpoint (30000); return readBack (*reader, volumePath (2))->getValue().toInt64() == volumeBefore; }));
    EXPECT_EQ (readBack (*reader, modePath (2))->getValue().toInt64(), 0);
    editor.removeFromDesktop();
}
} // namespace CorvaneEditorTest
