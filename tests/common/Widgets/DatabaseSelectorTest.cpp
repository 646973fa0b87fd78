// The database selector strip, its arrows, filter mark, load and save buttons and favourite
// toggle, over the process's sound library on a temporary folder.
#include "LibraryDirectory.h"
#include "WidgetTestSupport.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"
#include "common/Widgets/DatabaseSingleObjectFavoriteButton.h"
#include "common/Widgets/PerformanceSaveLoadIncDecComponent.h"

#include "Object/ServerObject.h"
#include "SoundLibraryStub.h"
#include "StoredSoundLibrary.h"

#include <thread>

using namespace CorvaneEditorTest;
using namespace Corvane::Common;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
/** A stored program that answers its object information. */
class StoredProgram : public Corvane::ServerObject
{
public:
    StoredProgram() : ServerObject ("Program") {}
    // Hands out the object's own record, so a flag a test sets on info shows in the next menu
    // built.
    ZubiProtocolMessage::ObjectInfo* getObjectInfo() override { return &info; }
    std::int64_t getDatabaseId() const override { return rowId; }
    ZubiProtocolMessage::ObjectInfo info;
    std::int64_t rowId = 0;
};

/** A program selection held in memory: the selected row id and the selections made. */
class ProgramSelection : public DatabaseSelectableObject
{
public:
    // The base takes the reference to the program, while the context is held by plain reference
    // and must outlive the selection.
    explicit ProgramSelection (ApplicationContext& owner, Corvane::ObjectReference<Corvane::Object> program)
        : DatabaseSelectableObject (std::move (program)), context (owner)
    {
    }
    // The tests steer the arrows by writing to selected directly; 0 stands for no selected row.
    std::int64_t getSelectedDatabaseId() override { return selected; }
    // Accepts any row and records repeats too, so a second selection of the same row would show up
    // as an extra entry.
    bool selectDatabaseId (std::int64_t rowId) override
    {
        selections.push_back (rowId);
        selected = rowId;
        return true;
    }
    int getDatabaseDataType() override { return SD::DATA_TYPE_PROGRAM; }
    juce::String getDisplayTypeName() override { return "Program"; }
    ApplicationContext* getContext() override { return &context; }

    ApplicationContext& context;
    std::int64_t selected = 0;
    std::vector<std::int64_t> selections;
};

/** Records what the selectors asked of the window. */
class RecordingPopupOwner : public DatabasePopupOwner
{
public:
    // The search text goes into the record so that a test can tell which selector's state was
    // passed along.
    void showLoadDialog (DatabaseSelectableObject&, DatabaseSearchAndSort& state) override { calls.add ("load " + state.searchText); }
    void showSaveDialog (DatabaseSelectableObject&) override { calls.add ("save"); }
    void showRenameDialog (DatabaseSelectableObject&) override { calls.add ("rename"); }
    juce::StringArray calls;
};

// Gives "id text" per item, for example "3 Rename...", and leaves separators out, so the expected
// lists cover both the wording and the result ids.
juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    return texts;
}

class DatabaseSelectorTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    DatabaseSelectorTest()
    {
        // Inserted out of name order; a performance is never offered by a program selector.
        for (const auto* name : { "Delta", "Alpha", "Charlie", "Bravo" })
            rows[name] = addSound (makeInfo (name), SD::DATA_TYPE_PROGRAM);
        // Keeping Stage's row id lets the arrow cases start from a row that is stored but is not
        // in the program list.
        rows["Stage"] = addSound (makeInfo ("Stage"), SD::DATA_TYPE_PERFORMANCE);
        context.setSecondConnection (&directory);
    }

    // Runs before the members are destroyed, so the context lets go of the directory while both
    // still exist.
    ~DatabaseSelectorTest() override { context.setSecondConnection (nullptr); }

    // Declaration order matters here: the directory needs the base class's library, and the
    // selection below needs the context and the program, so those must be built first and
    // destroyed later.
    LibraryDirectory directory { library };
    LibraryContext context;
    StoredProgram program;
    ProgramSelection selection { context, program.getReference() };
    RecordingPopupOwner owner;
    std::map<std::string, std::int64_t> rows;
};
} // namespace

