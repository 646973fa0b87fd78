// Duplicating and deleting items of the librarian list, with undo and redo, against the test
// instrument over 127.0.0.1.
#include "LibrarianInstrument.h"
#include "WaitFor.h"

#include "common/Exchange/ExchangeCommands.h"
#include "common/Librarian/NewSetListAction.h"
#include "common/SetList/SetListComponent.h"
#include "common/SetList/SetListWindow.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace CorvaneEditorTest
{
using Corvane::Common::LibrarianListComponent;

// Checks the list's delete, duplicate and new-set-list commands against three views of the same
// state: the rows and selection of the list, the records in the library and the entries of the
// undo manager. The commands finish later than their call, so a test issues one, lets settle() run
// the message loop until the rows are right, and only then reads names or records. The fixture's
// sounds give the starting counts: three rows in scope 1 and two in scope 7.
class LibrarianItemOperations : public LibrarianListFixture
{
protected:
    void SetUp() override
    {
        LibrarianListFixture::SetUp();
        library = clientPointer->getSoundLibrary();
    }

    /** Waits until the running action finished and the list shows `rows` rows. */
    bool settle (int rows)
    {
        // Both conditions are needed: the row count says the list has caught up, the busy flag
        // that the action has ended. Pass a count that differs from the present one. An idle list
        // that already shows `rows` rows passes at once, even if nothing was done.
        const bool settled = runMessageLoopUntil ([&] { return ! context->isBusy() && list->getListBox().getNumRows() == rows; });
        // A refused command leaves the count as it was and speaks only through an alert, so the
        // recorded alerts go into the failure text.
        if (! settled)
            ADD_FAILURE() << "busy " << context->isBusy() << " rows " << list->getListBox().getNumRows() << " alerts " << alerts.joinIntoString ("; ");
        return settled;
    }

    juce::StringArray selectedNames()
    {
        juce::StringArray names;
        // Names come out in row order, so with several rows selected the result depends on the
        // list's sorting.
        for (int row = 0; row < list->getListBox().getNumRows(); ++row)
            if (list->getListBox().isRowSelected (row))
                names.add (list->getModel().getCellValue (row, Corvane::Common::DatabaseListModel::nameColumn).toString());
        return names;
    }

    SD::Record recordNamed (const std::string& name)
    {
        // Returned with no info set when no record has the name. The tests read has_info() as "is
        // stored", which also proves a deletion in the library and not only in the list.
        SD::Record found;
        // Row ids are tried one by one, and deleted ones are skipped because they cannot be read.
        // Only ids 1 to 39 are seen, so a test that stores many more sounds needs a higher bound.
        // If two records share a name, the lowest id wins.
        for (std::int64_t id = 1; id < 40; ++id)
        {
            SD::Record record;
            if (library->readRecord (id, record) && record.info().name() == name)
                return record;
        }
        return found;
    }

    Corvane::SoundLibraryBase* library = nullptr;
};

TEST_F (LibrarianItemOperations, DeleteThenUndoBringsTheItemsBackWithTheirRatingAndSelectsThem)
{
    auto& undo = *context->getLibrarianUndoManager();
    showScope (1, 3);
    selectRecords ({ padRow, leadRow });
    list->DoDelete();
    ASSERT_TRUE (settle (1));
    EXPECT_EQ (undo.getUndoDescription(), "Delete Items");
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    EXPECT_FALSE (recordNamed ("Pad").has_info());
    EXPECT_EQ (selectedNames(), juce::StringArray { "Locked" }); // the row after the last selected one

    ASSERT_TRUE (undo.undo());
    ASSERT_TRUE (settle (3));
    // settle() waits for rows only. The selection is a separate result of the undo and gets its
    // own wait.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumSelectedRows() == 2; }));
    auto names = selectedNames();
    names.sort (false);
    EXPECT_EQ (names, (juce::StringArray { "Lead", "Pad" }));
    // 3 is the rating that seed() gave the sound, so the undo restores its metadata along with its
    // name.
    EXPECT_EQ (recordNamed ("Pad").info().rating(), 3u);

    // Redo deletes the restored items again, found by their UUIDs.
    ASSERT_TRUE (undo.redo());
    // The one row left is "Locked", which was never selected.
    ASSERT_TRUE (settle (1));
    EXPECT_FALSE (recordNamed ("Lead").has_info());
}

TEST_F (LibrarianItemOperations, SetListsAreNeverAllDeletedAndTheActiveOneMovesOn)
{
    showScope (7, 2);
    selectRecords ({ firstSetListRow, secondSetListRow });
    list->DoDelete();
    // A refused delete changes nothing that could be waited for, and settle (2) would hold before
    // the command had done anything. Handling the posted messages gives the alert its chance to
    // arrive.
    handlePostedMessages();
    EXPECT_EQ (alerts, juce::StringArray { "Delete Error: Cannot delete. There must be at least one set list remaining after deletion." });
    // A refused delete must not leave an entry that would undo nothing.
    EXPECT_FALSE (context->getLibrarianUndoManager()->canUndo());
    EXPECT_EQ (list->getListBox().getNumRows(), 2);

    auto selector = clientPointer->getObject ("|sonavex|Set List Select");
    ASSERT_NE (selector, nullptr);
    selector->setValue (Corvane::Value::makeInt64 (firstSetListRow), Corvane::ChangeType::userAction);
    ASSERT_TRUE (clientPointer->checkpoint (30000));
    // The first set list has to be the active one before it is deleted. Otherwise the final check
    // could pass without the selector having moved.
    ASSERT_EQ (selector->getValue().toInt64(), firstSetListRow);
    selectRecords ({ firstSetListRow });
    list->DoDelete();
    ASSERT_TRUE (settle (1));
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          // The selector moves independently of the list's rows,
                                          // so each round takes a short checkpoint with the
                                          // instrument before it reads the value again.
                                          clientPointer->checkpoint (1000);
                                          return selector->getValue().toInt64() == secondSetListRow;
                                      }))
        << selector->getValue().toInt64();
}

