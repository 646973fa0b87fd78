// The librarian list (commands, scopes, selecting on the instrument, dragging) and its tag lists,
// against the test instrument over 127.0.0.1.
#include "LibrarianInstrument.h"

#include "common/Application/StartupTables.h"
#include "common/Librarian/DatabaseCategoriesComponent.h"
#include "common/Librarian/DatabaseCollectionsComponent.h"

#include "DesktopInput.h"
#include "PointerLock.h"

namespace CorvaneEditorTest
{
using Corvane::Common::LibrarianListComponent;

namespace
{
// Returns the captions in the order of the buttons, so a comparison checks the sorting of the tags
// as well as their presence.
juce::StringArray buttonTexts (Corvane::Common::DatabaseTagComponent& tags)
{
    juce::StringArray texts;
    for (auto& button : tags.getButtonList().getButtons())
        texts.add (button->getButtonText());
    return texts;
}

// A missing object gives the smallest 64-bit value, which cannot be mistaken for a row id or for
// the -1 of an unset slot. The value is the one this client holds now, so callers take a
// checkpoint first when they need the instrument's latest state.
std::int64_t readInt64 (Corvane::Client& client, const std::string& path)
{
    auto object = client.getObject (path);
    return object != nullptr ? object->getValue().toInt64() : std::numeric_limits<std::int64_t>::min();
}
} // namespace

// Tests the list from the user's side and from the instrument's. Command states are asked through
// getCommandInfo(), clicks are made with the real pointer or by calling the list's handler, and
// the effect is read back through a client. Each test shows a scope first, because rowOf() finds
// only records that are listed.
class LibrarianListAgainstInstrument : public LibrarianListFixture
{
protected:
    bool isActive (juce::CommandID id)
    {
        // A new info starts with no flags, so the disabled flag can only come from the list's
        // answer.
        juce::ApplicationCommandInfo info (id);
        list->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }
};

TEST (LibrarianScopes, EachScopeShowsItsDataTypes)
{
    const struct
    {
        int index;
        // Without it, type 13 drops out of the scopes that contain it, here 0 and 4.
        bool master;
        // The order counts too, because arrays are equal only element by element.
        juce::Array<int> types;
    } cases[] = {
        { 0, true, { 13, 14, 15, 5, 4, 9, 8, 12, 16 } },
        { 0, false, { 14, 15, 5, 4, 9, 8, 12, 16 } },
        { 1, true, { 5 } },
        { 4, true, { 13, 14, 15 } },
        { 4, false, { 14, 15 } },
        { 6, true, { 12 } },
        { 7, true, { 16 } },
        { 8, true, { 0 } },
        { -1, true, { 0 } },
    };

    // Eight scopes make 0 to 7 the valid indexes. The table's 8 and -1 lie just outside and give
    // the single type 0.
    ASSERT_EQ (Corvane::Common::librarianScopeNames.size(), 8);
    for (auto& c : cases)
        EXPECT_EQ (LibrarianListComponent::dataTypesOfScope (c.index, c.master), c.types) << c.index << " " << c.master;
}

TEST_F (LibrarianListAgainstInstrument, CommandsFollowConnectionBusyFlagAndSelection)
{
    namespace Ids = juce::StandardApplicationCommandIDs;
    showScope (0, 7);

    juce::Array<juce::CommandID> all;
    list->getAllCommands (all);
    // The commands are compared in order, so adding or moving one has to be matched here.
    EXPECT_EQ (all, (juce::Array<juce::CommandID> { 2, 3, 5, 4, 16, 17, 13, 18, Ids::del, Ids::selectAll, Ids::deselectAll }));

    juce::ApplicationCommandInfo importInfo (2);
    list->getCommandInfo (2, importInfo);
    EXPECT_EQ (importInfo.shortName, "Import...");
    ASSERT_EQ (importInfo.defaultKeypresses.size(), 1);
    EXPECT_EQ (importInfo.defaultKeypresses[0], juce::KeyPress ('i', juce::ModifierKeys::commandModifier, 0));

    // Nothing selected.
    EXPECT_TRUE (isActive (2));
    EXPECT_TRUE (isActive (Ids::selectAll));
    EXPECT_TRUE (isActive (17)); // set lists show
    // The casts give the list a single element type. The juce ids are enum constants, and mixed
    // with plain ints the list's type could not be deduced.
    for (auto id : { 3, 5, 13, 16, 18, (int) Ids::del, (int) Ids::deselectAll })
        EXPECT_FALSE (isActive (id)) << id;

    // One performance, then two rows; set lists only for the editor, seven at most.
    selectRecords ({ padRow });
    // One performance is enough for 18, but 5 wants at least two rows and 13 wants set lists.
    EXPECT_TRUE (isActive (3) && isActive (16) && isActive (18) && isActive (Ids::del));
    EXPECT_FALSE (isActive (5));
    EXPECT_FALSE (isActive (13));
    selectRecords ({ padRow, organRow });
    // The two rows may be of different kinds for 5, here a performance and a program.
    EXPECT_TRUE (isActive (5));
    EXPECT_FALSE (isActive (18));
    EXPECT_FALSE (isActive (13));
    selectRecords ({ organRow });
    EXPECT_FALSE (isActive (18)); // a program cannot be selected on the instrument
    selectRecords ({ firstSetListRow, secondSetListRow });
    EXPECT_TRUE (isActive (13));
    selectRecords ({ firstSetListRow });
    EXPECT_TRUE (isActive (18));

    // Busy or disconnected: every command is off, Select All too.
    for (bool busy : { true, false })
    {
        // Each round tests one cause alone: first busy while connected, then idle while
        // disconnected. The set list selected above stays selected, so a missing selection is not
        // what turns its commands off.
        context->setBusy (busy);
        context->setConnected (busy);
        for (auto id : all)
            EXPECT_FALSE (isActive (id)) << id << " busy " << busy;
        context->setBusy (false);
        context->setConnected (true);
    }

    // "New Set List" only while set lists show.
    showScope (1, 3);
    EXPECT_FALSE (isActive (17));
    EXPECT_EQ (list->makeEmptyAreaMenu().getNumItems(), 0);
    showScope (7, 2);
    EXPECT_EQ (list->makeEmptyAreaMenu().getNumItems(), 1);

    // Select All and Deselect All leave the busy flag clear.
    list->invokeDirectly (Ids::selectAll, false);
    // `false` runs the command before invokeDirectly() returns, so the selection can be read
    // without a wait.
    EXPECT_EQ (list->getListBox().getNumSelectedRows(), 2);
    EXPECT_FALSE (context->isBusy());
    list->invokeDirectly (Ids::deselectAll, false);
    EXPECT_EQ (list->getListBox().getNumSelectedRows(), 0);
}

TEST_F (LibrarianListAgainstInstrument, DoubleClickSelectsAPerformanceOnTheInstrumentAndASingleClickDoesNot)
{
    PointerLock pointer;
    showScope (1, 3);
    // A second client reads the results. What it sees has gone through the instrument and is not
    // just the value the list's own client has set.
    auto reader = connectProductClient (port, "LibrarianReader");
    ASSERT_NE (reader, nullptr);
    // Slot 5 is a marker: a single click must leave it alone, and selecting a performance by
    // double-click must reset it to -1.
    setValueAndWait (*clientPointer, "|sonavex|Set List Slot", 5);
    const auto before = readInt64 (*reader, "|Current Performance|Select");

    ASSERT_TRUE (showOnDesktop (*list, { 60, 60 }));
    const auto& box = list->getListBox();
    // By name the rows are "Lead", "Locked", "Pad". The click position is computed from the row,
    // so the sorting must be finished before that.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rowOf (leadRow) == 0; })); // sorted by name
    const int row = rowOf (leadRow);
    // Measured from the top of the list: for row 0 it is the header's height plus half a row.
    const auto rowCentre = juce::Point<int> (200, box.getHeader().getHeight() + row * box.getRowHeight() + box.getRowHeight() / 2);

    ASSERT_TRUE (xdotool ("mousemove " + screenArguments (*list, rowCentre) + " click 1"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.isRowSelected (row); }));
    // That nothing happened cannot be waited for. The checkpoint gives a wrongly sent selection
    // time to arrive before the values are compared.
    ASSERT_TRUE (reader->checkpoint (30000));
    EXPECT_EQ (readInt64 (*reader, "|Current Performance|Select"), before);
    EXPECT_EQ (readInt64 (*reader, "|sonavex|Set List Slot"), 5);

