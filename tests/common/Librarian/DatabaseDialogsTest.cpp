// The popup owner's load, save and rename overlays and the rename window against the test
// instrument, driven by xdotool; the save window's free-storage check against an in-process
// instrument whose product reports the bytes the test sets.
#include "common/Librarian/DatabaseCategoriesComponent.h"
#include "common/Librarian/DatabaseCollectionsComponent.h"
#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Librarian/DatabaseSearchComponent.h"
#include "common/Librarian/SaveToDatabaseComponent.h"
#include "common/Parameter/DatabaseIdParameterConnection.h"
#include "common/Parameter/EffectParameterModelBase.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/DatabaseSelectLabel.h"

#include "SeededInstrument.h"

#include "ConnectedContext.h"
#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "OpenMenu.h"
#include "PerformanceSelection.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "Object/FrameworkProduct.h"
#include "Undo/UndoManagerBase.h"
#include "Utility/ReservedUuid.h"

#include <atomic>

namespace CorvaneEditorTest
{
using Corvane::Common::DatabaseListModel;
using Corvane::Common::DatabasePopupOwner;
using Corvane::Common::SaveToDatabaseComponent;

namespace
{
/** The main content the dialogs show over, with the application's dialogs made as the main component makes them. */
class MainContent : public juce::Component, public DatabasePopupOwner
{
public:
    // juce::Component stands first among the bases and is therefore already constructed when this
    // is handed to DatabasePopupOwner.
    explicit MainContent (Corvane::Common::ApplicationContext& context) : DatabasePopupOwner (this)
    {
        setLookAndFeel (&look);
        const juce::Font font (15.0f, juce::Font::plain);
        loadDialog = std::make_unique<Corvane::Common::DatabaseLoadDialog> (context, font, juce::Justification::centred, "Info", "Wseq");
        saveDialog = std::make_unique<Corvane::Common::DatabaseSaveDialog> (context, font, juce::Justification::centred);
        renameDialog = std::make_unique<Corvane::Common::DatabaseRenameDialog> (context, font, juce::Justification::centred);
        // Comes last, because it calls resized(), which dereferences all three dialogs without a
        // null check.
        setSize (1400, 900);
    }

    ~MainContent() override
    {
        // Closes the overlays with result 0 while this component is still whole; the dialogs
        // themselves are destroyed later, with the DatabasePopupOwner base.
        for (auto* dialog : { (Corvane::Common::OverlayDialogComponent*) loadDialog.get(), (Corvane::Common::OverlayDialogComponent*) saveDialog.get(),
                              (Corvane::Common::OverlayDialogComponent*) renameDialog.get() })
            dialog->closeDialog (0);
        // look is a member and dies before the Component base, so the base must stop pointing to
        // it here.
        setLookAndFeel (nullptr);
    }

    void resized() override
    {
        // The overlays cover the whole content, and each places its own box inside that area, so a
        // new content size lays the dialogs out again.
        for (auto* dialog : { (juce::Component*) loadDialog.get(), (juce::Component*) saveDialog.get(), (juce::Component*) renameDialog.get() })
            dialog->setBounds (getLocalBounds());
    }

    Corvane::Common::CommonLookAndFeel look;
};

// Clicks at a point given in the component's own coordinates. The move is synchronous, so the
// click can't land at the old pointer position; with clicks = 2 the presses come 80 ms apart,
// close enough for a double-click. False means that xdotool failed.
bool clickAt (juce::Component& component, juce::Point<int> local, int clicks = 1)
{
    return xdotool ("mousemove --sync " + screenArguments (component, local))
           && xdotool ("click --repeat " + juce::String (clicks) + " --delay 80 1");
}

/** Types text with xdotool, one word at a time (its arguments are split at blanks). */
bool typeText (const juce::String& text)
{
    auto words = juce::StringArray::fromTokens (text, " ", {});

    // The blank is pressed before each word but the first: "Stage Pad" becomes type Stage, key
    // space, type Pad. Two blanks in a row give an empty word, for which just the space key is
    // sent, since "type" would have no argument.
    for (int i = 0; i < words.size(); ++i)
        if ((i > 0 && ! xdotool ("key space")) || (words[i].isNotEmpty() && ! xdotool ("type --delay 40 " + words[i])))
            return false;

    return true;
}

bool clickOn (juce::Component& component)
{
    return clickAt (component, component.getLocalBounds().getCentre());
}

// Clicks 60 pixels in from the row's left edge, at its middle height. The position takes scrolling
// into account, but nothing scrolls the row into view, so it has to be visible already.
bool clickRow (Corvane::Common::DatabaseListComponent& list, int row, int clicks = 1)
{
    auto& box = list.getListBox();
    const auto area = box.getRowPosition (row, true);
    return clickAt (box, area.getCentre().withX (area.getX() + 60), clicks);
}

/** The showing top-level window (dialog or alert) titled title, or null. */
juce::TopLevelWindow* windowTitled (const juce::String& title)
{
    // Runs from the highest index down, so with two windows of the same title the one nearer the
    // front is found. The whole title has to match: "Save Performance" doesn't find "Save As New
    // Performance".
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (window->getName() == title && window->isShowing())
                return window;
    return nullptr;
}

/** Dismisses the windows titled so that a failed test leaves none for the next one. */
struct WindowCloser
{
    // A failed ASSERT returns from the test body, and this destructor still runs then. It
    // dismisses one window for each title and does nothing for a title that isn't showing.
    ~WindowCloser()
    {
        for (const auto& title : titles)
            if (auto* window = windowTitled (title))
            {
                window->exitModalState (0); // the window deletes itself once dismissed
                // The deletion is carried out through the message loop, so the posted messages are
                // handled before the next title is looked up.
                handlePostedMessages();
            }
    }