namespace
{
/** Holds the client's notification thread in the first notice of added sounds after `arm`, so
    that nothing after it (the lists' own notices among them) is heard until `release`. */
class HoldingListener : public Corvane::SoundLibraryBase::Listener
{
public:
    void arm()
    {
        // The flags are shared between the test's thread and the notification thread, so they are
        // touched only under the mutex.
        const std::lock_guard lock (mutex);
        armed = true;
    }

    bool waitUntilHolding()
    {
        std::unique_lock lock (mutex);
        // The predicate also covers a notice that came before this call. The result is false if
        // none came within the deadline.
        return changed.wait_for (lock, CorvaneTest::eventDeadline, [this] { return holding; });
    }

    void release()
    {
        const std::lock_guard lock (mutex);
        released = true;
        changed.notify_all();
    }

    void soundsAdded (Corvane::SoundLibraryBase&, const Corvane::SoundLibraryBase::RowIdSet&) override
    {
        // The exchange disarms the listener, so just one notice is held and later ones pass
        // straight through. While waiting, the condition variable gives up the mutex, which lets
        // waitUntilHolding() and release() take it. This wait has no time limit: the thread stays
        // here until release() is called.
        std::unique_lock lock (mutex);
        if (! std::exchange (armed, false))
            return;
        holding = true;
        changed.notify_all();
        changed.wait (lock, [this] { return released; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    // Good for one hold per object: `released` is not reset, so a notice after a second arm()
    // would not be held.
    bool armed = false, holding = false, released = false;
};
} // namespace

// The checkpoint before a selection may time out on a busy machine: the selection the view gives
// must not be cut to the count the list had before the change.
TEST_F (LibrarianItemOperations, ASelectionOfARowTheListHasNotHeardOfYetIsKept)
{
    // The fixture's own list was made in SetUp(), before this listener is added, so it cannot play
    // the list that hears last. The test makes a second list for that. The holder is declared
    // before `unhold`, whose destructor still uses it.
    HoldingListener holder;
    library->addListener (&holder);
    // Also on a failed step: a thread left held would hang the teardown.
    struct Unhold
    {
        HoldingListener& holder;
        Corvane::SoundLibraryBase& library;
        ~Unhold()
        {
            holder.release();
            library.removeListener (&holder);
        }
    } unhold { holder, *library };
    // Listeners are told in the order they came: this list hears of changes after the holder.
    Corvane::Common::LibrarianListComponent late (*context, *windows, "WSeqLate", "Select On Synth");
    late.setSize (1000, 400);
    late.setScope (1);
    auto& box = late.getListBox();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getNumRows() == 3; }));
    using Corvane::Common::DatabaseListModel;
    // The header's first sort comes later on the message thread; it keeps the selection it finds.
    const auto byName = DatabaseListModel::SearchAndSort::makeSortCondition (DatabaseListModel::nameColumn, true).SerializeAsString();
    // The expected row 3 below is right only in name order, so the sorting has to be in place
    // first. The conditions are compared in their serialized form.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return late.getModel().getView()->getSortCondition().SerializeAsString() == byName; }));
    handlePostedMessages();

