// Set-list windows against the test instrument over 127.0.0.1: the window manager, the editor's
// drag and drop with the real mouse, its commands and undo names, renaming, writes read back by
// a second client, and the instrument's active set list.
#include "SetListInstrument.h"

#include "DesktopInput.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "API/Client/RemoteObject.h"
#include "Parameter/Value.h"

#include <optional>

namespace CorvaneEditorTest
{
using Corvane::Common::SetListComponent;
using Corvane::Common::SetListWindow;
using Corvane::Common::SetListWindowManager;

namespace
{
/** Counts the library's change notifications of one row, as a second client hears them. */
struct RowChangeCounter : Corvane::SoundLibraryBase::Listener
{
    explicit RowChangeCounter (std::int64_t row) : rowId (row) {}
    void soundsChanged (Corvane::SoundLibraryBase&, const Corvane::SoundLibraryBase::RowIdSet& rows) override
    {
        if (rows.contains (rowId))
            ++count;
    }
    std::int64_t rowId;
    std::atomic<int> count { 0 };
};

struct ActiveListener : SetListWindowManager::Listener
{
    void activeSetListChanged (std::int64_t rowId) override { told.push_back (rowId); }
    std::vector<std::int64_t> told;
};

/** Runs an editor's command when it is enabled, as the command manager would. */
bool run (SetListComponent& editor, juce::CommandID id)
{
    juce::ApplicationCommandInfo info (id);
    editor.getCommandInfo (id, info);
    if ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0)
        return false;
    return editor.perform (juce::ApplicationCommandTarget::InvocationInfo (id));
}

juce::Point<int> centreOf (juce::Component& c) { return c.getLocalBounds().getCentre(); }

/** Drags with the real mouse from one component's centre to another's, holding Alt when asked. */
bool dragWithMouse (juce::Component& from, juce::Component& to, bool alt = false, const std::function<void()>& whileHovering = {})
{
    const auto target = to.localPointToGlobal (centreOf (to));
    const auto start = from.localPointToGlobal (centreOf (from));
    if (! xdotool ("mousemove --sync " + screenArguments (from, centreOf (from))))
        return false;
    std::optional<HeldKey> heldAlt;
    if (alt && ! heldAlt.emplace ("alt").isDown())
        return false;
    if (! xdotool ("mousedown 1"))
        return false;
    for (int step = 1; step <= 8; ++step)
    {
        const auto p = start + (target - start) * step / 8;
        if (! xdotool ("mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y + (step == 8 ? 0 : 0))))
            return false;
        runMessageLoopFor (20);
    }
    if (whileHovering)
        whileHovering();
    const auto released = xdotool ("mouseup 1");
    heldAlt.reset();
    handlePostedMessages();
    return released;
}
} // namespace

using SetListEditorAgainstInstrument = SetListInstrumentTest;

TEST_F (SetListEditorAgainstInstrument, WindowsOpenOnceWithTheirTitlesStateKeysAndOffsets)
{
    auto* first = manager->showWindowForSetList (setListRow (0));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), "Set List: Gig One");
    EXPECT_EQ (first->getStateKey(), "SetListWindow0");
    EXPECT_EQ (first->getWidth(), 600);
    EXPECT_EQ (first->getHeight(), 600);
    EXPECT_EQ (first->getConstrainer()->getMinimumWidth(), 500);
    EXPECT_EQ (first->getConstrainer()->getMinimumHeight(), 500);
    const auto centred = first->getPosition();

    auto& editor = first->getEditor();
    for (const auto& [index, title] : std::vector<std::pair<int, const char*>> { { 0, "A1:" }, { 15, "A16:" }, { 16, "B1:" }, { 63, "D16:" } })
        EXPECT_EQ (editor.getCell (index).getTitleLabel().getText(), title) << index;
    EXPECT_EQ (editor.getSlotContents (0).name, "Perf 00");
    EXPECT_EQ (editor.getSlotContents (63).name, "Perf 63");
    // A slot whose performance is gone shows the default name and keeps the UUID.
    EXPECT_EQ (editor.getSlotContents (goneSlot).name, " Init Performance");
    EXPECT_EQ (editor.getSlotContents (goneSlot).uuid, performanceUuid (999));
    EXPECT_EQ (editor.getSetListUuid(), setListUuid (0));
    EXPECT_EQ (editor.getNameEditor().getText(), "Gig One");