TEST_F (DatabaseSelectorTest, ArrowsStepThroughTheNameSortedListWithoutWrapping)
{
    DatabaseSaveLoadIncDecComponent selector (nullptr, owner, selection, juce::Font (11.0f), true, {});
    auto& arrows = selector.getIncDecComponent();
    ASSERT_NE (arrows.getView(), nullptr);
    // Five sounds are stored, but Stage is a performance, which leaves four rows.
    EXPECT_EQ (arrows.getView()->countResults(), 4);

    struct Case
    {
        const char* selected;
        bool forwards;
        const char* expected; // null: nothing selected
    };
    // The list order is Alpha, Bravo, Charlie, Delta. From Charlie, forwards gives Delta; from
    // Delta, forwards selects nothing, as does backwards from Alpha. Stage is not in the list, so
    // both directions land on its first row, Alpha, and so does a start without a selection.
    const Case cases[] = {
        { "Alpha", true, "Bravo" },   { "Charlie", true, "Delta" }, { "Delta", true, nullptr },
        { "Charlie", false, "Bravo" }, { "Alpha", false, nullptr }, { "Stage", true, "Alpha" },
        { "Stage", false, "Alpha" },  { "", true, "Alpha" },
    };

    for (const auto& c : cases)
    {
        // A case without a name becomes row id 0; looking its name up with at() would throw, as no
        // such key is in the map.
        selection.selected = *c.selected != 0 ? rows.at (c.selected) : 0;
        // Drops what the previous case recorded, so the comparison below sees this click alone.
        selection.selections.clear();
        (c.forwards ? arrows.getIncrementButton() : arrows.getDecrementButton()).triggerClick();
        // triggerClick() posts the click as a message instead of running it at once, so nothing is
        // selected until the message loop has run.
        runMessageLoopFor (20);

        // At an end of the list no selection call may be made at all; selecting the current row
        // again would fail here.
        if (c.expected == nullptr)
            EXPECT_TRUE (selection.selections.empty()) << c.selected << (c.forwards ? " +" : " -");
        else
            EXPECT_EQ (selection.selections, std::vector<std::int64_t> { rows.at (c.expected) }) << c.selected << (c.forwards ? " +" : " -");
    }
}

TEST_F (DatabaseSelectorTest, AStripAsksForItsViewOnlyWhenItsArrowsAreFirstUsed)
{
    // Views made, over the fixture's library.
    struct CountingLibrary : CorvaneTest::SoundLibraryStub
    {
        // Passes view requests on to the fixture's library, so the strip works on real rows while
        // the calls are counted.
        explicit CountingLibrary (Corvane::SoundLibraryBase& viewed) : real (viewed) {}
        std::unique_ptr<Corvane::SoundDatabaseViewBase> createView() override
        {
            ++made;
            return real.createView();
        }
        Corvane::SoundLibraryBase& real;
        int made = 0;
    } counting { library };
    LibraryDirectory countingDirectory { counting };
    // Must happen before the selector is built and its arrows are used, so that the view request
    // goes through the counting library.
    context.setSecondConnection (&countingDirectory);

    {
        // A page builds many strips whose arrows are never clicked; a filter set meanwhile still
        // narrows the view made at the first click.
        DatabaseSaveLoadIncDecComponent selector (nullptr, owner, selection, juce::Font (11.0f), true, {});
        // Copies just the search state out of the selector. It is edited as a whole and assigned
        // back through the base type, so the strip gets one finished filter instead of a series of
        // partial ones.
        DatabaseSearchAndSort state = selector;
        state.searchText = "ar"; // Charlie only
        static_cast<DatabaseSearchAndSort&> (selector) = state;
        // Neither building the strip nor setting its filter may create a view. getView() is not
        // called in this test, as the count has to reflect the clicks alone.
        EXPECT_EQ (counting.made, 0);

        auto& arrows = selector.getIncDecComponent();
        // Alpha does not contain "ar", so it is missing from the filtered list and the click
        // selects the first row, Charlie. Had the earlier filter been lost, the click would have
        // given Bravo.
        selection.selected = rows.at ("Alpha");
        arrows.getIncrementButton().triggerClick();
        runMessageLoopFor (20);
        EXPECT_EQ (selection.selections, std::vector<std::int64_t> { rows.at ("Charlie") });
        // The second click goes to the other arrow: both have to share the one view, so the count
        // stays at 1.
        arrows.getDecrementButton().triggerClick();
        runMessageLoopFor (20);
        EXPECT_EQ (counting.made, 1);
    }

    // The counting directory is local to this test, so the context must be pointed back at the
    // fixture's directory before the local one is destroyed. The inner block has already destroyed
    // the selector by then.
    context.setSecondConnection (&directory);
}