    // Armed only once the list is complete, because the hold works once and must be spent on the
    // notice of the copy.
    holder.arm();
    Corvane::SoundLibraryBase::DuplicateOptions options;
    options.rename = true;
    Corvane::SoundLibraryBase::DuplicateResult result;
    // Called on the library directly, so no list command runs that would select the copy by
    // itself.
    ASSERT_TRUE (library->duplicateSound (std::vector<std::int64_t> { padRow }, options, result));
    ASSERT_EQ (result.resultIds.size(), 1u);
    // From here the copy is stored, but its notice is stuck in the holder and `late` still counts
    // three rows.
    ASSERT_TRUE (holder.waitUntilHolding());

    DatabaseListModel::IdRangeSet copy;
    copy.addValue (result.resultIds.front());
    // The copy belongs in row 3, while the old count of three allows rows 0 to 2 only. Cutting the
    // selection to that count would lose it.
    late.getModel().selectIds (copy);
    handlePostedMessages();
    // Four rows while the notice is still held: the list learned of the copy through the
    // selection.
    EXPECT_EQ (box.getNumRows(), 4);
    EXPECT_TRUE (box.isRowSelected (3)) << "the copy of Pad, last by name";

    holder.release();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return clientPointer->checkpoint (1000); }));
    handlePostedMessages();
    // The delayed notice now reports a row the list already has. It must neither add it again nor
    // drop the selection.
    EXPECT_EQ (box.getNumRows(), 4);
    EXPECT_TRUE (box.isRowSelected (3));
}

TEST_F (LibrarianItemOperations, DuplicatesAreRenamedUnprotectedAndSelectedAndUndoRemovesThem)
{
    auto& undo = *context->getLibrarianUndoManager();
    showScope (1, 3);
    selectRecords ({ lockedRow });
    list->DoDuplicate();
    ASSERT_TRUE (settle (4));
    EXPECT_EQ (undo.getUndoDescription(), "Duplicate Item");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumSelectedRows() == 1; }));
    // The test does not fix how a copy is named, only that the name differs. It takes the name
    // from the selection and uses it to find the record.
    const auto copyName = selectedNames()[0];
    EXPECT_NE (copyName, "Locked");
    const auto copy = recordNamed (copyName.toStdString());
    ASSERT_TRUE (copy.has_info());
    EXPECT_FALSE (copy.info().write_protected());

    selectRecords ({ padRow, leadRow });
    list->DoDuplicate();
    // Three originals, the copy of "Locked" and two new copies make six rows.
    ASSERT_TRUE (settle (6));
    EXPECT_EQ (undo.getUndoDescription(), "Duplicate Items");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumSelectedRows() == 2; }));

    ASSERT_TRUE (undo.undo());
    // One undo takes back the last command only: both of its copies go, and the copy of "Locked"
    // stays as the fourth row.
    ASSERT_TRUE (settle (4));
    // The selected copies are gone, and the originals are not selected in their place.
    EXPECT_EQ (list->getListBox().getNumSelectedRows(), 0);
    ASSERT_TRUE (undo.redo());
    ASSERT_TRUE (settle (6));
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
// The next name takes the highest number found plus one and does not fill gaps: 2 and 7 give 8,
// not 3. The bare base name counts as the first, so the next is 2. "_1,000" is read as 1000 and "_
// 4" as 4, so a thousands separator and a leading space do not hide a number.
TEST (NewSetListName, FollowsTheLargestNumberAfterTheBaseName)
{
    using Corvane::Common::NewSetListAction;
    const struct
    {
        // Names already taken. With none, the base name is used without a number.
        std::vector<std::string> existing;
        const char* expected;
    } cases[] = {
        { {}, "New Set List" },
        { { "New Set List" }, "New Set List_2" },
        { { "New Set List", "New Set List_2", "New Set List_7" }, "New Set List_8" },
        { { "New Set List_x", "New Set Listing" }, "New Set List_2" }, // no number: only counts as present
        { { "New Set List_1,000" }, "New Set List_1001" },
        { { "New Set List_ 4" }, "New Set List_5" },
    };

    for (auto& c : cases)
        EXPECT_EQ (NewSetListAction::chooseName (c.existing), c.expected) << c.expected;
}