    runMessageLoopFor (600); // a fresh click, not a third one
    // The pointer has not moved since the single click, so this hits the same row.
    ASSERT_TRUE (xdotool ("click --repeat 2 --delay 80 1"));
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          reader->checkpoint (1000);
                                          return readInt64 (*reader, "|Current Performance|Select") == leadRow;
                                      }))
        << readInt64 (*reader, "|Current Performance|Select");
    EXPECT_EQ (readInt64 (*reader, "|sonavex|Set List Slot"), -1);

    // With "SetListSelection" unset a set list's double-click opens its editor only.
    showScope (7, 2);
    const auto activeBefore = readInt64 (*reader, "|sonavex|Set List Select");
    list->performDoubleClickAction (rowOf (firstSetListRow));
    ASSERT_EQ (windows->getNumWindows(), 1);
    ASSERT_TRUE (reader->checkpoint (30000));
    EXPECT_EQ (readInt64 (*reader, "|sonavex|Set List Select"), activeBefore);
    // Closes the editor so that the next double-click starts without an open window.
    windows->closeAllWindows();

    // A set list's double-click with "SetListSelection" asking for it makes it the active one.
    context->getSettings()->setValue ("SetListSelection", Corvane::Common::setListSelectionOptions[1]);
    showScope (7, 2);
    list->performDoubleClickAction (rowOf (secondSetListRow));
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          reader->checkpoint (1000);
                                          return readInt64 (*reader, "|sonavex|Set List Select") == secondSetListRow;
                                      }));
}