TEST_F (DatabaseSelectorTest, TheFilterMarkShowsWhileFilteredAndAClickClearsTheFilter)
{
    DatabaseSaveLoadIncDecComponent selector (nullptr, owner, selection, juce::Font (11.0f), true, {});
    auto& arrows = selector.getIncDecComponent();
    EXPECT_FALSE (arrows.getFilterButton().isVisible());

    // The mark has to follow an assignment to the search state straight away: the checks after it
    // run without a pass of the message loop.
    DatabaseSearchAndSort state = selector;
    state.searchText = "ar"; // Charlie only
    static_cast<DatabaseSearchAndSort&> (selector) = state;
    EXPECT_TRUE (arrows.getFilterButton().isVisible());
    EXPECT_EQ (arrows.getView()->countResults(), 1);

    // The selected program is filtered out: either arrow selects the first row of the list.
    selection.selected = rows.at ("Alpha");
    // Backwards is the stricter direction to try: in the full list Alpha has nothing before it, so
    // a selection here can come only from the rule for rows outside the list.
    arrows.getDecrementButton().triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ (selection.selections, std::vector<std::int64_t> { rows.at ("Charlie") });

    // With the text gone, the category alone must keep the mark visible.
    state.searchText.clear();
    state.categories.add ("Favorites");
    static_cast<DatabaseSearchAndSort&> (selector) = state;
    EXPECT_TRUE (arrows.getFilterButton().isVisible());

    // Adds a second kind of filter so that the click has more than one thing to clear.
    state.collections.add ("Factory");
    static_cast<DatabaseSearchAndSort&> (selector) = state;
    arrows.getFilterButton().triggerClick();
    runMessageLoopFor (20);
    EXPECT_FALSE (arrows.getFilterButton().isVisible());
    // The click has to empty the selector's own state, not just hide the mark; the view must then
    // count all four programs again.
    EXPECT_TRUE (selector.searchText.isEmpty());
    EXPECT_TRUE (selector.collections.isEmpty());
    EXPECT_TRUE (selector.categories.isEmpty());
    EXPECT_EQ (arrows.getView()->countResults(), 4);
}