    // Opening it again brings the same window forward.
    EXPECT_EQ (manager->showWindowForSetList (setListRow (0)), first);
    EXPECT_EQ (manager->getNumWindows(), 1);

    auto* second = manager->showWindowForSetList (setListRow (1));
    EXPECT_EQ (second->getStateKey(), "SetListWindow1");
    EXPECT_EQ (second->getPosition(), centred + juce::Point<int> (25, 25));
    auto* third = manager->openWindow (setListRow (0));
    EXPECT_EQ (third->getStateKey(), "SetListWindow2");
    EXPECT_EQ (third->getPosition(), centred + juce::Point<int> (50, 50));
    EXPECT_EQ (manager->getNumWindows(), 3);
    EXPECT_EQ (manager->getWindowName (1), "Set List: Gig Two");
    EXPECT_EQ (manager->getWindowName (7), "");
    EXPECT_EQ (manager->findWindowForSetList (setListRow (1)), second);
    EXPECT_EQ (manager->findWindowForSetList (12345), nullptr);
    snapshot (editor, "SetList-loaded");

    // Closing happens after the current event, once however often it is asked for.
    manager->closeWindow (third);
    manager->closeWindow (third);
    EXPECT_EQ (manager->getNumWindows(), 3);
    handlePostedMessages();
    EXPECT_EQ (manager->getNumWindows(), 2);

    // A window opened again takes its state from the settings.
    second->setBounds (second->getX() + 10, second->getY() + 20, 640, 610);
    const auto savedBounds = second->getBounds();
    manager->closeWindow (second);
    handlePostedMessages();
    auto* reopened = manager->openWindow (setListRow (1));
    EXPECT_EQ (reopened->getStateKey(), "SetListWindow1");
    EXPECT_EQ (reopened->getBounds(), savedBounds);