    juce::StringArray titles;
};
} // namespace

// Stores four performances, "Pick A" to "Pick D", selects through the editor's client and reads
// results back through a second client. The tests share this start: the current performance is the
// one named "Pick D", and picks.back() is its row.
class DatabaseDialogsAgainstInstrument : public SeededInstrumentTest
{
protected:
    void SetUp() override
    {
        SeededInstrumentTest::SetUp();
        // An ASSERT in the base SetUp leaves only that method, so its failure has to be asked for
        // before clientPointer is used.
        ASSERT_FALSE (HasFatalFailure());
        auto& client = *clientPointer;
        auto performance = client.getObject ("|Current Performance|Object");
        ASSERT_NE (performance, nullptr);

        for (const char* name : { "Pick A", "Pick B", "Pick C", "Pick D" })
        {
            auto nameObject = client.getObject ("|Current Performance|Object|Name");
            ASSERT_NE (nameObject, nullptr);
            nameObject->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
            // The name must have gone through before the performance is stored, or the record
            // could carry the previous name.
            ASSERT_TRUE (client.checkpoint (30000));
            picks.push_back (performance->writeToDatabase (0, nullptr));
            ASSERT_GT (picks.back(), 1000);
        }

        // A second connection, so that the checks see what the instrument holds and not merely
        // what the editor's own client has set locally.
        reader = connectProductClient (port, "Reader");
        ASSERT_NE (reader, nullptr);
        // The name connection is bound before the selection is made, which receives its address
        // and uses it for as long as it lives.
        name.setObject (client.getObject ("|Current Performance|Object|Name"));
        selection = std::make_unique<PerformanceSelection> (*context, &name);
        selection->setObject (client.getObject ("|Current Performance|Select"), false);

        content = std::make_unique<MainContent> (*context);
        ASSERT_TRUE (showOnDesktop (*content, { 0, 0 }));
    }

    void TearDown() override
    {
        // The content goes first, since its dialogs work on the selection; the selection goes
        // before the name connection it points to. The reader is dropped before the base takes the
        // instrument down.
        content.reset();
        selection.reset();
        name.setObject (nullptr);
        reader.reset();
        SeededInstrumentTest::TearDown();
    }

    // Asks for the object on each call, so it can be polled. The -1 for a missing object never
    // equals a pick, since SetUp requires those to be above 1000.
    std::int64_t selectedOnInstrument()
    {
        auto select = reader->getObject ("|Current Performance|Select");
        return select != nullptr ? select->getValue().toInt64() : -1;
    }

    juce::String nameOnInstrument()
    {
        auto object = reader->getObject ("|Current Performance|Object|Name");
        return object != nullptr ? juce::String (object->getValue().toString()) : juce::String ("<none>");
    }

