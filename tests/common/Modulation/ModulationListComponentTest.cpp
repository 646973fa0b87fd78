// The modulation list over a live instrument: rows follow the instrument's routings, the buttons
// change the instrument only, and the panel's texts and layout for the cases a user meets.

#include "../Parameter/ConnectionTestSupport.h"
#include "DesktopInput.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "common/Modulation/ModulationListComponent.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Modulation/ModulationRowComponent.h"
#include "common/Modulation/ModulationSources.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/ModulationParameters.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/PopupMenuLabelBase.h"

#include "Undo/UndoManagerBase.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ModulationListComponent;
using Corvane::Common::ModulationRowComponentBase;
using Corvane::Common::ParameterConnection;

namespace
{
/** The common source table without product groups. */
class CommonSources : public Corvane::CommonPanel::ModulationSources
{
public:
    // The clear flag is passed on, so the caller decides whether the list starts afresh or grows
    // by the 119 unipolar CC entries.
    void addControllerSources (SourceList& list, bool clear) override { addUnipolarCcSources (list, clear); }
    // No ids are given, so this group adds no entry; only the clear flag can have an effect on the
    // list.
    void addKnobSources (SourceList& list, bool clear) override { addSources (list, {}, clear); }
};

/** A context with the common source table, so that refused sources have names. */
class SourcesContext : public ConnectedContext
{
public:
    using ConnectedContext::ConnectedContext;
    // The pointer leads into this context, so it is valid only while the context lives. TearDown
    // therefore destroys the context after the list and the section.
    Corvane::CommonPanel::ModulationSources* getModulationSources() override { return &sources; }
    // Tests read expected names from this same table, so a renamed source changes the expectation
    // along with the text on screen.
    CommonSources sources;
};

// Three parameters of the instrument's patch. Only cutoff is a modulatable connection; level and
// resonance are plain ones, which gives the tests a parameter that must be refused.
class PatchSection : public TestSection
{
public:
    explicit PatchSection (Corvane::Common::ApplicationContext* owner) : TestSection (owner, "Patch")
    {
        // The entries take the addresses of the members below together with paths relative to the
        // root object. They bind nothing yet: the connections get their objects when SetUp calls
        // rebindObjects.
        addConnections (makeConnectionEntry (this, &cutoff, "Cutoff", "Patch|Cutoff"),
                        makeConnectionEntry (this, &level, "Level", "Patch|Level"),
                        makeConnectionEntry (this, &resonance, "Resonance", "Patch|Resonance"));
    }

    Corvane::Common::ModulatableParameterConnection cutoff;
    ParameterConnection level { false, true };
    ParameterConnection resonance { false, true };
};

// Fixture that joins a running instrument, a client context, the bound section and the list with
// its manager. Tests change the connection or press a button, then wait for the instrument's
// notification before they look at the rows.
class ModulationListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, so no test works on an
        // instrument that did not start.
        ASSERT_TRUE (instrument.isReady());
        context = std::make_unique<SourcesContext> (instrument);
        section = std::make_unique<PatchSection> (context.get());
        // The paths in the section are resolved against the root object "|". The check that
        // follows matters because tests use cutoff's object directly, for instance to reach its
        // undo manager.
        section->rebindObjects (context->getClient()->getObject ("|"));
        ASSERT_NE (section->cutoff.getObject(), nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        list = std::make_unique<ModulationListComponent> (&manager);
        list->setModulationManager (&manager);
        // The link runs both ways: the list was told its manager, and now the manager is told its
        // list. Without this line a selection made on the manager would not reach the list.
        manager.setModulationList (list.get());
        list->setSize (300, 400);
    }