TEST_F (LibrarianListAgainstInstrument, SelectingInTheListSelectsOnTheInstrumentWhenTheSettingAsks)
{
    context->getSettings()->setValue ("PerformanceSelection", Corvane::Common::performanceSelectionOptions[1]);
    showScope (1, 3);
    selectRecords ({ padRow });
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    // The selection alone has done this, with no double-click.
    EXPECT_EQ (readInt64 (*clientPointer, "|Current Performance|Select"), padRow);

    // Two performances select nothing more; a double-click adds nothing under this setting.
    selectRecords ({ padRow, leadRow });
    list->performDoubleClickAction (rowOf (leadRow));
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    EXPECT_EQ (readInt64 (*clientPointer, "|Current Performance|Select"), padRow);
}

TEST_F (LibrarianListAgainstInstrument, OnlyPerformancesCanBeDragged)
{
    showScope (0, 7);
    juce::SparseSet<int> rows;
    // The end of a range is exclusive, so { r, r + 1 } is the single row r.
    rows.addRange ({ rowOf (padRow), rowOf (padRow) + 1 });
    rows.addRange ({ rowOf (leadRow), rowOf (leadRow) + 1 });
    const auto description = list->getDragSourceDescription (rows);
    ASSERT_TRUE (description.isArray());
    // One leading 0 and then one id per dragged row: two rows give three elements.
    ASSERT_EQ (description.size(), 3);
    EXPECT_EQ ((int) description[0], 0);
    // Only membership is checked, because the order of the ids depends on how the rows are sorted.
    juce::Array<juce::int64> ids { (juce::int64) description[1], (juce::int64) description[2] };
    EXPECT_TRUE (ids.contains (padRow) && ids.contains (leadRow));

    rows.addRange ({ rowOf (organRow), rowOf (organRow) + 1 });
    // A single program among the rows makes the whole selection undraggable; the performances are
    // not dragged without it.
    EXPECT_TRUE (list->getDragSourceDescription (rows).isVoid());
}

