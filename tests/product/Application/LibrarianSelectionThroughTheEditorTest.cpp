// The LIBRARIAN page's selection while another client changes the library, driven as a user
// drives it: a row stored above the selected record, and the selected record deleted elsewhere.
// The selection stays with the record the user chose, or goes with it; the inspector and
// Edit > Delete act on what is selected.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/DatabaseSearchComponent.h"
#include "common/Librarian/LibrarianFiltersComponent.h"

#include "Library/SoundLibraryBase.h"
#include "Storage/MessageFile.h"

#include "Database/SoundDatabaseRecord.pb.h"
#include "Database/SoundList.pb.h"

namespace CorvaneEditorTest
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Corvane::Common::DatabaseListModel;
} // namespace

class LibrarianSelectionThroughTheEditorTest : public EditorAgainstTestInstrumentTest
{
protected:
    /** The row of the listed record of that name; -1 when none is listed. */
    int rowNamed (const juce::String& name)
    {
        auto& list = page().getList();
        for (int row = 0; row < list.getListBox().getNumRows(); ++row)
            if (list.getModel().getCellValue (row, DatabaseListModel::nameColumn).toString() == name)
                return row;
        return -1;
    }

    /** The names of the selected rows, joined by commas. */
    juce::String selectedNames()
    {
        auto& list = page().getList();
        juce::StringArray names;
        for (int row = 0; row < list.getListBox().getNumRows(); ++row)
            if (list.getListBox().isRowSelected (row))
                names.add (list.getModel().getCellValue (row, DatabaseListModel::nameColumn).toString());
        return names.joinIntoString (",");
    }

    std::int64_t countPerformances()
    {
        Corvane::SoundLibraryBase::RowIdSet ids;
        EXPECT_TRUE (reader->getSoundLibrary()->getIdsMatchingDataTypes ({ SD::DATA_TYPE_PERFORMANCE }, ids));
        return (std::int64_t) ids.size();
    }

    /** Opens Edit and clicks "Delete" when it is offered, as a user trying it does; answers
        whether it was (the open menu lists enabled items only). */
    bool tryEditDelete()
    {
        auto* menuBar = application->getMainWindow()->getMenuBarComponent();
        auto* title = menuBar != nullptr ? findMenuBarTitle (*menuBar, "Edit") : nullptr;
        EXPECT_NE (title, nullptr);
        if (title == nullptr || ! clickOn (*title) || ! runMessageLoopUntil ([] { return findOpenMenuItem ("Select All") != nullptr; }))
        {
            ADD_FAILURE() << "the Edit menu does not open";
            return false;
        }
        if (auto* item = findOpenMenuItem ("Delete"))
        {
            EXPECT_TRUE (clickOn (*item));
            EXPECT_TRUE (librarianIdle());
            return true;
        }
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopFor (100);
        return false;
    }

    Corvane::Common::LibrarianComponent& page() { return *mainComponent().getLibrarianPage(); }
    Corvane::Common::DatabaseInspectorComponent& inspector() { return page().getInspectorSide().getInspector(); }
};

TEST_F (LibrarianSelectionThroughTheEditorTest, TheSelectionStaysWithTheChosenRecordAndGoesWithItWhenAnotherClientChangesTheLibrary)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    juce::StringArray alerts;
    context().setAlertPresenter ([&alerts] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                 { alerts.add (title + ": " + message); });

    // A set list, which a delete in All Data must leave, and the performances.
    ZubiProtocolMessage::ObjectInfo setListInfo;
    setListInfo.set_name ("Live Set");
    std::string setList;
    ASSERT_TRUE (Corvane::writeMessageToBuffer (setList, ZubiProtocolMessage::SoundList(), "SoundList", 0, &setListInfo));
    Corvane::SoundLibraryBase::ImportResult imported;
    ASSERT_TRUE (reader->getSoundLibrary()->importFromBuffer (setList, {}, imported));
    for (int i = 0; i <= 12; ++i)
        ASSERT_NE (storeByReader ("Duo Perf " + std::to_string (i)), 0);

    // All Data, chosen in the scope box and narrowed by a search typed into the search box.
    auto& list = openLibrarian (1);
    auto& scope = page().getFiltersSide().getScopeBox();
    ASSERT_TRUE (clickOn (scope));
    ASSERT_TRUE (runMessageLoopUntil ([] { return findOpenMenuItem ("All Data") != nullptr; }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("All Data")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return scope.getText() == "All Data" && readOpenMenu().empty(); }));
    auto& search = page().getFiltersSide().getSearchBox().getEditor();
    // The click that closes the scope's menu may still be on its way: the field is clicked until it has the focus.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return clickOn (search) && search.hasKeyboardFocus (false); }, 10000));
    ASSERT_TRUE (typeWords ("duo"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() == 13; })) << list.getListBox().getNumRows();

    // A save elsewhere adds a row above the selected record: the selection follows the record.
    ASSERT_TRUE (clickRow (list, rowNamed ("Duo Perf 1")));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return inspector().nameEditor->getText() == "Duo Perf 1"; }));
    ASSERT_NE (storeByReader ("Duo Perf 0 Copy"), 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() == 14; }));
    runMessageLoopFor (500);
    EXPECT_EQ (selectedNames(), "Duo Perf 1");
    EXPECT_EQ (inspector().nameEditor->getText(), "Duo Perf 1");

    // The selected record deleted elsewhere, in the middle, at the end and at the top of the
    // list: nothing stays selected, the inspector shows nothing, and Edit > Delete deletes nothing.
    for (const char* name : { "Duo Perf 11", "Duo Perf 9", "Duo Perf 0" })
    {
        const int rows = list.getListBox().getNumRows();
        if (! clickRow (list, rowNamed (name)) || ! runMessageLoopUntil ([&] { return inspector().nameEditor->getText() == name; }))
        {
            ADD_FAILURE() << name << " cannot be selected";
            continue;
        }
        const auto id = list.getModel().getIdOfRow (rowNamed (name));
        ASSERT_TRUE (reader->getSoundLibrary()->deleteSound (std::vector<std::int64_t> { id })) << name;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() == rows - 1; })) << name;
        runMessageLoopFor (500);
        EXPECT_EQ (selectedNames(), "") << "after deleting " << name;
        EXPECT_TRUE (inspector().getCountLabel().getText().startsWith ("0 of ")) << inspector().getCountLabel().getText();
        EXPECT_FALSE (inspector().nameEditor->isVisible()) << "after deleting " << name;

        const auto stored = countPerformances();
        const bool offered = tryEditDelete();
        EXPECT_FALSE (offered) << "Delete offered after deleting " << name;
        if (offered)
            runMessageLoopUntil ([&] { return countPerformances() != stored; }, 5000);
        EXPECT_EQ (countPerformances(), stored) << "Edit > Delete deleted " << (stored - countPerformances()) << " after " << name << " went";
        if (juce::String (name) == "Duo Perf 11")
            snapshot (page(), "LibrarianSelectionAfterTheRecordWentElsewhere");
    }
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}
} // namespace CorvaneEditorTest