    void TearDown() override
    {
        // The users go before what they use: the list shows the section's connections, and the
        // section works through the context.
        list.reset();
        section.reset();
        context.reset();
        // The default look and feel is a global pointer to a member of this fixture, so it must be
        // cleared before the fixture is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Counts the routings in the instrument's own tree, where each is one child of cutoff. This is
    // independent of what the client's connection currently lists, so a test can tell the two
    // sides apart.
    int numRoutings()
    {
        int n = 0;
        instrument.changeTree ([&] { n = instrument.cutoff().getNumChildren(); });
        return n;
    }

    /** Adds routings with these sources and waits until the connection lists them. */
    void addRoutings (std::initializer_list<int> sources)
    {
        // The count is taken first so that the helper also works when cutoff already has routings:
        // with two present and three added it waits for five.
        const int before = numRoutings();

        for (auto source : sources)
            section->cutoff.addModulation (source);

        const int expected = before + (int) sources.size();
        ASSERT_TRUE (eventually ([&] { return numRoutings() == expected && section->cutoff.getNumModulations() == expected; }));
        // The right count is not enough, since a new routing's source may arrive later than the
        // routing itself. For { 7, 0, 9 } on an empty cutoff this waits until index 2 reads 9.
        ASSERT_TRUE (eventually ([&] {
            auto* last = section->cutoff.getModulationParameters (expected - 1);
            return last != nullptr && last->getSource().getIndex() == *(sources.end() - 1);
        }));
    }

    // This is the list's live array. A notification can rebuild the rows, so a row pointer should
    // be fetched again after anything that changes the routings.
    const juce::OwnedArray<ModulationRowComponentBase>& rows() { return list->getList().getRows(); }

    InstrumentFixture instrument;
    std::unique_ptr<SourcesContext> context;
    std::unique_ptr<PatchSection> section;
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    std::unique_ptr<ModulationListComponent> list;
};
} // namespace

TEST_F (ModulationListTest, RealClicksAddAndRemoveRoutingsAndTheRowsFollowTheInstrument)
{
    // Held until the test ends, because the clicks below move the one real pointer of the desktop.
    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*list, { 40, 40 }));
    auto* undo = section->cutoff.getObject()->getUndoManager();
    ASSERT_NE (undo, nullptr);

    EXPECT_TRUE (manager.setSelectedConnection (&section->cutoff, nullptr));
    EXPECT_EQ (list->getTitleLabel().getText(), "Mods: Cutoff");
    EXPECT_TRUE (list->getViewport().isVisible());
    EXPECT_EQ (rows().size(), 0);

    auto click = [&] (juce::Component& target)
    {
        // The target's centre is turned into screen coordinates. The --sync option makes the tool
        // wait until the pointer has moved, so that the click lands on this component and not on
        // the place before.
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (target, target.getLocalBounds().getCentre())));
        ASSERT_TRUE (xdotool ("click 1"));
    };

    click (*list->getList().getAddButton());
    // The click only asks the instrument for a routing. The row appears when the change comes
    // back, hence the wait.
    ASSERT_TRUE (eventually ([&] { return rows().size() == 1; }));
    EXPECT_EQ (numRoutings(), 1);
    EXPECT_EQ (undo->getUndoDescription(), "Add Modulation");

    // A source picked for the routing elsewhere shows in the row.
    section->cutoff.getModulationParameters (0)->getSource().setIndex (5);
    // The size is tested first because the rows may be rebuilt while this waits, and indexing an
    // empty array would give a null row.
    ASSERT_TRUE (eventually ([&] { return rows().size() == 1 && rows()[0]->getSourceWidget()->getConnection()->getIndex() == 5; }));

    click (*rows()[0]->getIconOrButton());
    ASSERT_TRUE (eventually ([&] { return numRoutings() == 0; }));
    // The instrument has lost its routing at this point, but the row goes with a later
    // notification and so needs its own wait.
    EXPECT_TRUE (eventually ([&] { return rows().isEmpty(); }));
    EXPECT_EQ (undo->getUndoDescription(), "Delete Modulation");
    list->removeFromDesktop();
}