    manager->closeAllWindows();
    EXPECT_EQ (manager->getNumWindows(), 0);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (SetListEditorAgainstInstrument, ContentsOfOtherThanSixtyFourItemsAreRefused)
{
    for (const int list : { 2, 3 })
    {
        alerts.clear();
        auto* window = manager->openWindow (setListRow (list));
        EXPECT_EQ (window->getName(), "Set List") << list;
        EXPECT_EQ (alerts, juce::StringArray { "Read Error / Unrecognized Set List data" }) << list;
    }
    alerts.clear();
    auto* missing = manager->openWindow (99999);
    EXPECT_EQ (missing->getName(), "Set List");
    EXPECT_EQ (alerts, juce::StringArray { "Read Error / Unable to read Set List" });
}

TEST_F (SetListEditorAgainstInstrument, MouseDragsMoveCopyAndInsertSlotsAndTheInstrumentStoresTheResult)
{
    const PointerLock pointer;
    auto* window = manager->showWindowForSetList (setListRow (0));
    window->setAlwaysOnTop (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isShowing(); }));
    auto& editor = window->getEditor();
    auto& undo = *context->getLibrarianUndoManager();
    const auto before = slotUuids (editor);

    RowChangeCounter writes (setListRow (0));
    reader->getSoundLibrary()->addListener (&writes);

    // A1 onto the space before A5: A1..A4 = old A2..A5, A5 = old A1, the rest stays.
    ASSERT_TRUE (dragWithMouse (editor.getCell (0), editor.getSpaceBeforeCell (4), false,
                                [&] { snapshot (editor, "SetList-drag-hover"); }));
    auto expected = before;
    std::rotate (expected.begin(), expected.begin() + 1, expected.begin() + 5);
    EXPECT_EQ (slotUuids (editor), expected);
    EXPECT_EQ (undo.getUndoDescription(), "Move and Insert Before Slot");
    EXPECT_TRUE (editor.isSlotSelected (4));
    EXPECT_EQ (editor.getNumSelected(), 1);
    EXPECT_TRUE (storedContentMatches (editor));

    // A move onto itself records nothing but clears the selection.
    const auto transactions = undo.getNumberOfUnitsTakenUpByStoredCommands();
    ASSERT_TRUE (dragWithMouse (editor.getCell (4), editor.getCell (4).getNameLabel()));
    ASSERT_TRUE (dragWithMouse (editor.getCell (7), editor.getSpaceBeforeCell (7)));
    EXPECT_EQ (undo.getNumberOfUnitsTakenUpByStoredCommands(), transactions);
    EXPECT_EQ (slotUuids (editor), expected);

    // Alt held: a copy onto B1.
    ASSERT_TRUE (dragWithMouse (editor.getCell (1), editor.getCell (16), true));
    EXPECT_EQ (editor.getSlotContents (16).uuid, expected[1]);
    EXPECT_EQ (editor.getSlotContents (1).uuid, expected[1]);
    EXPECT_EQ (undo.getUndoDescription(), "Copy Slot");

    // Into another editor: a copy that leaves the source alone.
    auto* other = manager->showWindowForSetList (setListRow (1));
    other->setAlwaysOnTop (true);
    other->setTopLeftPosition (window->getRight() + 10 > 1300 ? 1300 : window->getRight() + 10, window->getY());
    const auto otherPosition = other->getScreenPosition();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return other->isShowing() && other->getScreenPosition() == otherPosition; }));
    // The display takes the move in its own time; the drop is looked up at the pointer.
    runMessageLoopFor (300);
    auto& otherEditor = other->getEditor();
    const auto sourceBefore = slotUuids (editor);
    ASSERT_TRUE (dragWithMouse (editor.getCell (2), otherEditor.getCell (3)));
    EXPECT_EQ (otherEditor.getSlotContents (3).uuid, sourceBefore[2]);
    EXPECT_EQ (slotUuids (editor), sourceBefore);
    EXPECT_TRUE (storedContentMatches (otherEditor));
    EXPECT_TRUE (storedContentMatches (editor));

    // Two edits within 100 ms make one write.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! editor.isWritePending() && ! otherEditor.isWritePending(); }));
    ASSERT_TRUE (clientPointer->checkpoint (30000) && reader->checkpoint (30000));
    handlePostedMessages();
    const auto writesBefore = writes.count.load();
    editor.setAllSelected (false);
    editor.setSlotSelected (20, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::del));
    editor.setSlotSelected (21, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::del));
    EXPECT_TRUE (storedContentMatches (editor));
    ASSERT_TRUE (clientPointer->checkpoint (30000) && reader->checkpoint (30000));
    runMessageLoopFor (300);
    EXPECT_EQ (writes.count.load(), writesBefore + 1);
    reader->getSoundLibrary()->removeListener (&writes);

    // Closing the window right after an edit still writes it.
    editor.setSlotSelected (30, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::del));
    const auto afterDelete = slotUuids (editor);
    ASSERT_TRUE (run (editor, SetListComponent::closeWindowCommand));
    handlePostedMessages();
    EXPECT_EQ (manager->findWindowForSetList (setListRow (0)), nullptr);
    std::array<Corvane::Uuid, 64> stored;
    std::string name;
    ASSERT_TRUE (readBack (setListRow (0), stored, name));
    EXPECT_EQ (std::vector<Corvane::Uuid> (stored.begin(), stored.end()), afterDelete);

    // Undo reopens the window, loads the set list and undoes the delete there.
    ASSERT_TRUE (undo.undo());
    auto* reopened = manager->findWindowForSetList (setListRow (0));
    ASSERT_NE (reopened, nullptr);
    EXPECT_NE (reopened->getEditor().getSlotContents (30).uuid, afterDelete[30]);
    EXPECT_TRUE (storedContentMatches (reopened->getEditor()));
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (SetListEditorAgainstInstrument, CommandsCutShiftPasteAndUndoUnderTheirNames)
{
    auto& editor = manager->showWindowForSetList (setListRow (0))->getEditor();
    auto& undo = *context->getLibrarianUndoManager();
    const auto before = slotUuids (editor);

    const auto infoOf = [&] (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        editor.getCommandInfo (id, info);
        return info;
    };
    const auto ctrl = juce::ModifierKeys::commandModifier;
    EXPECT_EQ (infoOf (SetListComponent::cutAndShiftCommand).shortName, "Cut and Shift Slots");
    EXPECT_EQ (infoOf (SetListComponent::cutAndShiftCommand).defaultKeypresses[0], juce::KeyPress ('x', ctrl | juce::ModifierKeys::altModifier, 0));
    EXPECT_EQ (infoOf (SetListComponent::closeWindowCommand).shortName, "Close Current Set List Window");
    EXPECT_EQ (infoOf (SetListComponent::closeWindowCommand).defaultKeypresses[0], juce::KeyPress ('w', ctrl, 0));
    EXPECT_EQ (infoOf (SetListComponent::selectOnSynthCommand).shortName, "Select On Synth");
    juce::Array<juce::CommandID> ids;
    editor.getAllCommands (ids);
    EXPECT_EQ (ids, (juce::Array<juce::CommandID> { 6, 7, 21, 14, 15, 18, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007 }));

    // Nothing selected, or nothing on the clipboard: the editing commands are off.
    EXPECT_FALSE (run (editor, juce::StandardApplicationCommandIDs::copy));
    editor.setSlotSelected (5, true);
    EXPECT_FALSE (run (editor, juce::StandardApplicationCommandIDs::paste));

    // Cut and Shift of A2 and A4: the rest closes up, D15 and D16 get the default, both on the clipboard.
    editor.setAllSelected (false);
    editor.setSlotSelected (1, true);
    editor.setSlotSelected (3, true);
    ASSERT_TRUE (run (editor, SetListComponent::cutAndShiftCommand));
    EXPECT_EQ (undo.getUndoDescription(), "Cut and Shift Slots");
    auto expected = before;
    expected.erase (expected.begin() + 3);
    expected.erase (expected.begin() + 1);
    expected.push_back (context->getDefaultPerformanceUuid());
    expected.push_back (context->getDefaultPerformanceUuid());
    EXPECT_EQ (slotUuids (editor), expected);
    EXPECT_EQ (editor.getSlotContents (63).name, " Init Performance");
    EXPECT_EQ (editor.getNumSelected(), 0);
    const auto clipboard = manager->getClipboard();
    ASSERT_EQ (clipboard.size(), 2u);
    EXPECT_EQ (clipboard[0].uuid, before[1]);
    EXPECT_EQ (clipboard[1].uuid, before[3]);

    // Undo puts the slots back but not the selection; redo does it again.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (slotUuids (editor), before);
    EXPECT_EQ (editor.getNumSelected(), 0);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (slotUuids (editor), expected);

    // Paste of three with D15 first selected writes D15 and D16 only and selects them.
    editor.setSlotSelected (0, true);
    editor.setSlotSelected (1, true);
    editor.setSlotSelected (2, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::copy));
    editor.setAllSelected (false);
    editor.setSlotSelected (62, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::paste));
    EXPECT_EQ (undo.getUndoDescription(), "Paste Slots");
    EXPECT_EQ (editor.getSlotContents (62).uuid, expected[0]);
    EXPECT_EQ (editor.getSlotContents (63).uuid, expected[1]);
    EXPECT_EQ (editor.getSlotContents (61).uuid, expected[61]);
    EXPECT_TRUE (editor.isSlotSelected (62) && editor.isSlotSelected (63));

    // Insert Before at slot 10 pushes the rest down; the three pasted are selected after redo too.
    editor.setAllSelected (false);
    editor.setSlotSelected (10, true);
    const auto beforeInsert = slotUuids (editor);
    ASSERT_TRUE (run (editor, SetListComponent::insertBeforeCommand));
    EXPECT_EQ (undo.getUndoDescription(), "Insert Slots");
    EXPECT_EQ (editor.getSlotContents (13).uuid, beforeInsert[10]);
    ASSERT_TRUE (undo.undo());
    editor.setAllSelected (false);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (editor.getNumSelected(), 3);
    EXPECT_TRUE (editor.isSlotSelected (10) && editor.isSlotSelected (12));

    // Deleting slots that hold the default already still records the action.
    editor.setAllSelected (false);
    editor.setSlotSelected (63, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::del));
    editor.setSlotSelected (63, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::del));
    EXPECT_EQ (undo.getUndoDescription(), "Delete Slot");

    // Select All leaves the anchor at D16; Deselect All leaves it.
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::selectAll));
    EXPECT_EQ (editor.getAnchorIndex(), 63);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::deselectAll));
    EXPECT_EQ (editor.getAnchorIndex(), 63);
    EXPECT_TRUE (storedContentMatches (editor));

    // Two editors keep their own entries in the one history; undo reaches the right one.
    auto& second = manager->showWindowForSetList (setListRow (1))->getEditor();
    const auto secondBefore = slotUuids (second);
    const auto firstNow = slotUuids (editor);
    second.setSlotSelected (0, true);
    ASSERT_TRUE (run (second, juce::StandardApplicationCommandIDs::cut));
    EXPECT_EQ (undo.getUndoDescription(), "Cut Slot");
    editor.setSlotSelected (5, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::del));
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (slotUuids (editor), firstNow);
    EXPECT_NE (slotUuids (second), secondBefore);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (slotUuids (second), secondBefore);
    EXPECT_TRUE (storedContentMatches (second));

    // Disconnection closes every window and empties the clipboard; Paste is off afterwards.
    manager->detachAndCloseAll();
    EXPECT_EQ (manager->getNumWindows(), 0);
    EXPECT_TRUE (manager->isClipboardEmpty());
    manager->attachToInstrument();
    auto& again = manager->showWindowForSetList (setListRow (0))->getEditor();
    again.setSlotSelected (0, true);
    EXPECT_FALSE (run (again, juce::StandardApplicationCommandIDs::paste));
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (SetListEditorAgainstInstrument, ClicksKeysAndTheNameFieldAsAUserTypesThem)
{
    const PointerLock pointer;
    auto* window = manager->showWindowForSetList (setListRow (0));
    window->setAlwaysOnTop (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isShowing(); }));
    auto& editor = window->getEditor();
    const auto click = [&] (juce::Component& c, const juce::String& modifiers = {})
    {
        return xdotool ("mousemove --sync " + screenArguments (c, centreOf (c))) && xdotool ("click " + modifiers + "1");
    };

    // Shift before any selection selects the clicked slot; then Shift extends from the anchor.
    const auto clickHolding = [&] (const juce::String& key, juce::Component& c)
    {
        const HeldKey held (key);
        return held.isDown() && click (c);
    };
    ASSERT_TRUE (clickHolding ("shift", editor.getCell (5)));
    handlePostedMessages();
    EXPECT_EQ (editor.getNumSelected(), 1);
    EXPECT_TRUE (editor.isSlotSelected (5));
    ASSERT_TRUE (clickHolding ("shift", editor.getCell (2)));
    ASSERT_TRUE (clickHolding ("ctrl", editor.getCell (20)));
    handlePostedMessages();
    EXPECT_EQ (editor.getNumSelected(), 5);
    EXPECT_EQ (editor.getAnchorIndex(), 20);
    snapshot (editor, "SetList-selection");

    // Renaming: typed characters outside the instrument's set and past 24 do not arrive.
    ASSERT_TRUE (click (editor.getNameEditor()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getNameEditor().hasKeyboardFocus (false); }));
    ASSERT_TRUE (xdotool ("key ctrl+a BackSpace"));
    for (const auto* keys : { "type Tour", "key space", "type {2027}", "key space", "key backslash", "key space", "type Night", "key space",
                              "type Set", "key space", "type Extra", "key space", "type Long" })
        ASSERT_TRUE (xdotool (keys));
    ASSERT_TRUE (xdotool ("key Return"));
    handlePostedMessages();
    EXPECT_EQ (editor.getCurrentName(), "Tour 2027  Night Set Ext");
    EXPECT_EQ (window->getName(), "Set List: Tour 2027  Night Set Ext");
    EXPECT_EQ (context->getLibrarianUndoManager()->getUndoDescription(), "Change Set List Name");
    EXPECT_TRUE (storedContentMatches (editor));
    Corvane::SoundLibraryBase::Record record;
    ASSERT_TRUE (reader->getSoundLibrary()->readRecord (setListRow (0), record));
    EXPECT_EQ (record.info().name(), "Tour 2027  Night Set Ext");

    // Ctrl+W closes the window it is typed in.
    ASSERT_TRUE (click (editor.getCell (1)));
    ASSERT_TRUE (xdotool ("key ctrl+w"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->getNumWindows() == 0; }));
}