TEST_F (DatabaseSelectorTest, StripsAreLaidOutAsTheirSizesSay)
{
    // In a strip of 300 by 20 the save button ends 2 pixels from the right edge (282 + 16 = 298).
    // The name runs from 47 to 277, 3 pixels after the arrows and 5 before the save button. The
    // filter mark at 14 to 30 overlaps both arrows, being centred on x = 22, the middle of their
    // 44 pixels.
    DatabaseSaveLoadIncDecComponent withSave (nullptr, owner, selection, juce::Font (11.0f), true, {});
    withSave.setBounds (0, 0, 300, 20);
    EXPECT_EQ (withSave.getSaveButton()->getBounds(), juce::Rectangle<int> (282, 2, 16, 16));
    EXPECT_EQ (withSave.getIncDecComponent().getBounds(), juce::Rectangle<int> (0, 0, 44, 20));
    EXPECT_EQ (withSave.getLoadButton().getBounds(), juce::Rectangle<int> (47, 2, 230, 15));
    EXPECT_EQ (withSave.getIncDecComponent().getDecrementButton().getBounds(), juce::Rectangle<int> (4, 2, 16, 16));
    EXPECT_EQ (withSave.getIncDecComponent().getIncrementButton().getBounds(), juce::Rectangle<int> (24, 2, 16, 16));
    EXPECT_EQ (withSave.getIncDecComponent().getFilterButton().getBounds(), juce::Rectangle<int> (14, 2, 16, 16));

    DatabaseSaveLoadIncDecComponent withoutSave (nullptr, owner, selection, juce::Font (11.0f), false, {});
    EXPECT_EQ (withoutSave.getSaveButton(), nullptr);
    withoutSave.setBounds (0, 0, 300, 20);
    // Without a save button the name grows by 20 pixels, from 230 to 250, and ends 3 pixels before
    // the right edge.
    EXPECT_EQ (withoutSave.getLoadButton().getBounds(), juce::Rectangle<int> (47, 2, 250, 15));

    // Too small for its fixed parts: widths clamp at zero.
    withSave.setBounds (0, 0, 10, 20);
    EXPECT_EQ (withSave.getLoadButton().getWidth(), 0);
    EXPECT_EQ (withSave.getSaveButton()->getWidth(), 6);

    PerformanceParameterModel performance (nullptr);
    // The header's parts meet without gaps to the right of the name: the name ends at 73 + 278 =
    // 351, where the modified mark starts, and the mark ends at 351 + 19 = 370, where the second
    // divider stands.
    PerformanceSaveLoadIncDecComponent header (owner, performance, juce::Font (17.0f));
    header.setBounds (0, 0, 400, 30);
    EXPECT_EQ (header.getIncDecComponent().getBounds(), juce::Rectangle<int> (5, 0, 50, 30));
    EXPECT_EQ (header.getIncDecComponent().getDecrementButton().getBounds(), juce::Rectangle<int> (1, 4, 22, 22));
    EXPECT_EQ (header.getIncDecComponent().getIncrementButton().getBounds(), juce::Rectangle<int> (27, 4, 22, 22));
    EXPECT_EQ (header.getIncDecComponent().getFilterButton().getBounds(), juce::Rectangle<int> (17, 7, 16, 16));
    EXPECT_EQ (header.getDivider (0).getBounds(), juce::Rectangle<int> (60, 1, 1, 28));
    EXPECT_EQ (header.getSaveButton()->getBounds(), juce::Rectangle<int> (377, 7, 16, 16));
    EXPECT_EQ (header.getDivider (1).getBounds(), juce::Rectangle<int> (370, 1, 1, 28));
    EXPECT_EQ (header.getModifiedMark().getBounds(), juce::Rectangle<int> (351, 0, 19, 30));
    EXPECT_EQ (header.getLoadButton().getBounds(), juce::Rectangle<int> (73, 0, 278, 30));
    EXPECT_FALSE (header.getModifiedMark().isVisible());

    // The fixed parts alone need more than 50 pixels, so the name has no width left and starts at
    // or past the right edge instead of covering the arrows.
    header.setBounds (0, 0, 50, 30);
    EXPECT_EQ (header.getLoadButton().getWidth(), 0);
    EXPECT_GE (header.getLoadButton().getX(), 50);
}