    // Database rows in the order of storing: picks[0] is "Pick A" and picks[3] is "Pick D". The
    // load test relies on the list showing them in the same order.
    std::vector<std::int64_t> picks;
    std::unique_ptr<Corvane::Client> reader;
    // Declared before selection, which keeps its address, so it also outlives it when the members
    // are destroyed.
    Corvane::Common::NonNumericParameterConnection name;
    std::unique_ptr<PerformanceSelection> selection;
    std::unique_ptr<MainContent> content;
};

TEST_F (DatabaseDialogsAgainstInstrument, TheLoadDialogPreviewsRowsAndOkOrCancelDecides)
{
    const PointerLock pointer;
    auto& dialog = *content->getLoadDialog();
    // The caller's own search state. The dialog starts from it and writes the user's search back
    // on OK but not on Cancel, which the searchText checks below follow.
    Corvane::Common::DatabaseSearchAndSort state;
    state.dataTypes.add (SD::DATA_TYPE_PERFORMANCE);

    // SetUp ends on "Pick D", so the test first moves to "Pick A". That is the selection Cancel
    // has to bring back, and it differs from the three rows previewed later.
    ASSERT_TRUE (selection->selectDatabaseId (picks[0]));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[0]; }));

    const auto open = [&]
    {
        content->showLoadDialog (*selection, state);
        return runMessageLoopUntil ([&] { return dialog.isShowing() && dialog.isCurrentlyModal(); });
    };
    // Types "pick" into the search box and waits until exactly the four stored picks remain. The
    // lower-case text finds "Pick A" to "Pick D", after which row n shows picks[n].
    const auto searchPicks = [&]
    {
        return clickOn (dialog.getFilters().getSearchBox().getEditor()) && xdotool ("type --delay 60 pick")
               && runMessageLoopUntil ([&] { return dialog.getList().getModel().getNumRows() == 4; });
    };

    ASSERT_TRUE (open());
    // The content is 1400 by 900 and the box keeps 110 pixels free on each side: 1400 - 220 = 1180
    // and 900 - 220 = 680.
    EXPECT_EQ (dialog.getBoxBounds(), juce::Rectangle<int> (110, 110, 1180, 680));
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Select Performance");
    EXPECT_EQ (dialog.getOkButton().getButtonText(), "OK");
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (dialog.getFilters().getWidth(), 343);
    EXPECT_EQ (dialog.getInspector().getWidth(), 188);
    EXPECT_EQ (dialog.getList().getX(), dialog.getFilters().getRight() + 10);
    EXPECT_EQ (dialog.getList().getRight(), dialog.getInspector().getX() - 10);
    // The box ends at x = 110 + 1180 = 1290 and y = 790. With a margin of 16 the button's left
    // edge is 1290 - 16 - 110 = 1164 and its top 790 - 16 - 20 = 754.
    EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (1290 - 16 - 110, 110 + 680 - 16 - 20, 110, 20));
    auto& header = dialog.getList().getListBox().getHeader();
    // For a performance search the type column is hidden and the category column shown; the effect
    // test below expects the opposite.
    EXPECT_FALSE (header.isColumnVisible (DatabaseListModel::typeColumn));
    EXPECT_TRUE (header.isColumnVisible (DatabaseListModel::categoryColumn));
    EXPECT_EQ (dialog.getInspector().metadata->nameEditor->getText(), "Pick A");
    EXPECT_EQ (dialog.getInspector().getTitleLabel().getText(), "Info");

    // Three previews, then Cancel: the first pick again, and the caller's search as it was.
    ASSERT_TRUE (searchPicks());
    // Row 0 is the selection already, so a click there would change nothing to wait for. Rows 1 to
    // 3 each have to reach the instrument before the next click, which shows that a preview really
    // loads the sound.
    for (int row = 1; row <= 3; ++row)
    {
        ASSERT_TRUE (clickRow (dialog.getList(), row));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[(std::size_t) row]; })) << row;
        EXPECT_EQ (dialog.getCurrentId(), picks[(std::size_t) row]);
    }
    EXPECT_EQ (dialog.getInspector().getTitleLabel().getText(), "Pick D");
    EXPECT_EQ (dialog.getInspector().metadata->nameEditor->getText(), "Pick D");
    // The inspector only displays the previewed sound here, so its fields don't accept edits.
    EXPECT_FALSE (dialog.getInspector().metadata->authorEditor->isEnabled());
    snapshot (*content, "LoadDialog-previewing");
    ASSERT_TRUE (clickOn (dialog.getCancelButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    // Closing the overlay and restoring the selection are awaited separately, because the reader
    // may see the old selection only some time after the dialog has gone.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[0]; }));
    EXPECT_EQ (state.searchText, "");

    // A row and OK keep the row, and the next opening starts with the user's search.
    ASSERT_TRUE (open());
    ASSERT_TRUE (searchPicks());
    ASSERT_TRUE (clickRow (dialog.getList(), 2));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[2]; }));
    ASSERT_TRUE (clickOn (dialog.getOkButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    // The instrument already holds picks[2], so polling for it would succeed at once. The pause
    // gives an unwanted restore time to arrive before the check.
    runMessageLoopFor (300);
    EXPECT_EQ (selectedOnInstrument(), picks[2]);
    EXPECT_EQ (state.searchText, "pick");

    // Escape cancels; a double-click accepts; the inspector keeps the last previewed name as its title.
    ASSERT_TRUE (open());
    // Nothing is typed this time: the four rows come from the "pick" that OK left in state.
    EXPECT_EQ (dialog.getList().getModel().getNumRows(), 4);
    EXPECT_EQ (dialog.getInspector().getTitleLabel().getText(), "Pick C");
    ASSERT_TRUE (clickRow (dialog.getList(), 1));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[1]; }));
    ASSERT_TRUE (xdotool ("key Escape"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    // Escape goes back to picks[2], the selection accepted last, and not to the one the test began
    // with.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == picks[2]; }));

    ASSERT_TRUE (open());
    // The first click of the pair previews the row and the double-click accepts it, so OK isn't
    // needed.
    ASSERT_TRUE (clickRow (dialog.getList(), 3, 2));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    runMessageLoopFor (300);
    EXPECT_EQ (selectedOnInstrument(), picks[3]);
}

TEST_F (DatabaseDialogsAgainstInstrument, TheSaveOverlayWritesANewRecordWithTheEditedMetadata)
{
    const PointerLock pointer;
    auto& dialog = *content->getSaveDialog();
    content->showSaveDialog (*selection);
    // The keystrokes below go to whichever component has the focus, so the test waits for the name
    // editor to take it and not just for the dialog to show.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing() && dialog.getMetadata().nameEditor->hasKeyboardFocus (false); }));

    EXPECT_EQ (dialog.getBoxBounds().getWidth(), 360);
    EXPECT_EQ (dialog.getBoxBounds().getHeight(), 540);
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Save Performance");
    EXPECT_TRUE (dialog.getOverwriteButton().isVisible()); // a stored user sound
    EXPECT_EQ (dialog.getMetadata().nameEditor->getText(), "Pick D"); // the last one written
    EXPECT_LT (dialog.getCancelButton().getX(), dialog.getOverwriteButton().getX());
    // Compares a right edge with a left edge, so this proves the order and also that the two
    // buttons don't overlap.
    EXPECT_LT (dialog.getOverwriteButton().getRight(), dialog.getSaveAsNewButton().getX());

    // With "Overwrite" offered, Return decides nothing.
    ASSERT_TRUE (xdotool ("key Return"));
    // Time for a wrong reaction to Return to close the dialog; without the pause the next check
    // could pass too early.
    runMessageLoopFor (300);
    EXPECT_TRUE (dialog.isShowing());

    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    ASSERT_TRUE (typeText ("Stage Pad"));
    // The click moves the focus from the name to the author, so the next clear and the typing
    // change that field alone.
    ASSERT_TRUE (clickOn (*dialog.getMetadata().authorEditor));
    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    ASSERT_TRUE (xdotool ("type --delay 40 Ann"));
    snapshot (*content, "SaveDialog-user-sound");
    ASSERT_TRUE (clickOn (dialog.getSaveAsNewButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));

    // Rows are numbered in the order of storing, so the record saved next follows the last pick
    // directly. This holds as long as nothing else is stored between SetUp and here.
    const auto newRow = picks.back() + 1;
    SD::Record record;
    // The record is read through the other client and may appear after the dialog has closed,
    // hence the polling.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return reader->getSoundLibrary()->readRecord (newRow, record); }));
    EXPECT_EQ (record.info().name(), "Stage Pad");
    EXPECT_EQ (record.info().author(), "Ann");
    SD::Record stored;
    // The performance was loaded from this row. Its old name proves that saving as new left the
    // source record alone.
    ASSERT_TRUE (reader->getSoundLibrary()->readRecord (picks.back(), stored));
    EXPECT_EQ (stored.info().name(), "Pick D");
}

TEST_F (DatabaseDialogsAgainstInstrument, TheRenameOverlaySetsTheNameAsOneUndoStep)
{
    const PointerLock pointer;
    auto& dialog = *content->getRenameDialog();
    // Read before the dialog opens; it is the expected editor text, the result of the undo and the
    // name that Escape has to leave in place.
    const auto oldName = nameOnInstrument();
    content->showRenameDialog (*selection);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing() && dialog.getContent().getNameEditor().hasKeyboardFocus (false); }));
    EXPECT_EQ (dialog.getBoxBounds().getWidth(), 350);
    EXPECT_EQ (dialog.getBoxBounds().getHeight(), 150);
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Rename Performance");
    EXPECT_EQ (dialog.getContent().getNameEditor().getText(), oldName);

    // Any number of layouts keep "Cancel" left and "OK" right.
    for (int i = 0; i < 3; ++i)
    {
        // The widths are 1400, 1350 and 1300. The first equals the present size and causes no new
        // layout, so the order is checked once as opened and after two real layouts.
        content->setSize (1400 - i * 50, 900);
        EXPECT_LT (dialog.getContent().getCancelButton().getX(), dialog.getContent().getOkButton().getX()) << i;
    }
    snapshot (*content, "RenameDialog");

    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    ASSERT_TRUE (typeText ("New Name Here And Far Too Long"));
    // The editor takes 24 characters: "New Name Here And Far To" is exactly that long, so the
    // second "o" of "Too" and the rest are dropped.
    EXPECT_EQ (dialog.getContent().getNameEditor().getText(), "New Name Here And Far To");
    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return nameOnInstrument() == "New Name Here And Far To"; })) << nameOnInstrument();

    // The undo goes through the editor's own client, which made the change. One undo has to bring
    // the whole old name back, so the rename can't have been recorded in parts.
    auto* undo = clientPointer->getObject ("|Current Performance|Object|Name")->getUndoManager();
    ASSERT_NE (undo, nullptr);
    undo->undo();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return nameOnInstrument() == oldName; })) << nameOnInstrument();

    // Escape changes nothing.
    content->showRenameDialog (*selection);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing() && dialog.getContent().getNameEditor().hasKeyboardFocus (false); }));
    // The typed character makes sure there is a change to discard; Escape on an untouched name
    // would prove nothing.
    ASSERT_TRUE (xdotool ("type --delay 40 X"));
    ASSERT_TRUE (xdotool ("key Escape"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    runMessageLoopFor (300);
    EXPECT_EQ (nameOnInstrument(), oldName);
}

TEST_F (DatabaseDialogsAgainstInstrument, AWriteProtectedSoundOffersNoOverwriteAndReturnSavesItAsNew)
{
    const PointerLock pointer;
    auto performance = clientPointer->getObject ("|Current Performance|Object");
    ASSERT_NE (performance, nullptr);
    ASSERT_NE (performance->getObjectInfo(), nullptr);
    // Works on a copy: the flag reaches the object by sending the whole info back, not by changing
    // the local one. The pointer is checked for null just before.
    auto info = *performance->getObjectInfo();
    info.set_write_protected (true);
    ASSERT_TRUE (performance->sendObjectInfo (info));
    // The dialog is opened only once the selection itself reports that it can't be saved, so the
    // choice of buttons below reflects the protection.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! selection->canSave(); }));

    auto& dialog = *content->getSaveDialog();
    content->showSaveDialog (*selection);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isShowing() && dialog.getMetadata().nameEditor->hasKeyboardFocus (false); }));
    EXPECT_FALSE (dialog.getOverwriteButton().isVisible());
    EXPECT_TRUE (dialog.getSaveAsNewButton().isVisible());
    snapshot (*content, "SaveDialog-write-protected");

    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    ASSERT_TRUE (typeText ("Factory Copy"));
    // With "Overwrite" absent there is one way left to save, so Return takes it. In the user-sound
    // test above the same key does nothing.
    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));

    // A new record that is the user's own; the protected one stays as it was.
    const auto newRow = picks.back() + 1;
    SD::Record record;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return reader->getSoundLibrary()->readRecord (newRow, record); }));
    EXPECT_EQ (record.info().name(), "Factory Copy");
    // The copy must not inherit the protection, or the user couldn't overwrite the new sound
    // later.
    EXPECT_FALSE (record.info().write_protected());
    SD::Record stored;
    ASSERT_TRUE (reader->getSoundLibrary()->readRecord (picks.back(), stored));
    EXPECT_EQ (stored.info().name(), "Pick D");
}