TEST_F (LibrarianItemOperations, NewSetListsAreNumberedAndUndoAndRedoKeepTheirUuid)
{
    auto& undo = *context->getLibrarianUndoManager();
    showScope (7, 2);
    EXPECT_TRUE (list->makeEmptyAreaMenu().getNumItems() == 1);

    list->DoNewSetList();
    ASSERT_TRUE (settle (3));
    EXPECT_EQ (undo.getUndoDescription(), "Create New Set List");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedNames() == juce::StringArray { "New Set List" }; })) << selectedNames().joinIntoString (",");
    const auto first = recordNamed ("New Set List");

    list->DoNewSetList();
    ASSERT_TRUE (settle (4));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectedNames() == juce::StringArray { "New Set List_2" }; }));
    const auto second = recordNamed ("New Set List_2");
    ASSERT_TRUE (second.has_info());

    // The new set list's editor closes with its undo; redo brings back the same UUID and name.
    windows->showWindowForSetList (second.id());
    EXPECT_EQ (windows->getNumWindows(), 1);
    ASSERT_TRUE (undo.undo());
    ASSERT_TRUE (settle (3));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windows->getNumWindows() == 0; }));
    ASSERT_TRUE (undo.redo());
    ASSERT_TRUE (settle (4));
    // The record is looked up by its name again and not by the old row id, since the test asks
    // only for the same name and UUID after a redo.
    EXPECT_EQ (recordNamed ("New Set List_2").info().uuid(), second.info().uuid());
    EXPECT_TRUE (first.has_info());
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}
TEST_F (LibrarianItemOperations, ADeletedPerformanceShowsInitPerformanceInOpenEditorsAndADeletedSetListClosesItsEditor)
{
    showScope (7, 2);
    list->DoNewSetList();
    ASSERT_TRUE (settle (3));
    const auto setList = recordNamed ("New Set List");
    ASSERT_TRUE (setList.has_info());
    auto* window = windows->showWindowForSetList (setList.id());
    ASSERT_NE (window, nullptr);
    // The reference belongs to the window and must not be used once that window has closed.
    auto& editor = window->getEditor();
    ASSERT_FALSE (editor.getSetListUuid().isNull());

    const auto uuidOf = [] (const SD::Record& record)
    {
        return Corvane::Uuid::fromBytes (record.info().uuid().data(), record.info().uuid().size());
    };
    const auto pad = uuidOf (recordNamed ("Pad"));
    const auto lead = uuidOf (recordNamed ("Lead"));
    ASSERT_FALSE (pad.isNull());
    // "Pad" fills two slots to show that each of them follows the deletion, and "Lead" between
    // them shows that other slots are left alone.
    editor.setSlotContents (5, { "Pad", pad });
    editor.setSlotContents (6, { "Lead", lead });
    editor.setSlotContents (40, { "Pad", pad });

    showScope (1, 3);
    selectRecords ({ padRow });
    list->DoDelete();
    ASSERT_TRUE (settle (2));
    // The leading space is part of the placeholder name, and the comparison is exact.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getSlotContents (5).name == " Init Performance"; }))
        << editor.getSlotContents (5).name;
    // The slots keep the deleted performance's UUID, so its undo names them again.
    for (const int slot : { 5, 40 })
        EXPECT_EQ (editor.getSlotContents (slot), (Corvane::Common::SlotContents { " Init Performance", pad })) << slot;
    EXPECT_EQ (editor.getSlotContents (6), (Corvane::Common::SlotContents { "Lead", lead }));
    // Deleting a performance that a set list uses must not close the set list's editor.
    EXPECT_EQ (windows->getNumWindows(), 1);

    ASSERT_TRUE (context->getLibrarianUndoManager()->undo());
    ASSERT_TRUE (settle (3));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getSlotContents (40).name == "Pad"; })) << editor.getSlotContents (40).name;

    // An undone import closes the windows of the set lists it removes, from its own thread.
    std::thread ([&] { list->getExchangeCommands().closeSetListWindow (setList.id()); }).join();
    // join() blocks the message thread while the call runs, so the call must return without
    // waiting for that thread. The window goes once the loop runs here.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windows->getNumWindows() == 0; }));
    // Only the window was closed. The set list is still stored and can be opened again, but
    // `window` and `editor` refer to the old window and are not used from here on.
    ASSERT_NE (windows->showWindowForSetList (setList.id()), nullptr);

    showScope (7, 3);
    selectRecords ({ setList.id() });
    list->DoDelete();
    ASSERT_TRUE (settle (2));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return windows->getNumWindows() == 0; }));
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}
} // namespace CorvaneEditorTest