TEST_F (DatabaseSelectorTest, MenusOfferWhatTheSelectorAndTheObjectAllow)
{
    DatabaseSaveLoadIncDecComponent withSave (nullptr, owner, selection, juce::Font (11.0f), true, {});
    DatabaseSaveLoadIncDecComponent withoutSave (nullptr, owner, selection, juce::Font (11.0f), false, {});

    // The menu is replaced by an empty one before each further fill, so that items from an earlier
    // fill cannot enter the comparison.
    juce::PopupMenu menu;
    withSave.getLoadButton().addMenuItems (menu);
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "2 Save Program...", "3 Rename..." }));

    // One call on the owner has to reach two places: the item in the name's menu and the save
    // button itself. Rename is not affected.
    owner.setSaveButtonsDisabled (true);
    menu = {};
    withSave.getLoadButton().addMenuItems (menu);
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "3 Rename..." }));
    EXPECT_FALSE (withSave.getSaveButton()->isEnabled());
    owner.setSaveButtonsDisabled (false);
    EXPECT_TRUE (withSave.getSaveButton()->isEnabled());

    menu = {};
    withoutSave.getLoadButton().addMenuItems (menu);
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "3 Rename..." }));

    // The plain label: no Save item for an object that is write-protected or never stored.
    program.rowId = rows.at ("Bravo");
    // The ids differ from those of the load button: here 2 is "Save As New Program...", while
    // there it is "Save Program...". The program has a row id by now, which is what lets item 1
    // appear.
    DatabaseSelectLabel label (nullptr, selection, juce::Justification::centred);
    menu = {};
    label.addMenuItems (menu);
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "1 Save Program...", "2 Save As New Program...", "3 Rename..." }));
    // Write protection removes item 1 alone; saving as a new program and renaming stay available.
    program.info.set_write_protected (true);
    menu = {};
    label.addMenuItems (menu);
    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "2 Save As New Program...", "3 Rename..." }));

    // Items reach the window; a dismissed menu does nothing.
    auto& load = withSave.getLoadButton();
    // Ids 2, 3 and 1 give the three recorded calls, in that order. 0 is what a JUCE menu returns
    // when it is dismissed, 4 and 5 are copy and paste, which need an attached section, and 99
    // belongs to no item.
    for (const int id : { 0, 2, 3, 1, 4, 5, 99 })
        load.menuItemChosen (id);
    EXPECT_EQ (owner.calls, juce::StringArray ({ "save", "rename", "save" }));

    owner.calls.clear();
    // Set on the strip itself, so "load x" below proves that the name button passes on the strip's
    // own search state and not a copy made earlier.
    withSave.searchText = "x";
    load.showSelector();
    withSave.getSaveButton()->triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ (owner.calls, juce::StringArray ({ "load x", "save" }));
    // Two strips exist at this point, but the one built without a save button must not be counted.
    EXPECT_EQ (owner.getNumSaveButtons(), 1);
}

TEST_F (DatabaseSelectorTest, HelpKeysFollowThePrefix)
{
    // A property that was never set reads as an empty string, so a part without a help key gives
    // empty text.
    const auto keyOf = [] (juce::Component& c) { return c.getProperties()["HelpKeyString"].toString(); };
    DatabaseSaveLoadIncDecComponent named (nullptr, owner, selection, juce::Font (11.0f), true, "Program");
    EXPECT_EQ (keyOf (named.getLoadButton()), "Program Select");
    EXPECT_EQ (keyOf (named.getIncDecComponent().getIncrementButton()), "Program Increment");
    EXPECT_EQ (keyOf (named.getIncDecComponent().getDecrementButton()), "Program Decrement");
    EXPECT_EQ (keyOf (named.getIncDecComponent().getFilterButton()), "Program Filtered");
    EXPECT_EQ (keyOf (*named.getSaveButton()), "Program Save");

    // Without a prefix the keys must stay empty; a bare suffix such as " Select" would fail here.
    DatabaseSaveLoadIncDecComponent unnamed (nullptr, owner, selection, juce::Font (11.0f), true, {});
    EXPECT_TRUE (keyOf (unnamed.getLoadButton()).isEmpty());
    EXPECT_TRUE (keyOf (*unnamed.getSaveButton()).isEmpty());
}

