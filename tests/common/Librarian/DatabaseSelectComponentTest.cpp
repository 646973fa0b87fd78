// The select component against the test instrument, driven by xdotool.
#include "common/Librarian/DatabaseSelectComponent.h"
#include "common/Parameter/DatabaseIdParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/DatabaseSelectLabel.h"

#include "SeededInstrument.h"

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include <map>

namespace CorvaneEditorTest
{
using Corvane::Common::DatabaseListModel;
using Corvane::Common::CommonLookAndFeel;
using Corvane::Common::DatabaseSelectComponent;

namespace
{
/** The performance selection of an editor section, with the test's context. */
class PerformanceSelection : public Corvane::Common::DatabaseIdParameterConnection
{
public:
    // The second argument is the connection that supplies the shown name. The context is held by
    // reference and must outlive the selection.
    PerformanceSelection (Corvane::Common::ApplicationContext& owner, Corvane::Common::ParameterConnection* name)
        : DatabaseIdParameterConnection ("Object", name, SD::DATA_TYPE_PERFORMANCE, "Performance"), context (owner)
    {
    }

    Corvane::Common::ApplicationContext* getContext() override { return &context; }

private:
    Corvane::Common::ApplicationContext& context;
};

/** The window the select component shows in, once it is on screen. */
juce::Component* selectWindow()
{
    // Runs from the last desktop component down to index 0 and ends at once on an empty desktop.
    // The name alone is not enough: a window that is hidden but not yet deleted must not count as
    // open.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (window->getName() == "Select Performance" && window->isShowing())
                return window;
    // Tests read null as "closed", and wait for it together with the deletion of the chooser.
    return nullptr;
}

/** Closes a select window a failed test left open, so that later tests do not meet it. */
struct SelectWindowCloser
{
    ~SelectWindowCloser()
    {
        if (auto* window = selectWindow())
        {
            window->exitModalState (0);
            // exitModalState only starts the dismissal; the rest arrives as messages, which have
            // to be handled before the next test looks for windows.
            handlePostedMessages();
        }
    }
};

/** The application's look-and-feel as the default while a test runs. */
struct DefaultCommonLookAndFeel
{
    DefaultCommonLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    // Resets the default before look is destroyed. Tests declare this object ahead of the window
    // closer, so a leftover window is dismissed while its look-and-feel still exists.
    ~DefaultCommonLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    CommonLookAndFeel look;
};

bool clickOn (juce::Component& component)
{
    return xdotool ("mousemove --sync " + screenArguments (component, component.getLocalBounds().getCentre())) && xdotool ("click 1");
}
} // namespace

using DatabaseSelectAgainstInstrument = SeededInstrumentTest;

TEST_F (DatabaseSelectAgainstInstrument, TheSelectComponentPreviewsRowsAndSelectOrCancelDecide)
{
    const PointerLock pointer;
    const DefaultCommonLookAndFeel lookAndFeel;
    auto& client = *clientPointer;

    // Four stored performances "Pick A" to "Pick D", written through the instrument.
    std::vector<std::int64_t> picks;
    auto performance = client.getObject ("|Current Performance|Object");
    ASSERT_NE (performance, nullptr);
    // The one current performance is renamed and stored four times, which gives four rows that
    // differ in name. The name has to be set before the write, and picks keeps the row ids in the
    // order "Pick A" to "Pick D".
    for (const char* name : { "Pick A", "Pick B", "Pick C", "Pick D" })
    {
        auto nameObject = client.getObject ("|Current Performance|Object|Name");
        ASSERT_NE (nameObject, nullptr);
        nameObject->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
        ASSERT_TRUE (client.checkpoint (30000));
        picks.push_back (performance->writeToDatabase (0, nullptr));
        ASSERT_GT (picks.back(), 1000);
    }

    // A second connection does the reading, so the checks see what has reached the instrument and
    // not just what this client has set.
    auto reader = connectProductClient (port, "Reader");
    ASSERT_NE (reader, nullptr);
    const auto selectedOnInstrument = [&]
    {
        auto select = reader->getObject ("|Current Performance|Select");
        // Minus one stands for a missing object. It cannot be mistaken for a pick, since those ids
        // were checked to be above 1000.
        return select != nullptr ? select->getValue().toInt64() : -1;
    };

    // The selection shows the performance's name, as the label of an editor section does.
    Corvane::Common::NonNumericParameterConnection performanceName;
    performanceName.setObject (client.getObject ("|Current Performance|Object|Name"), false);
    PerformanceSelection selection (*context, &performanceName);
    selection.setObject (client.getObject ("|Current Performance|Select"), false);
    // Loads "Pick A" before any chooser exists. That is the selection the first Cancel has to
    // return to.
    ASSERT_TRUE (selection.selectDatabaseId (picks[0]));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[0]; }));

    {
        // Never shown, so size and layout must come from the constructor alone. The block destroys
        // it before a chooser is opened in a window.
        DatabaseSelectComponent unshown (selection, Corvane::Common::DatabaseListComponent::selectLayoutKey, true, false);
        EXPECT_EQ (unshown.getWidth(), 800);
        EXPECT_EQ (unshown.getHeight(), 600);
        // With margins of 5 the list is 800 - 10 = 790 wide and ends at 35 + 525 = 560. The
        // buttons follow 10 lower, and Select ends at 305 + 85 = 390, ten left of the middle.
        EXPECT_EQ (unshown.getList().getBounds(), juce::Rectangle<int> (5, 35, 790, 525));
        EXPECT_EQ (unshown.getSelectButton().getBounds(), juce::Rectangle<int> (305, 570, 85, 20));
        EXPECT_EQ (unshown.getSelectButton().getButtonText(), "Select");
        EXPECT_EQ (unshown.getCancelButton().getButtonText(), "Cancel");
    }

    // Opened as a database select label opens it; typing goes to its field once it is clicked.
    const auto open = [&]
    {
        // Nothing here deletes the component: once shown, it goes away with its window. Callers
        // therefore hold it in a SafePointer, which turns null at that moment.
        auto* component = new DatabaseSelectComponent (selection, Corvane::Common::DatabaseListComponent::selectLayoutKey, true, false);
        component->show();
        return component;
    };
    const auto clickIntoField = [&] (DatabaseSelectComponent& chooser)
    {
        // A window that does not appear is reported as false, because GoogleTest's ASSERT macros
        // cannot be used in a function that returns a value. The caller asserts the result.
        if (! runMessageLoopUntil ([&] { return selectWindow() != nullptr && chooser.isShowing(); }))
            return false;
        // Windows of other tests on the shared display must not take its clicks.
        selectWindow()->setAlwaysOnTop (true);
        selectWindow()->toFront (true);
        return clickOn (chooser.getSearchBox().getEditor())
               && runMessageLoopUntil ([&] { return chooser.getSearchBox().getEditor().hasKeyboardFocus (false); });
    };

    // Cancel after three previews puts the first pick back.
    {
        const SelectWindowCloser closer;
        juce::Component::SafePointer<DatabaseSelectComponent> chooser (open());
        ASSERT_TRUE (clickIntoField (*chooser));
        auto& header = chooser->getList().getListBox().getHeader();
        // This way of opening shows the type column and hides the category; the label further down
        // does the opposite.
        EXPECT_FALSE (header.isColumnVisible (DatabaseListModel::categoryColumn));
        EXPECT_TRUE (header.isColumnVisible (DatabaseListModel::typeColumn));
        EXPECT_FALSE (header.isColumnVisible (DatabaseListModel::createdTimeColumn));
        EXPECT_EQ (chooser->getList().getModel().getDataTypes(), juce::Array<int> ({ (int) SD::DATA_TYPE_PERFORMANCE }));
        EXPECT_EQ (chooser->getCurrentId(), picks[0]);

        ASSERT_TRUE (xdotool ("type --delay 60 pick"));
        // The lower-case "pick" finds "Pick A" to "Pick D", so the search ignores case and nothing
        // else in the test database matches.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser->getList().getModel().getNumRows() == 4; }));
        // Row 0 has to be the first pick, because the loop below takes row n to be picks[n].
        ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser->getList().getModel().getIdOfRow (0) == picks[0]; }));
        // Puts the list on row 0 so that the first Down leads to row 1. The focus stays in the
        // search field.
        chooser->getList().selectId (picks[0]);

        for (int step = 1; step <= 3; ++step)
        {
            ASSERT_TRUE (xdotool ("key Down"));
            // Waiting after each key makes sure that every row is previewed on the instrument in
            // turn: picks[1], picks[2], then picks[3].
            ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[(std::size_t) step]; })) << step;
            EXPECT_TRUE (chooser->getSearchBox().getEditor().hasKeyboardFocus (false)) << "the focus stays in the field";
        }
        // Rows are painted by the look-and-feel: even and odd colours, the selection colour.
        const auto image = snapshot (*chooser, "DatabaseSelect-previewing");
        auto& listBox = chooser->getList().getListBox();
        const auto rowColourAt = [&] (int row)
        {
            // Samples a pixel 3 from the right edge at half height, away from the start of the
            // cell texts. The row position is relative to the list box and the image shows the
            // whole chooser, hence the conversion.
            const auto area = listBox.getRowPosition (row, true);
            const auto inChooser = chooser->getLocalPoint (&listBox, juce::Point<int> (area.getRight() - 3, area.getCentreY()));
            return image.getPixelAt (inChooser.x, inChooser.y).getARGB();
        };
        // Three Downs from row 0 have selected row 3. Rows 0 and 1 are unselected and show the
        // even and the odd colour.
        EXPECT_EQ (rowColourAt (3), lookAndFeel.look.findColour (CommonLookAndFeel::selectedRowColourId).getARGB());
        EXPECT_EQ (rowColourAt (0), lookAndFeel.look.findColour (CommonLookAndFeel::evenRowColourId).getARGB());
        EXPECT_EQ (rowColourAt (1), lookAndFeel.look.findColour (CommonLookAndFeel::oddRowColourId).getARGB());

        // "Select" with two rows selected does nothing.
        chooser->getList().getListBox().deselectAllRows();
        chooser->getList().getListBox().selectRangeOfRows (0, 1);
        ASSERT_EQ (chooser->getList().getListBox().getNumSelectedRows(), 2);
        // Runs the button's handler directly, so the refusal is tested without moving the pointer.
        // The window and the chooser must both still exist afterwards.
        chooser->getSelectButton().onClick();
        handlePostedMessages();
        ASSERT_NE (selectWindow(), nullptr);
        ASSERT_NE (chooser, nullptr);
        // Goes back to a single selected row, the one previewed last, before the click on Cancel.
        chooser->getList().getListBox().selectRow (3);

        ASSERT_TRUE (clickOn (chooser->getCancelButton()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectWindow() == nullptr && chooser == nullptr; }));
        // Although picks[3] was loaded last, the instrument returns to the id that was current
        // when the chooser opened.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[0]; }));
    }

    // Return in the field goes to the list, Return in the list selects: the chosen row stays.
    {
        const SelectWindowCloser closer;
        juce::Component::SafePointer<DatabaseSelectComponent> chooser (open());
        ASSERT_TRUE (clickIntoField (*chooser));
        ASSERT_TRUE (xdotool ("type --delay 60 pick"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser->getList().getModel().getNumRows() == 4; }));
        chooser->getList().selectId (picks[0]);
        ASSERT_TRUE (xdotool ("key Down"));
        ASSERT_TRUE (xdotool ("key Down"));
        // The two Downs are sent without a wait in between, so only the end of the path is
        // checked: row 0, row 1, row 2.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[2]; }));
        ASSERT_TRUE (xdotool ("key Return"));
        // The second Return must reach the list. Sent before the focus has moved, it would go to
        // the search field again.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser->getList().getListBox().hasKeyboardFocus (true); }));
        ASSERT_TRUE (xdotool ("key Return"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectWindow() == nullptr && chooser == nullptr; }));
        // A restore like the one after Cancel would arrive late, after the window has closed. The
        // pause gives it time to show up before the check.
        runMessageLoopFor (300);
        EXPECT_EQ (selectedOnInstrument(), picks[2]);
    }

    // A click on a database select label opens the chooser for its target; Escape in the field cancels.
    {
        const SelectWindowCloser closer;
        Corvane::Common::DatabaseSelectLabel label (nullptr, selection, juce::Justification::centred);
        label.setSize (160, 20);
        ASSERT_TRUE (showOnDesktop (label, { 40, 40 }));
        ASSERT_TRUE (clickOn (label));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectWindow() != nullptr; }));
        // The cast to DialogWindow holds because selectWindow returns nothing else. The label
        // created the chooser itself, so the window's content is the way to reach it.
        auto* chooser = dynamic_cast<DatabaseSelectComponent*> (static_cast<juce::DialogWindow*> (selectWindow())->getContentComponent());
        ASSERT_NE (chooser, nullptr);
        // The raw pointer dangles once the window closes; from the search on, the checks go
        // through this one, which turns null.
        juce::Component::SafePointer<DatabaseSelectComponent> opened (chooser);
        // The previous block ended by selecting the third pick, so the label's chooser starts from
        // there.
        EXPECT_EQ (chooser->getCurrentId(), picks[2]);
        EXPECT_EQ (chooser->getList().getModel().getDataTypes(), juce::Array<int> ({ (int) SD::DATA_TYPE_PERFORMANCE }));
        auto& header = chooser->getList().getListBox().getHeader();
        EXPECT_FALSE (header.isColumnVisible (DatabaseListModel::typeColumn)) << "a label hides types unless asked";
        EXPECT_TRUE (header.isColumnVisible (DatabaseListModel::categoryColumn));
        ASSERT_TRUE (clickIntoField (*chooser));
        ASSERT_TRUE (xdotool ("type --delay 60 pick"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return opened != nullptr && opened->getList().getModel().getNumRows() == 4; }));
        opened->getList().selectId (picks[2]);
        ASSERT_TRUE (xdotool ("key Down"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[3]; }));
        // Escape is meant to be pressed in the field, so the focus must not have moved to the list
        // with the Down key.
        ASSERT_TRUE (opened->getSearchBox().getEditor().hasKeyboardFocus (false));
        ASSERT_TRUE (xdotool ("key Escape"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectWindow() == nullptr && opened == nullptr; }));
        // Cancelling restores the id from the opening of this chooser, picks[2], and not the first
        // selection of the test.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[2]; }));
        label.removeFromDesktop();
    }
}