TEST_F (DatabaseDialogsAgainstInstrument, TheRenameWindowSetsTheNameWithoutAnUndoStep)
{
    const PointerLock pointer;
    const WindowCloser closer { { "Rename Performance" } };
    const auto nameOnReader = reader->getObject ("|Current Performance|Object|Name"); // keeps its undo manager
    ASSERT_NE (nameOnReader, nullptr);
    auto* undo = nameOnReader->getUndoManager();
    ASSERT_NE (undo, nullptr);
    ASSERT_TRUE (reader->checkpoint (30000));
    // Lets changes still on their way settle, so that the description read next is a stable
    // baseline for the comparison at the end.
    runMessageLoopFor (300);
    const auto undoBefore = undo->getUndoDescription();
    const auto oldName = nameOnInstrument();

    // The component is handed over to rename(), so the test keeps no pointer to it and has to find
    // it again as the content of the window.
    Corvane::Common::RenameDatabaseObjectComponent::rename (std::make_unique<Corvane::Common::RenameDatabaseObjectComponent> (*context),
                                                            selection->getDisplayTypeName(), name);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windowTitled ("Rename Performance") != nullptr; }));
    auto* window = windowTitled ("Rename Performance");
    // The inner cast is to a reference and throws if the window isn't a DialogWindow; the outer
    // one gives null for other content, which the next line catches.
    auto* renameContent = dynamic_cast<Corvane::Common::RenameDatabaseObjectComponent*> (dynamic_cast<juce::DialogWindow&> (*window).getContentComponent());
    ASSERT_NE (renameContent, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return renameContent->getNameEditor().hasKeyboardFocus (false); }));
    EXPECT_EQ (renameContent->getNameEditor().getText(), oldName);
    EXPECT_LT (renameContent->getOkButton().getX(), renameContent->getCancelButton().getX()); // the window keeps "OK" left
    snapshot (*window, "RenameWindow");

    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    ASSERT_TRUE (typeText ("Window Name"));
    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windowTitled ("Rename Performance") == nullptr; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return nameOnInstrument() == "Window Name"; })) << nameOnInstrument();

    // An undo entry could arrive after the name itself. The checkpoint and the pause give it time,
    // so the unchanged description below means something.
    ASSERT_TRUE (reader->checkpoint (30000));
    runMessageLoopFor (300);
    EXPECT_NE (undo->getUndoDescription(), "Rename");
    // The first comparison rules out the overlay's kind of entry; this one rules out an entry of
    // another name as well.
    EXPECT_EQ (undo->getUndoDescription(), undoBefore);
}