TEST_F (DatabaseSelectorTest, TheFavouriteMarkIsTheRecordsRating)
{
    DatabaseSingleObjectFavoriteButton favourite (context);
    favourite.setBounds (0, 0, 15, 15);
    // The row must be chosen before setFavoriteObject(), as the state checked next comes from the
    // row that is selected at that moment.
    selection.selected = rows.at ("Charlie");
    favourite.setFavoriteObject (&selection);
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::off);

    // A click on a mixed mark turns it on, and only the next click turns it off.
    favourite.setState (DatabaseFavoriteButton::mixed);
    // One event serves for all clicks. mouseDown() is called directly, so state and stored rating
    // can be checked without running the message loop.
    const auto click = mouseEventAt (favourite, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier);
    favourite.mouseDown (click);
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::on);
    EXPECT_EQ (row (rows.at ("Charlie")).info().rating(), 5u);

    // The library's "Favorites" filter finds it now.
    DatabaseSaveLoadIncDecComponent selector (nullptr, owner, selection, juce::Font (11.0f), false, {});
    DatabaseSearchAndSort state = selector;
    state.categories.add ("Favorites");
    static_cast<DatabaseSearchAndSort&> (selector) = state;
    // Stops the test if the list is empty, before index 0 is asked for.
    ASSERT_EQ (selector.getIncDecComponent().getView()->countResults(), 1);
    EXPECT_EQ (selector.getIncDecComponent().getView()->getRowIdOfIndex (0), rows.at ("Charlie"));

    favourite.mouseDown (click);
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::off);
    EXPECT_EQ (row (rows.at ("Charlie")).info().rating(), 0u);

    // A change written elsewhere, heard on another thread, reaches the button on the message thread.
    auto info = row (rows.at ("Charlie")).info();
    info.set_rating (5);
    std::thread writer ([&] { std::int64_t updated = 0; library.updateObjectInfo (info, updated); });
    // Joining first means the write is complete, so the state still being off shows that the
    // change waits for the message thread rather than being applied from the writer's.
    writer.join();
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::off);
    runMessageLoopFor (50);
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::on);

    // A row that cannot be read changes nothing and writes nothing.
    selection.selected = 999999;
    favourite.mouseDown (click);
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::off);
    favourite.setFavoriteObject (&selection);
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::off);
    // The second argument decides what an unreadable row shows: off without it, on when it is
    // true.
    favourite.setFavoriteObject (&selection, true);
    EXPECT_EQ (favourite.getState(), DatabaseFavoriteButton::on);
}

TEST_F (DatabaseSelectorTest, TheNameIsDrawnInTheIconColourAndDarkerWhileDisabled)
{
    CommonLookAndFeel lookAndFeel;
    DatabaseSaveLoadIncDecComponent selector (nullptr, owner, selection, juce::Font (15.0f, juce::Font::bold), true, {});
    selector.setLookAndFeel (&lookAndFeel);
    selector.setBounds (0, 0, 300, 20);
    auto& name = selector.getLoadButton();
    // The name is far too long for the label on purpose. The many wide letters make it likely that
    // some pixels are fully covered by a stroke; pixels at smoothed edges are mixed with the
    // background and would be darker than the drawing colour.
    name.setText ("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", juce::dontSendNotification);

    // The brightest pixel of the text is the drawing colour; a long name ends in an ellipsis
    // inside the label's bounds.
    const auto brightest = [] (const juce::Image& image)
    {
        // Starts from opaque black, so an image without any text gives black and the comparison
        // fails.
        juce::Colour best (0xff000000);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > best.getBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };
    const auto iconColour = name.findColour (CommonLookAndFeel::iconColourId);
    // The method relies on text that is brighter than its background; with a dark icon colour the
    // brightest pixel could belong to something else.
    ASSERT_GT (iconColour.getBrightness(), 0.3f);
    const auto normal = snapshot (selector, "DatabaseSelectorStrip");
    // Clipping to the name keeps the arrows and the save button out of the search. Alpha is set to
    // 1 because the snapshot's pixels are compared as opaque colours.
    EXPECT_EQ (brightest (normal.getClippedImage (name.getBounds())), iconColour.withAlpha (1.0f));

    // Disabling the strip is enough, as a JUCE component counts as disabled while a parent is.
    selector.setEnabled (false);
    const auto disabled = snapshot (selector, "DatabaseSelectorStripDisabled");
    EXPECT_EQ (brightest (disabled.getClippedImage (name.getBounds())), CommonLookAndFeel::scaled (iconColour, 0.8f).withAlpha (1.0f));
    selector.setLookAndFeel (nullptr);
}