TEST_F (ModulationListTest, BuiltInRowsComeFirstAndRemoveWaitsForTheNotification)
{
    ParameterConnection fixedIntensity (false, true);
    fixedIntensity.setObject (context->getClient()->getObject ("|Patch|Resonance"));
    // Source 253 becomes a built-in row: it comes from this intensity connection and not from a
    // routing, so it adds a row but no child to cutoff in the instrument.
    section->cutoff.addIntensityConnection (253, &fixedIntensity, "");
    addRoutings ({ 7, 0, 9 });

    manager.setSelectedConnection (&section->cutoff, nullptr);
    runMessageLoopFor (200); // notifications of the additions may still rebuild the rows
    // One built-in row and the three routings 7, 0 and 9.
    ASSERT_EQ (rows().size(), 4);
    EXPECT_EQ (rows()[0]->getBuiltInSource(), 253);
    EXPECT_EQ (rows()[0]->getSourceWidget()->getText(), context->sources.getSourceName (253));
    EXPECT_EQ (rows()[0]->getIntensitySourceWidget(), nullptr);
    // Modulation indices count routings only, so the built-in row in front shifts them by one: row
    // 3 is routing 2.
    EXPECT_EQ (rows()[3]->getModulationIndex(), 2);
    // The content is never lower than the viewport. Four rows ask for 6 * 46 = 276 pixels, two row
    // heights more than the rows themselves, and a taller viewport wins.
    EXPECT_EQ (list->getList().getHeight(), juce::jmax (46 * 6, list->getViewport().getHeight()));

    // The remove button changes the instrument; the row goes with the notification.
    auto* remove = dynamic_cast<juce::Button*> (rows()[2]->getIconOrButton());
    ASSERT_NE (remove, nullptr);
    remove->triggerClick();
    // triggerClick posts the click instead of running it, so the four rows are still there on
    // return.
    EXPECT_EQ (rows().size(), 4);
    ASSERT_TRUE (eventually ([&] { return rows().size() == 3; }));
    // Row 2 was the routing with source 0. With it gone, source 9 moves up from row 3 to row 2.
    EXPECT_EQ (dynamic_cast<ModulationRowComponentBase*> (rows()[2])->getSourceWidget()->getConnection()->getIndex(), 9);

    // The end of a juce::Range is excluded, so (0, 1) holds source 0 alone, which stands for no
    // source.
    const juce::Range<int> none (0, 1);
    EXPECT_TRUE (rows()[0]->usesSourceInRange ({ 253, 254 }));
    EXPECT_FALSE (rows()[0]->usesSourceInRange (none));
    EXPECT_FALSE (rows()[1]->usesSourceInRange (none));
    EXPECT_TRUE (rows()[1]->usesSourceInRange ({ 7, 8 }));
    // Row 1 has source 7: ranges up to 8 contain it, and one that begins at 8 does not.
    EXPECT_TRUE (rows()[1]->usesSourceInRange ({ 0, 8 }));
    EXPECT_FALSE (rows()[1]->usesSourceInRange ({ 8, 9 }));

    runMessageLoopFor (100);
    snapshot (*list, "modulation-list-rows");
}

TEST_F (ModulationListTest, ARoutingWithoutSourceCountsForTheNoSourceFilterOnly)
{
    addRoutings ({ 0 });
    manager.setSelectedConnection (&section->cutoff, nullptr);
    ASSERT_EQ (rows().size(), 1);
    EXPECT_TRUE (rows()[0]->usesSourceInRange ({ 0, 1 }));
    EXPECT_TRUE (rows()[0]->usesSourceInRange ({ 0, 2 }));
    EXPECT_FALSE (rows()[0]->usesSourceInRange ({ 1, 2 }));
}

TEST_F (ModulationListTest, AnIntensityKnobListsOnlyItsSourcesRoutingsAndAddsThatSource)
{
    ParameterConnection intensity (false, true);
    intensity.setObject (context->getClient()->getObject ("|Patch|Resonance"));
    // This makes the knob the intensity of cutoff's source 7. Selecting it therefore shows the
    // parent's title and filters the parent's routings by that source.
    intensity.setParentConnection (&section->cutoff, 7);
    addRoutings ({ 7, 9, 7 });

    manager.setSelectedConnection (&intensity, nullptr);
    EXPECT_EQ (list->getTitleLabel().getText(), "Mods: Cutoff");
    ASSERT_EQ (rows().size(), 2);
    // The rows keep the parent's indices and do not count from zero among themselves. Routing 1
    // has source 9 and is left out, so the two rows are 0 and 2; deleting by row position would
    // hit the wrong routing.
    EXPECT_EQ (rows()[0]->getModulationIndex(), 0);
    EXPECT_EQ (rows()[1]->getModulationIndex(), 2);

    for (auto* row : rows())
    {
        // The source is fixed by the selected knob, so its widget is locked, while the source of
        // the intensity may still be chosen.
        EXPECT_FALSE (row->getSourceWidget()->isEnabled());
        EXPECT_TRUE (row->getIntensitySourceWidget()->isEnabled());
    }

    dynamic_cast<juce::Button*> (list->getList().getAddButton())->triggerClick();
    EXPECT_TRUE (eventually ([&] { return rows().size() == 3; }));
    // The new routing is appended after the three existing ones and starts with source 7 instead
    // of no source; otherwise it would not pass the filter and the third row would not appear.
    EXPECT_EQ (section->cutoff.getModulationParameters (3)->getSource().getIndex(), 7);
    manager.setSelectedConnection (nullptr, nullptr); // the list lets go of the knob before it goes
}