// The base label's own menu: each item opens its window, and what the window decides reaches the
// instrument; a dismissed menu opens nothing.
TEST_F (DatabaseDialogsAgainstInstrument, TheSelectLabelsMenuOpensItsSaveAndRenameWindows)
{
    using Corvane::Common::RenameDatabaseObjectComponent;
    const PointerLock pointer;
    const WindowCloser closer { { "Save Performance", "Save As New Performance", "Rename Performance" } };
    // The label refers to the fixture's selection and lives on the stack. It is taken off the
    // content at the end, and if an assertion returns earlier, its own destructor detaches it.
    Corvane::Common::DatabaseSelectLabel label (nullptr, *selection, juce::Justification::centred);
    content->addAndMakeVisible (label);
    label.setBounds (40, 40, 220, 24);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return label.getText() == "Pick D"; })) << label.getText();

    // Opens the menu with a right click, checks that it holds exactly the three items in order and
    // clicks the wanted one. It returns a bool because ASSERT macros can't be used in a function
    // that returns a value; the callers assert the result.
    const auto choose = [&] (const juce::String& item)
    {
        const auto centre = label.getLocalBounds().getCentre();
        if (! xdotool ("mousemove --sync " + screenArguments (label, centre)) || ! xdotool ("click 3"))
            return false;
        if (! runMessageLoopUntil ([&] { return findOpenMenuItem (item) != nullptr; }))
            return false;
        juce::StringArray texts;
        for (auto& open : readOpenMenu())
            texts.add (open.text);
        EXPECT_EQ (texts, juce::StringArray ({ "Save Performance...", "Save As New Performance...", "Rename..." }));
        return clickOn (*findOpenMenuItem (item));
    };
    // Gives null while the window is missing or isn't a dialog, and a dynamic_cast of null is null
    // again, so the waits below can simply poll this.
    const auto windowContent = [] (const juce::String& title)
    {
        auto* window = dynamic_cast<juce::DialogWindow*> (windowTitled (title));
        return window != nullptr ? window->getContentComponent() : nullptr;
    };
    const auto recordName = [&] (std::int64_t row)
    {
        SD::Record record;
        return reader->getSoundLibrary()->readRecord (row, record) ? record.info().name() : std::string ("<none>");
    };

    // Dismissed: no window, and the next right click opens the menu again.
    {
        // Opens the menu by hand, because choose() would go on to click an item.
        const auto centre = label.getLocalBounds().getCentre();
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (label, centre)));
        ASSERT_TRUE (xdotool ("click 3"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return label.isMenuOpen() && ! readOpenMenu().empty(); }));
        ASSERT_TRUE (xdotool ("key Escape"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! label.isMenuOpen(); }));
        // A window opened by mistake might appear a little later than the menu closes, so the
        // check for none waits first.
        runMessageLoopFor (300);
        for (const auto* title : { "Save Performance", "Save As New Performance", "Rename Performance" })
            EXPECT_EQ (windowTitled (title), nullptr) << title;
    }

    // "Rename...": the rename window over the performance's name.
    ASSERT_TRUE (choose ("Rename..."));
    // Waits for content of the expected type, not just for a window with the title, so the
    // reference cast on the next line can't throw.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dynamic_cast<RenameDatabaseObjectComponent*> (windowContent ("Rename Performance")) != nullptr; }));
    auto& rename = dynamic_cast<RenameDatabaseObjectComponent&> (*windowContent ("Rename Performance"));
    // Without a window manager a new window takes the keyboard only by a click.
    ASSERT_TRUE (clickOn (rename.getNameEditor()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rename.getNameEditor().hasKeyboardFocus (false); }));
    EXPECT_EQ (rename.getNameEditor().getText(), "Pick D");
    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    ASSERT_TRUE (typeText ("Label Name"));
    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windowTitled ("Rename Performance") == nullptr; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return nameOnInstrument() == "Label Name"; })) << nameOnInstrument();
    // The label isn't told about the rename directly; it has to follow the name of the performance
    // it shows.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return label.getText() == "Label Name"; })) << label.getText();

    // "Save Performance...": the save window writes over the selected row.
    ASSERT_TRUE (choose ("Save Performance..."));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dynamic_cast<SaveToDatabaseComponent*> (windowContent ("Save Performance")) != nullptr; }));
    auto& save = dynamic_cast<SaveToDatabaseComponent&> (*windowContent ("Save Performance"));
    ASSERT_TRUE (clickOn (*save.getMetadata().nameEditor));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return save.getMetadata().nameEditor->hasKeyboardFocus (false); }));
    // The editor starts from the current name, which the rename has changed, while the stored row
    // still says "Pick D". Saving without typing is therefore enough to show the overwrite below.
    EXPECT_EQ (save.getMetadata().nameEditor->getText(), "Label Name");
    EXPECT_TRUE (save.getMetadata().category1Box->isVisible()) << "the label shows categories";
    snapshot (*windowTitled ("Save Performance"), "SelectLabel-SaveWindow");
    ASSERT_TRUE (clickOn (save.getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windowTitled ("Save Performance") == nullptr; }));
    // The row number stays the same and only its record changes, which tells overwriting from
    // saving a new record.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return recordName (picks.back()) == "Label Name"; })) << recordName (picks.back());

    // "Save As New Performance...": a new row with the typed name; the selected row keeps its own.
    ASSERT_TRUE (choose ("Save As New Performance..."));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dynamic_cast<SaveToDatabaseComponent*> (windowContent ("Save As New Performance")) != nullptr; }));
    auto& saveAsNew = dynamic_cast<SaveToDatabaseComponent&> (*windowContent ("Save As New Performance"));
    // As with the rename window, the editor needs a click to get the keyboard before anything is
    // typed.
    ASSERT_TRUE (clickOn (*saveAsNew.getMetadata().nameEditor));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return saveAsNew.getMetadata().nameEditor->hasKeyboardFocus (false); }));
    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    ASSERT_TRUE (typeText ("Label Copy"));
    ASSERT_TRUE (clickOn (saveAsNew.getSaveButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windowTitled ("Save As New Performance") == nullptr; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return recordName (picks.back() + 1) == "Label Copy"; })) << recordName (picks.back() + 1);
    // Read after the new row exists, so the save as new can no longer be on its way to the
    // selected row.
    EXPECT_EQ (recordName (picks.back()), "Label Name");
    content->removeChildComponent (&label);
}