TEST_F (LibrarianListAgainstInstrument, TagListsShowTheUnionOfTheScopeAndHandTheToggledTagsToTheModel)
{
    using Corvane::Common::DatabaseCategoriesComponent;
    using Corvane::Common::DatabaseCollectionsComponent;
    const juce::Font font (14.0f);
    DatabaseCategoriesComponent categories (*context, *list, "Categories", font);
    DatabaseCollectionsComponent collections (*context, *list, "Collections", font);
    categories.setSize (300, 200);
    collections.setSize (300, 200);
    showScope (0, 7);

    // Performances then programs: each tag once, sorted within each type, in first-seen order.
    categories.refreshTags (SD::DATA_TYPE_PERFORMANCE, {}, { "Lead" }, true);
    categories.refreshTags (SD::DATA_TYPE_PROGRAM, {}, { "Lead" }, false);
    // Performances give "Bass", "Lead", "Pad". Programs add only "Keys", since "Bass" is already
    // there. "Bass" shows although no stored sound has it, because categories come from the
    // context's table.
    EXPECT_EQ (buttonTexts (categories), (juce::StringArray { "Bass", "Lead", "Pad", "Keys" }));
    EXPECT_EQ (categories.getToggledTags(), juce::StringArray { "Lead" });

    // Collections come from the database, in natural order; toggling hands all toggled tags on.
    collections.refreshTags (SD::DATA_TYPE_PERFORMANCE, {}, {}, true);
    // "Rooms" is missing because only an effect uses it and the refresh asked for performances.
    // Plain text order would put "Beta 10" before "Beta 2".
    EXPECT_EQ (buttonTexts (collections), (juce::StringArray { "Alpha", "Beta 2", "Beta 10" }));
    for (auto& button : collections.getButtonList().getButtons())
        EXPECT_TRUE (button->getWidth() >= 100 && button->getHeight() >= 20);
    collections.getButtonList().findButton ("Beta 10")->triggerClick();
    collections.getButtonList().findButton ("Alpha")->triggerClick();
    // triggerClick() only posts the click, so the messages must be handled before the model is
    // read.
    handlePostedMessages();
    // "Beta 10" was clicked first, yet "Alpha" leads: the tags follow the order of the buttons,
    // not of the clicks.
    EXPECT_EQ (list->getModel().getSearchAndSort().collections, (juce::StringArray { "Alpha", "Beta 10" }));
    // "Locked" and "Organ" from "Alpha" and "Pad" from "Beta 10". The filter covers all types of
    // scope 0, not just those whose tags are shown.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumRows() == 3; }));

    collections.getButtonList().findButton ("Alpha")->triggerClick();
    handlePostedMessages();
    EXPECT_EQ (list->getModel().getSearchAndSort().collections, juce::StringArray { "Beta 10" });

    // "Remove" clears the buttons and the model's filter, also with nothing toggled.
    for (int round = 0; round < 2; ++round)
    {
        collections.getRemoveButton().triggerClick();
        handlePostedMessages();
        EXPECT_TRUE (collections.getToggledTags().isEmpty());
        EXPECT_TRUE (list->getModel().getSearchAndSort().collections.isEmpty());
    }
    // All seven sounds are back, so the "Lead" toggled through refreshTags() has not filtered the
    // list so far.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumRows() == 7; }));

    // Categories reach the model's category filter.
    categories.getButtonList().findButton ("Keys")->triggerClick();
    handlePostedMessages();
    // The click hands over the full set of toggled tags, and with it the "Lead" that was toggled
    // at the refresh.
    EXPECT_EQ (list->getModel().getSearchAndSort().categories, (juce::StringArray { "Lead", "Keys" }));
}
} // namespace CorvaneEditorTest