/** A performance selection whose load of one row fails, as a load the instrument refuses does. */
class RefusingSelection : public PerformanceSelection
{
public:
    using PerformanceSelection::PerformanceSelection;
    // For the refused row the right-hand side is not evaluated: the caller gets false and the
    // instrument hears nothing. Every other row loads as usual.
    bool selectDatabaseId (std::int64_t rowId) override { return rowId != refused && PerformanceSelection::selectDatabaseId (rowId); }
    // Set by the test once the row ids are known. The initial 0 matches none of the stored rows,
    // whose ids are above 1000.
    std::int64_t refused = 0;
};

TEST_F (DatabaseSelectAgainstInstrument, APreviewThatFailsToLoadLeavesTheCurrentIdAsItWas)
{
    const PointerLock pointer;
    const DefaultCommonLookAndFeel lookAndFeel;
    const SelectWindowCloser closer;
    auto& client = *clientPointer;

    // Ids are kept by name because the order of the rows in the list plays no part in this test;
    // rows are looked up by their text too.
    std::map<std::string, std::int64_t> rows;
    auto performance = client.getObject ("|Current Performance|Object");
    ASSERT_NE (performance, nullptr);
    for (const char* name : { "Pick Good A", "Pick Good B", "Pick Broken" })
    {
        auto nameObject = client.getObject ("|Current Performance|Object|Name");
        ASSERT_NE (nameObject, nullptr);
        nameObject->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
        ASSERT_TRUE (client.checkpoint (30000));
        rows[name] = performance->writeToDatabase (0, nullptr);
        ASSERT_GT (rows[name], 1000);
    }

    auto reader = connectProductClient (port, "Reader");
    ASSERT_NE (reader, nullptr);
    const auto selectedOnInstrument = [&]
    {
        // The checkpoint comes before the read because one check below expects no change, and
        // there an outdated value would pass unnoticed.
        reader->checkpoint (30000);
        auto select = reader->getObject ("|Current Performance|Select");
        return select != nullptr ? select->getValue().toInt64() : -1;
    };

    Corvane::Common::NonNumericParameterConnection performanceName;
    performanceName.setObject (client.getObject ("|Current Performance|Object|Name"), false);
    RefusingSelection selection (*context, &performanceName);
    selection.setObject (client.getObject ("|Current Performance|Select"), false);
    selection.refused = rows["Pick Broken"];
    // "Pick Good A" loads normally and becomes the id that the failed preview has to leave in
    // place.
    ASSERT_TRUE (selection.selectDatabaseId (rows["Pick Good A"]));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == rows["Pick Good A"]; }));

    juce::Component::SafePointer<DatabaseSelectComponent> chooser (
        new DatabaseSelectComponent (selection, Corvane::Common::DatabaseListComponent::selectLayoutKey, true, false));
    chooser->show();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectWindow() != nullptr && chooser->isShowing(); }));
    selectWindow()->setAlwaysOnTop (true);
    selectWindow()->toFront (true);
    EXPECT_EQ (chooser->getCurrentId(), rows["Pick Good A"]);
    ASSERT_TRUE (clickOn (chooser->getSearchBox().getEditor()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser->getSearchBox().getEditor().hasKeyboardFocus (false); }));
    ASSERT_TRUE (xdotool ("type --delay 60 pick"));
    auto& model = chooser->getList().getModel();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model.getNumRows() == 3; })) << model.getNumRows();

    const auto clickRowNamed = [&] (const juce::String& wanted)
    {
        // Searches the shown rows by their name cell. If no row has the name the result is false,
        // and the caller's assertion fails without a click.
        for (int row = 0; row < model.getNumRows(); ++row)
            if (model.getCellValue (row, DatabaseListModel::nameColumn).toString() == wanted)
            {
                auto& box = chooser->getList().getListBox();
                const auto area = box.getRowPosition (row, true);
                // Clicks at half the row's height, 60 pixels from its left edge. The point is
                // relative to the list box, which is why the box is passed along.
                return xdotool ("mousemove --sync " + screenArguments (box, area.getCentre().withX (area.getX() + 60))) && xdotool ("click 1");
            }
        return false;
    };
    const auto selectedName = [&]
    {
        auto& box = chooser->getList().getListBox();
        // Gives a name only when exactly one row is selected; none or several yield an empty
        // string, so a wait for a name cannot succeed by accident.
        return box.getNumSelectedRows() == 1 ? model.getCellValue (box.getSelectedRow(), DatabaseListModel::nameColumn).toString() : juce::String();
    };

    // The row is selected but not loaded: the current id stays, and so does the instrument's selection.
    ASSERT_TRUE (clickRowNamed ("Pick Broken"));
    // Waiting for the row to be selected proves that the click arrived. Otherwise an unchanged id
    // could simply mean that nothing was clicked.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedName() == "Pick Broken"; })) << selectedName();
    // Leaves time for an unwanted load to reach the instrument before both ids are compared with
    // "Pick Good A".
    runMessageLoopFor (300);
    EXPECT_EQ (chooser->getCurrentId(), rows["Pick Good A"]);
    EXPECT_EQ (selectedOnInstrument(), rows["Pick Good A"]);

    // A row that loads moves it; "Select" keeps what was loaded.
    ASSERT_TRUE (clickRowNamed ("Pick Good B"));
    // The same kind of click on a loadable row moves the chooser's id and then the instrument's,
    // so the earlier failure does not block later previews.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return chooser->getCurrentId() == rows["Pick Good B"]; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == rows["Pick Good B"]; }));
    ASSERT_TRUE (clickOn (chooser->getSelectButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectWindow() == nullptr && chooser == nullptr; }));
    runMessageLoopFor (300);
    // Closing with Select keeps "Pick Good B"; going back to "Pick Good A", the id at opening,
    // would be the behaviour of Cancel.
    EXPECT_EQ (selectedOnInstrument(), rows["Pick Good B"]);
}
} // namespace CorvaneEditorTest