TEST_F (DatabaseDialogsAgainstInstrument, AnEffectListsItsTypeAndItsSelectionIsOneUndoStep)
{
    using Corvane::Common::EffectParameterModelBase;
    using Corvane::Common::ParameterModelSection;
    const PointerLock pointer;
    const std::string slotPath = "|Current Performance|Object|Tracks|0|Object|Program|Effect Rack|Insert Effects|1";

    // The program's modulation effect slot, as its panel's section binds it.
    struct BoundRack
    {
        // Builds the section tree first, then gives it the context and binds it from the root
        // object "|". The effect's path is relative to that root, so substr (1) drops the leading
        // bar: "|Current Performance|..." becomes "Current Performance|...".
        BoundRack (Corvane::Common::ApplicationContext& context, const std::string& path)
        {
            rack.addSubsection (&effect, juce::String (path.substr (1)));
            rack.setContext (&context);
            rack.rebindObjects (context.getClient()->getObject ("|"));
        }

        // Unbinds the objects while the context is still set, then clears the context. As a
        // destructor it also runs when an assertion ends the test early.
        ~BoundRack()
        {
            rack.rebindObjects (nullptr);
            rack.setContext (nullptr);
        }

        // rack has to be declared before effect, whose initializer takes its address; destruction
        // then runs the other way round, with the child first.
        ParameterModelSection rack { nullptr, "Rack" };
        EffectParameterModelBase effect { &rack, "Mod FX", EffectParameterModelBase::modulationEffect };
    } bound (*context, slotPath);
    auto& effect = bound.effect;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return effect.getSelectedObject() != nullptr; }));

    // Two stored effects to choose from; the slot holds the second.
    auto slot = clientPointer->getObject (slotPath);
    auto slotName = clientPointer->getObject (slotPath + "|Name");
    ASSERT_NE (slot, nullptr);
    ASSERT_NE (slotName, nullptr);
    for (const char* stored : { "Fx Pick A", "Fx Pick B" })
    {
        // Same order as in SetUp: name, checkpoint, store. After the loop the slot carries "Fx
        // Pick B", the state Cancel and undo have to return to.
        slotName->setValue (Corvane::Value::makeText (stored), Corvane::ChangeType::userAction);
        ASSERT_TRUE (clientPointer->checkpoint (30000));
        ASSERT_GT (slot->writeToDatabase (0, nullptr), 0) << stored;
    }
    const auto slotNameOnInstrument = [&]
    {
        auto object = reader->getObject (slotPath + "|Name");
        return object != nullptr ? juce::String (object->getValue().toString()) : juce::String ("<none>");
    };
    const auto slotOnReader = reader->getObject (slotPath); // keeps its undo manager
    ASSERT_NE (slotOnReader, nullptr);
    auto* undo = slotOnReader->getUndoManager();
    ASSERT_NE (undo, nullptr);
    // Storing and naming the two effects may have left entries. With an empty history, canUndo()
    // alone tells later whether the dialog added something.
    undo->clearUndoHistory();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! undo->canUndo(); }));

    auto& dialog = *content->getLoadDialog();
    Corvane::Common::DatabaseSearchAndSort state;
    state.dataTypes.add (SD::DATA_TYPE_EFFECT);
    // The search is set in advance, so open() can wait for exactly the two stored effects without
    // typing.
    state.searchText = "Fx Pick";
    const auto open = [&]
    {
        content->showLoadDialog (effect, state);
        return runMessageLoopUntil ([&] { return dialog.isShowing() && dialog.getList().getModel().getNumRows() == 2; });
    };
    // Looks rows up by their name instead of assuming an order for the two effects; -1 means that
    // the name isn't listed.
    const auto rowNamed = [&] (const juce::String& wanted)
    {
        for (int row = 0; row < dialog.getList().getModel().getNumRows(); ++row)
            if (dialog.getList().getModel().getCellValue (row, DatabaseListModel::nameColumn).toString() == wanted)
                return row;
        return -1;
    };

    ASSERT_TRUE (open());
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Select Effect");
    auto& header = dialog.getList().getListBox().getHeader();
    // An effect is told apart by its type and has no category filter, so the columns and the
    // filter panels are the reverse of a performance's, while collections stay.
    EXPECT_TRUE (header.isColumnVisible (DatabaseListModel::typeColumn));
    EXPECT_FALSE (header.isColumnVisible (DatabaseListModel::categoryColumn));
    EXPECT_FALSE (dialog.getFilters().getCategories().isVisible());
    EXPECT_TRUE (dialog.getFilters().getCollections().isVisible());

    // Previews, then Cancel: the slot holds its effect again and the history no "Select " entry.
    ASSERT_TRUE (clickRow (dialog.getList(), rowNamed ("Fx Pick A")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slotNameOnInstrument() == "Fx Pick A"; })) << slotNameOnInstrument();
    EXPECT_EQ (dialog.getInspector().getTitleLabel().getText(), "Fx Pick A");
    snapshot (*content, "LoadDialog-effect");
    // Goes from A to B and back to A, so several previews are pending for Cancel to undo, and the
    // slot ends on A. Had it ended on B, the restore to B couldn't be seen.
    ASSERT_TRUE (clickRow (dialog.getList(), rowNamed ("Fx Pick B")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.getInspector().getTitleLabel().getText() == "Fx Pick B"; }));
    ASSERT_TRUE (clickRow (dialog.getList(), rowNamed ("Fx Pick A")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slotNameOnInstrument() == "Fx Pick A"; }));
    ASSERT_TRUE (clickOn (dialog.getCancelButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slotNameOnInstrument() == "Fx Pick B"; })) << slotNameOnInstrument();
    // Undo entries may arrive after the name has changed back, so the empty history is checked
    // only after a checkpoint and a pause.
    ASSERT_TRUE (reader->checkpoint (30000));
    runMessageLoopFor (300);
    EXPECT_FALSE (undo->canUndo()) << undo->getUndoDescription();

    // A row and OK: one "Select Effect" entry, whose undo brings the earlier effect back.
    ASSERT_TRUE (open());
    ASSERT_TRUE (clickRow (dialog.getList(), rowNamed ("Fx Pick A")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slotNameOnInstrument() == "Fx Pick A"; }));
    ASSERT_TRUE (clickOn (dialog.getOkButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! dialog.isShowing(); }));
    // The entry is awaited because it can follow the closing of the dialog. The preview had
    // already loaded this effect, so the name itself gives no sign of when OK has been dealt with.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return undo->getUndoDescription() == "Select Effect"; })) << undo->getUndoDescription();
    EXPECT_EQ (slotNameOnInstrument(), "Fx Pick A");
    ASSERT_TRUE (undo->undo());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return slotNameOnInstrument() == "Fx Pick B"; })) << slotNameOnInstrument();
    // One undo empties the history again, which proves that the preview and OK together left a
    // single entry.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! undo->canUndo(); })) << undo->getUndoDescription();
}