TEST_F (ModulationListTest, UnmodulatableAndEmptySelectionsAndRefusedSources)
{
    manager.setSelectedConnection (&section->level, nullptr);
    EXPECT_EQ (list->getTitleLabel().getText(), "Mods: Level");
    EXPECT_TRUE (list->getCannotModulateLabel().isVisible());
    EXPECT_EQ (list->getCannotModulateLabel().getText(), "Cannot modulate this parameter");
    EXPECT_FALSE (list->getViewport().isVisible());

    // Selecting what is already selected changes nothing and returns false; clearing the selection
    // is a change and returns true.
    EXPECT_FALSE (manager.setSelectedConnection (&section->level, nullptr));
    EXPECT_TRUE (manager.setSelectedConnection (nullptr, nullptr));
    EXPECT_EQ (list->getTitleLabel().getText(), "Modulations");
    EXPECT_FALSE (list->getCannotModulateLabel().isVisible());

    // Many rows: the refusal scrolls the end of the list into view.
    addRoutings ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    // Ten rows of 46 pixels make at least 460, more than the whole list's height of 400, so the
    // end of the content starts out of view.
    manager.setSelectedConnection (&section->cutoff, nullptr);
    manager.showCannotModulateBy (true, 5);
    auto& content = list->getList();
    EXPECT_FALSE (content.getAddButton()->isVisible());
    EXPECT_TRUE (content.getCannotModulateByLabel().isVisible());
    EXPECT_EQ (content.getCannotModulateByLabel().getText(), "Cannot modulate by " + context->sources.getSourceName (5));
    // The largest scroll position is content height minus viewport height, so equality means the
    // view is at the very bottom.
    EXPECT_EQ (list->getViewport().getViewPositionY(), content.getHeight() - list->getViewport().getHeight());
    EXPECT_EQ (content.getCannotModulateByLabel().getY(), content.getAddButton()->getY());

    manager.showCannotModulateBy (false, 0);
    EXPECT_TRUE (content.getAddButton()->isVisible());
    EXPECT_FALSE (content.getCannotModulateByLabel().isVisible());
}

TEST_F (ModulationListTest, RowLayoutAtNormalAndNarrowWidths)
{
    addRoutings ({ 7 });
    ParameterConnection fixedIntensity (false, true);
    section->cutoff.addIntensityConnection (5, &fixedIntensity, "Fixed");
    manager.setSelectedConnection (&section->cutoff, nullptr);
    ASSERT_EQ (rows().size(), 2);
    auto* builtIn = rows()[0];
    auto* routed = rows()[1];

    routed->setSize (250, 46);
    // 250 - (8 + 4) - 20 - 3 - 56 - 3 leaves 156 for the sources.
    EXPECT_EQ (routed->getSourceWidget()->getBounds(), juce::Rectangle<int> (0, 2, 156, 20));
    // The second widget starts one pixel below the first: 2 + 20 + 1 = 23.
    EXPECT_EQ (routed->getIntensitySourceWidget()->getBounds(), juce::Rectangle<int> (0, 23, 156, 20));
    // The button ends at the right margin: 250 - 12 - 20 = 218. Vertically it is centred in the 44
    // pixels below the top gap: (44 - 20) / 2 = 12.
    EXPECT_EQ (routed->getIconOrButton()->getBounds(), juce::Rectangle<int> (218, 2 + 12, 20, 20));
    builtIn->setSize (250, 46);
    // The smaller icon is centred in the same 20 pixel column: 218 + (20 - 13) / 2 = 221 in whole
    // pixels, and (44 - 13) / 2 = 15 down.
    EXPECT_EQ (builtIn->getIconOrButton()->getBounds(), juce::Rectangle<int> (221, 2 + 15, 13, 13));

    // The fixed parts take 12 + 20 + 3 + 56 + 3 = 94 pixels, so at 93 the sources would get -1.
    // Widths must stop at zero there and for everything narrower.
    for (const int width : { 93, 60, 10, 0 })
    {
        routed->setSize (width, 46);
        EXPECT_EQ (routed->getSourceWidget()->getWidth(), 0) << width;
        EXPECT_GE (routed->getIntensitySourceWidget()->getWidth(), 0) << width;
    }
}