TEST_F (SetListEditorAgainstInstrument, SelectOnSynthAndTheActiveSetListFollowTheInstrument)
{
    ActiveListener listener;
    manager->addListener (&listener);
    auto& gigOne = manager->showWindowForSetList (setListRow (0))->getEditor();
    auto& gigTwo = manager->showWindowForSetList (setListRow (1))->getEditor();
    const auto value = [&] (const std::string& path)
    {
        EXPECT_TRUE (reader->checkpoint (30000));
        auto object = reader->getObject (path);
        return object != nullptr ? object->getValue() : Corvane::Value();
    };

    // Inactive: the current performance becomes A3's row, the slot -1.
    gigOne.setSlotSelected (2, true);
    gigOne.selectOnSynth();
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    EXPECT_EQ (value ("|Current Performance|Select").toInt64(), performanceRow (2));
    EXPECT_EQ (value ("|sonavex|Set List Slot").getInt(), -1);

    // A second client makes Gig One active: its title gains " (Active)", the listener hears it.
    auto selector = reader->getObject ("|sonavex|Set List Select");
    ASSERT_NE (selector, nullptr);
    selector->setValue (Corvane::Value::makeInt64 (setListRow (0)), Corvane::ChangeType::userAction);
    ASSERT_TRUE (reader->checkpoint (30000));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return gigOne.isActiveSetList(); }));
    EXPECT_EQ (gigOne.getWindow().getName(), "Set List: Gig One (Active)");
    EXPECT_EQ (gigTwo.getWindow().getName(), "Set List: Gig Two");
    EXPECT_EQ (listener.told.back(), setListRow (0));
    snapshot (gigOne, "SetList-active");

    // Active: only the slot changes.
    const auto current = value ("|Current Performance|Select").toInt64();
    gigOne.setAllSelected (false);
    gigOne.setSlotSelected (2, true);
    gigOne.selectOnSynth();
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    EXPECT_EQ (value ("|sonavex|Set List Slot").getInt(), 2);
    EXPECT_EQ (value ("|Current Performance|Select").toInt64(), current);

    // Writing the active set list updates the live one; a changed current slot drops to -1.
    gigOne.setAllSelected (false);
    gigOne.setSlotSelected (0, true);
    ASSERT_TRUE (run (gigOne, juce::StandardApplicationCommandIDs::copy));
    gigOne.setAllSelected (false);
    gigOne.setSlotSelected (2, true);
    ASSERT_TRUE (run (gigOne, juce::StandardApplicationCommandIDs::paste));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! gigOne.isWritePending(); }));
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    EXPECT_EQ (value ("|sonavex|Set List|Items|A3").toInt64(), performanceRow (0));
    EXPECT_EQ (value ("|sonavex|Set List Slot").getInt(), -1);
    EXPECT_EQ (value ("|sonavex|Set List|Name").toString(), "Gig One");

    // A write that leaves the current slot's performance keeps the slot.
    gigOne.setAllSelected (false);
    gigOne.setSlotSelected (2, true);
    gigOne.selectOnSynth();
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    ASSERT_EQ (value ("|sonavex|Set List Slot").getInt(), 2);
    gigOne.setAllSelected (false);
    gigOne.setSlotSelected (0, true);
    ASSERT_TRUE (run (gigOne, juce::StandardApplicationCommandIDs::copy));
    gigOne.setAllSelected (false);
    gigOne.setSlotSelected (5, true);
    ASSERT_TRUE (run (gigOne, juce::StandardApplicationCommandIDs::paste));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! gigOne.isWritePending(); }));
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    EXPECT_EQ (value ("|sonavex|Set List|Items|A6").toInt64(), performanceRow (0));
    EXPECT_EQ (value ("|sonavex|Set List|Items|A3").toInt64(), performanceRow (0));
    EXPECT_EQ (value ("|sonavex|Set List Slot").getInt(), 2);


    // The active mark moves to Gig Two.
    selector->setValue (Corvane::Value::makeInt64 (setListRow (1)), Corvane::ChangeType::userAction);
    ASSERT_TRUE (reader->checkpoint (30000));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return gigTwo.isActiveSetList() && ! gigOne.isActiveSetList(); }));
    EXPECT_EQ (gigTwo.getWindow().getName(), "Set List: Gig Two (Active)");
    EXPECT_EQ (gigOne.getWindow().getName(), "Set List: Gig One");
    EXPECT_EQ (listener.told.back(), setListRow (1));

    // Detached, the manager no longer follows.
    const auto toldBefore = listener.told.size();
    manager->detachAndCloseAll();
    selector->setValue (Corvane::Value::makeInt64 (setListRow (0)), Corvane::ChangeType::userAction);
    ASSERT_TRUE (reader->checkpoint (30000));
    handlePostedMessages();
    EXPECT_EQ (listener.told.size(), toldBefore);
    manager->removeListener (&listener);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (SetListEditorAgainstInstrument, SelectOnSynthFallsBackToTheFactoryDefaultPerformance)
{
    auto& gigOne = manager->showWindowForSetList (setListRow (0))->getEditor();
    const auto current = [&]
    {
        EXPECT_TRUE (clientPointer->checkpoint (30000));
        EXPECT_TRUE (reader->checkpoint (30000));
        auto object = reader->getObject ("|Current Performance|Select");
        return object != nullptr ? object->getValue().toInt64() : -1;
    };
    const auto selectOnSynth = [&] (int slot)
    {
        gigOne.setAllSelected (false);
        gigOne.setSlotSelected (slot, true);
        gigOne.selectOnSynth();
        return current();
    };
    ASSERT_NE (defaultPerformanceRow(), 0);

    // A slot whose performance is gone loads the default performance and keeps its own UUID.
    ASSERT_EQ (selectOnSynth (1), performanceRow (1));
    EXPECT_EQ (selectOnSynth (goneSlot), defaultPerformanceRow());
    EXPECT_EQ (gigOne.getSlotContents (goneSlot).name, " Init Performance");
    EXPECT_EQ (gigOne.getSlotContents (goneSlot).uuid, performanceUuid (999));

    // An emptied slot names the instrument's default performance itself.
    ASSERT_EQ (selectOnSynth (1), performanceRow (1));
    gigOne.setAllSelected (false);
    gigOne.setSlotSelected (3, true);
    ASSERT_TRUE (run (gigOne, juce::StandardApplicationCommandIDs::del));
    ASSERT_EQ (gigOne.getSlotContents (3).uuid, defaultPerformanceUuid());
    EXPECT_EQ (selectOnSynth (3), defaultPerformanceRow());

    // Without the default performance the gone slot loads nothing.
    ASSERT_EQ (selectOnSynth (1), performanceRow (1));
    ASSERT_TRUE (reader->getSoundLibrary()->deleteSound (std::vector<std::int64_t> { defaultPerformanceRow() }));
    EXPECT_EQ (selectOnSynth (goneSlot), performanceRow (1));
    EXPECT_EQ (reader->getObject ("|sonavex|Set List Slot")->getValue().getInt(), -1);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (SetListEditorAgainstInstrument, TheContextMenuAndThePerformanceSelectionChoiceSelectOnSynth)
{
    const PointerLock pointer;
    auto* window = manager->showWindowForSetList (setListRow (0));
    window->setAlwaysOnTop (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isShowing(); }));
    auto& editor = window->getEditor();
    auto* settings = context->getSettings();
    const auto click = [&] (juce::Component& c, const juce::String& button)
    {
        return xdotool ("mousemove --sync " + screenArguments (c, centreOf (c))) && xdotool ("click " + button);
    };
    const auto selectedOnInstrument = [&]
    {
        EXPECT_TRUE (reader->checkpoint (30000));
        auto select = reader->getObject ("|Current Performance|Select");
        return select != nullptr ? select->getValue().toInt64() : -1;
    };

    // A right click on an unselected slot selects it alone and opens the command menu.
    editor.setSlotSelected (1, true);
    ASSERT_TRUE (click (editor.getCell (4), "3"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenuItem ("Select On Synth") != nullptr; }));
    EXPECT_EQ (editor.getNumSelected(), 1);
    EXPECT_TRUE (editor.isSlotSelected (4));
    juce::StringArray texts;
    for (const auto& item : readOpenMenu())
    {
        texts.add (item.text);
        EXPECT_TRUE (item.enabled) << item.text;
    }
    // The menu's reader sees enabled items only: Paste is there, disabled without a clipboard.
    EXPECT_EQ (texts.joinIntoString ("|"), "Delete|Cut|Cut and Shift Slots|Copy|Insert Before|Select On Synth");
    juce::ApplicationCommandInfo paste (juce::StandardApplicationCommandIDs::paste);
    editor.getCommandInfo (paste.commandID, paste);
    EXPECT_NE (paste.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    ASSERT_TRUE (click (*findOpenMenuItem ("Select On Synth"), "1"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return readOpenMenu().empty(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedOnInstrument() == performanceRow (4); })) << selectedOnInstrument();

    // The "PerformanceSelection" choice decides what a click and a double click do.
    struct Case
    {
        const char* choice;
        int slot;
        const char* clicks;
        bool selects;
    };
    auto expected = performanceRow (4);
    for (const auto& c : { Case { "Select in list also selects on synth", 6, "1", true },
                           Case { "Double-click in list selects on synth", 7, "1", false },
                           Case { "Double-click in list selects on synth", 7, "--repeat 2 1", true },
                           Case { "", 8, "--repeat 2 1", true },
                           Case { "Use menu to select on synth", 9, "1", false },
                           Case { "Use menu to select on synth", 9, "--repeat 2 1", false } })
    {
        settings->setValue ("PerformanceSelection", c.choice);
        ASSERT_TRUE (click (editor.getCell (c.slot), c.clicks)) << c.choice;
        if (c.selects)
            expected = performanceRow (c.slot);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.isSlotSelected (c.slot); })) << c.choice;
        ASSERT_TRUE (clientPointer->checkpoint (30000));
        ASSERT_TRUE (reader->checkpoint (30000));
        EXPECT_EQ (selectedOnInstrument(), expected) << c.choice << " " << c.clicks;
    }
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (SetListEditorAgainstInstrument, PerformanceRowsDropInAndLibraryChangesShowUp)
{
    auto& editor = manager->showWindowForSetList (setListRow (0))->getEditor();
    auto& undo = *context->getLibrarianUndoManager();
    const auto before = slotUuids (editor);

    // Rows dragged from the librarian list: read by row id, written over the slots from the target.
    editor.dropItems (juce::Array<juce::var> { 0, (juce::int64) performanceRow (65), (juce::int64) performanceRow (66) }, 5, false, false);
    EXPECT_EQ (editor.getSlotContents (5).uuid, performanceUuid (65));
    EXPECT_EQ (editor.getSlotContents (6).name, "Perf 66");
    EXPECT_EQ (undo.getUndoDescription(), "Copy Slots");
    // A row that cannot be read drops nothing; a description of another kind is refused.
    const auto afterDrop = slotUuids (editor);
    editor.dropItems (juce::Array<juce::var> { 0, (juce::int64) performanceRow (67), (juce::int64) 99999 }, 0, true, false);
    editor.dropItems (juce::Array<juce::var> { 7, 1, 2 }, 0, true, false);
    EXPECT_EQ (slotUuids (editor), afterDrop);
    EXPECT_NE (afterDrop, before);
    EXPECT_TRUE (storedContentMatches (editor));

    // Another client renames a performance: its slot shows the new name and keeps the UUID.
    ZubiProtocolMessage::ObjectInfo renamed;
    Corvane::SoundLibraryBase::Record record;
    ASSERT_TRUE (reader->getSoundLibrary()->readRecord (performanceRow (20), record));
    renamed = record.info();
    renamed.set_name ("Renamed Twenty");
    std::int64_t firstUpdated = 0;
    ASSERT_TRUE (reader->getSoundLibrary()->updateObjectInfo (renamed, firstUpdated));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getSlotContents (20).name == "Renamed Twenty"; }));
    EXPECT_EQ (editor.getSlotContents (20).uuid, performanceUuid (20));

    // Another client rewrites the set list itself: the editor loads it again.
    std::string bytes = setListBytes (setListUuid (0), "Gig Renamed", orderedSlots (true));
    Corvane::SoundLibraryBase::ImportResult result;
    ASSERT_TRUE (reader->getSoundLibrary()->importFromBuffer (std::vector<std::string> { bytes }, {}, result));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getCurrentName() == "Gig Renamed"; }));
    EXPECT_EQ (editor.getWindow().getName(), "Set List: Gig Renamed");
    EXPECT_EQ (editor.getSlotContents (0).uuid, performanceUuid (63));

    // An edit still waiting for its write when the manager lets go of the instrument is written first.
    editor.setSlotSelected (40, true);
    ASSERT_TRUE (run (editor, juce::StandardApplicationCommandIDs::del));
    ASSERT_TRUE (editor.isWritePending());
    const auto edited = slotUuids (editor);
    manager->detachAndCloseAll();
    std::array<Corvane::Uuid, 64> stored;
    std::string name;
    ASSERT_TRUE (readBack (setListRow (0), stored, name));
    EXPECT_EQ (std::vector<Corvane::Uuid> (stored.begin(), stored.end()), edited);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}
} // namespace CorvaneEditorTest