TEST (DatabasePopupOwner, DisablingSaveButtonsSkipsDestroyedOnes)
{
    DatabasePopupOwner owner;
    juce::TextButton kept ("kept");
    auto gone = std::make_unique<juce::TextButton> ("gone");
    owner.registerSaveButton (kept);
    owner.registerSaveButton (*gone);
    // Registering the same button again must not add a second entry: kept, gone and kept make two,
    // as the next line checks.
    owner.registerSaveButton (kept);
    EXPECT_EQ (owner.getNumSaveButtons(), 2);
    // The owner isn't told that the button is gone, so it has to notice that by itself before it
    // touches its list.
    gone.reset();
    owner.setSaveButtonsDisabled (true);
    EXPECT_FALSE (kept.isEnabled());
    EXPECT_TRUE (owner.isSaveDisabled());
    // The destroyed button no longer counts, which leaves kept alone.
    EXPECT_EQ (owner.getNumSaveButtons(), 1);
    owner.setSaveButtonsDisabled (false);
    EXPECT_TRUE (kept.isEnabled());
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
namespace
{
// A context without a connected instrument, enough for tests that look at layout, text and key
// handling.
class PlainContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "test"; }
};

/** The process's product while it lives, reporting the free user storage the test sets. */
class StorageReportingProduct : public Corvane::FrameworkProduct
{
public:
    std::string getProductName() override { return "test"; }
    std::string getProductNameCode() override { return "test"; }
    std::string getProductVersion() override { return "1.0"; }
    std::string getSystemArchitecture() override { return {}; }
    // Lets the test's own context connect whatever it sends.
    bool acceptClient (const std::string&, const std::string&, std::string&) override { return true; }
    bool isEngineRunning() override { return false; }
    // Ignores the argument, so the same figure is given whichever storage is asked about.
    std::uint64_t getAvailableUserStorageSpace (std::int32_t) override { return freeBytes.load(); }
    void getCalibrationData (std::string&) override {}
    void setCalibrationData (const std::string&) override {}

    // Atomic, because the test sets it while a request may be reading it on another thread. It
    // starts at 0, meaning no free space, until a case sets it.
    std::atomic<std::uint64_t> freeBytes { 0 };
};

/** The in-process instrument's "Patch" as a sound that can be saved, never stored yet. */
class SavablePatch : public Corvane::Common::DatabaseSelectableObject
{
public:
    bool supportsSaving() override { return true; }
    juce::String getDisplayTypeName() override { return "Patch"; }
};
} // namespace

TEST (SaveToDatabaseComponent, ANewRecordNeedsTwoHundredKibibytesOfFreeUserStorage)
{
    // The order of these locals matters in both directions: the context connects to an instrument
    // that is already running, and on leaving the test it goes before the product and the
    // instrument.
    InstrumentFixture instrument;
    ASSERT_TRUE (instrument.isReady());
    StorageReportingProduct product; // made after the instrument, so that the server asks it
    ConnectedContext context (instrument);
    SavablePatch target;
    target.setObject (context.getClient()->getObject ("|Patch"), false);
    ASSERT_NE (target.getSelectedObject(), nullptr);
    ASSERT_FALSE (target.canSave()); // never stored: every save is a new record

    struct Case
    {
        std::uint64_t freeBytes;
        const char* window; // what shows instead of nothing
    };
    // The two sides of the limit: one byte too few gives the error window, and exactly the minimum
    // is already enough.
    const Case cases[] = {
        { SaveToDatabaseComponent::minimumFreeBytes - 1, "Save Error" },
        { SaveToDatabaseComponent::minimumFreeBytes, "Save As New Patch" },
    };

    for (const auto& c : cases)
    {
        // Set before show(), which decides from the free space whether to open the save window or
        // the error.
        product.freeBytes = c.freeBytes;
        // A fresh component for each case, since an opened one passes to its window and can't be
        // shown again from here.
        auto component = std::make_unique<SaveToDatabaseComponent> (context, false);
        const bool opened = component->show (target, true);
        EXPECT_EQ (opened, juce::String (c.window) != "Save Error") << c.freeBytes;
        // When show() refuses, no window has taken the component, so the unique_ptr keeps it and
        // deletes it at the end of the round.
        if (opened)
            component.release(); // its window owns it

        EXPECT_TRUE (runMessageLoopUntil ([&] { return windowTitled (c.window) != nullptr; })) << c.freeBytes;
        // The error and the save window are dismissed the same way, before the next case looks for
        // its own window and before the context goes.
        if (auto* window = windowTitled (c.window))
        {
            window->exitModalState (0);
            handlePostedMessages();
        }
    }
}

TEST (RenameDatabaseObjectComponent, KeepsTwentyFourInstrumentCharactersAndAnswersReturnAndEscape)
{
    PlainContext context;
    Corvane::Common::RenameDatabaseObjectComponent content (context);
    EXPECT_EQ (content.getWidth(), 350);
    EXPECT_EQ (content.getHeight(), 150);
    EXPECT_EQ (content.getNameEditor().getBounds(), juce::Rectangle<int> (10, 25, 330, 22));
    // The two buttons are centred: 80 + 85 + 20 + 85 + 80 = 350, the full width, and 120 + 20
    // leaves 10 pixels below them.
    EXPECT_EQ (content.getOkButton().getBounds(), juce::Rectangle<int> (80, 120, 85, 20));
    EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (185, 120, 85, 20));

    struct Case
    {
        juce::String given, shown;
    };
    // The 26 letters are cut after X, the 24th. The accented letter is dropped rather than
    // replaced, so seven characters remain of the eight given, and an empty name stays empty.
    const Case cases[] = {
        { "Warm Pad", "Warm Pad" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWX" },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9 Pad"), "Caf Pad" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        // The filter has to act on names set by code as well as on typed ones, and the editor and
        // getName() have to agree on the result.
        content.setName (c.given);
        EXPECT_EQ (content.getNameEditor().getText(), c.shown) << c.given;
        EXPECT_EQ (content.getName(), c.shown) << c.given;
    }

    int ok = 0, cancel = 0;
    // The counters stand in for the buttons' actions, so the test sees which button a key presses
    // without a window to close.
    content.getOkButton().onClick = [&] { ++ok; };
    content.getCancelButton().onClick = [&] { ++cancel; };
    EXPECT_TRUE (content.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &content.getNameEditor()));
    EXPECT_TRUE (content.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &content.getNameEditor()));
    // Return with Shift and an ordinary letter are reported as not handled, so they stay available
    // to other components; neither may press a button.
    EXPECT_FALSE (content.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0), &content));
    EXPECT_FALSE (content.keyPressed (juce::KeyPress ('a'), &content));
    // The keys press the buttons through posted messages, so the counters are read only after
    // those have been handled.
    handlePostedMessages();
    EXPECT_EQ (ok, 1);
    EXPECT_EQ (cancel, 1);
}

TEST (DatabaseLoadDialog, TheInspectorShowsTheBankFileOfAUserMultisampleOnly)
{
    PlainContext context;
    Corvane::Common::DatabaseLoadDialog dialog (context, juce::Font (15.0f, juce::Font::plain), juce::Justification::centred, "Info", "Wseq");
    auto& metadata = *dialog.getInspector().metadata;
    // Gives the form a real height to lay out, which the comparison of the notes and the bank rows
    // below needs.
    metadata.setSize (188, 500);

    struct TypedTarget : public Corvane::Common::DatabaseSelectableObject
    {
        // Reports whatever type the current case sets, so one target without a bound object can
        // stand for each kind of sound.
        int getDatabaseDataType() override { return type; }
        int type = 0;
    } target;

    // Passes the length explicitly, because a UUID may contain zero bytes, at which a plain C
    // string would end.
    const auto bytesOf = [] (const Corvane::Uuid& uuid) { return std::string ((const char*) uuid.getBytes().data(), Corvane::Uuid::size); };
    const std::string user = CorvaneTest::ThousandSounds::uuidBytesOf (7);
    const std::string factory = bytesOf (Corvane::ReservedUuid (Corvane::ReservedUuid::maker, Corvane::ReservedUuid::multiSample, 3, 1).toUuid());
    // Checks the premise of the factory case: if this UUID weren't a reserved one, the case would
    // test nothing different from the user's.
    ASSERT_TRUE (Corvane::isReservedUuid (Corvane::ReservedUuid (Corvane::ReservedUuid::maker, Corvane::ReservedUuid::multiSample, 3, 1).toUuid()));

    struct Case
    {
        const char* what;
        int type;
        std::string uuid;
        bool shows;
    };
    // The rows differ in type and UUID only. The bank file shows when the type is a multisample
    // and the UUID is present and not reserved; the other four each miss one of these conditions.
    const Case cases[] = {
        { "a user multisample", SD::DATA_TYPE_MULTISAMPLE, user, true },
        { "a factory multisample", SD::DATA_TYPE_MULTISAMPLE, factory, false },
        { "a multisample without a UUID", SD::DATA_TYPE_MULTISAMPLE, {}, false },
        { "a user multisample set", SD::DATA_TYPE_MULTISAMPLE_SET, user, false },
        { "a user performance", SD::DATA_TYPE_PERFORMANCE, user, false },
    };

    for (const auto& c : cases)
    {
        ZubiProtocolMessage::ObjectInfo info;
        info.set_name ("Strings");
        info.set_uuid (c.uuid);
        // Every case has a bank path, so hidden rows can't be explained by an empty one.
        info.set_original_file_path ("/Imports/Strings/Strings Bank.bnk");
        juce::PropertySet properties;
        Corvane::Common::DatabaseSelectableObject::fillMetadataProperties (properties, "Strings", info);
        // Set before loadProperties(), which receives the target along with the properties and
        // needs its type to decide on the bank rows.
        target.type = c.type;
        metadata.loadProperties (target, properties);

        EXPECT_EQ (metadata.bankFileLabel->isVisible(), c.shows) << c.what;
        EXPECT_EQ (metadata.bankPathEditor->isVisible(), c.shows) << c.what;
        if (c.shows)
        {
            EXPECT_EQ (metadata.bankFileLabel->getText(), "Bank File");
            EXPECT_EQ (metadata.bankPathEditor->getText(), "/Imports/Strings/Strings Bank.bnk");
            EXPECT_LE (metadata.notesEditor->getBottom(), metadata.bankFileLabel->getY()) << "the notes end above the bank rows";
        }
    }
}

TEST (SaveToDatabaseComponent, LaysOutItsFormAndShowsNothingForAnUnsavableTarget)
{
    PlainContext context;
    auto content = std::make_unique<Corvane::Common::SaveToDatabaseComponent> (context, false);
    // No object is set on this target, so there is nothing to save. show() has to answer false,
    // and the component stays with its unique_ptr for the layout checks.
    Corvane::Common::DatabaseSelectableObject unbound;
    EXPECT_FALSE (content->show (unbound, false));
    EXPECT_EQ (content->getWidth(), 350);
    EXPECT_EQ (content->getHeight(), 500);
    // The form ends at 10 + 450 = 460, the buttons start 10 pixels below at 470 and end at 490,
    // which leaves 10 of the 500.
    EXPECT_EQ (content->getMetadata().getBounds(), juce::Rectangle<int> (10, 10, 330, 450));
    EXPECT_EQ (content->getSaveButton().getBounds(), juce::Rectangle<int> (80, 470, 85, 20));
    EXPECT_EQ (content->getCancelButton().getBounds(), juce::Rectangle<int> (185, 470, 85, 20));
    EXPECT_FALSE (content->getMetadata().category1Box->isVisible());
    // A click on the button therefore leaves the keyboard focus where it was, in the field being
    // edited.
    EXPECT_FALSE (content->getSaveButton().getWantsKeyboardFocus());
}
} // namespace CorvaneEditorTest
