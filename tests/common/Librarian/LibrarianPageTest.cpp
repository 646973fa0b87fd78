// The LIBRARIAN page (filter side, list, "Info" inspector) against the test instrument over
// 127.0.0.1, with real mouse and keyboard input where the road matters.
#include "LibrarianInstrument.h"

#include "common/Librarian/DatabaseCategoriesComponent.h"
#include "common/Librarian/DatabaseCollectionsComponent.h"
#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/InspectorMetadata.h"
#include "common/Librarian/LibrarianComponent.h"
#include "common/Librarian/LibrarianFiltersComponent.h"

#include "DesktopInput.h"
#include "PointerLock.h"
#include "Snapshots.h"

namespace CorvaneEditorTest
{
using Corvane::Common::LibrarianComponent;

class LibrarianPage : public LibrarianInstrumentTest
{
protected:
    void SetUp() override
    {
        LibrarianInstrumentTest::SetUp();
        ASSERT_NE (context, nullptr);
        context->setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                    { alerts.add (title + ": " + message); });
        windows = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        makePage();
    }

    void TearDown() override
    {
        if (context != nullptr)
        {
            runMessageLoopUntil ([&] { return ! context->isBusy(); });
            if (auto* undo = context->getLibrarianUndoManager())
                undo->clearUndoHistory();
        }
        page.reset();
        windows.reset();
        LibrarianInstrumentTest::TearDown();
    }

    void makePage()
    {
        page = std::make_unique<LibrarianComponent> (*context,
                                                     std::make_unique<Corvane::Common::LibrarianListComponent> (*context, *windows, "WSeq",
                                                                                                                 "Select On Synth"),
                                                     juce::Font (14.0f));
        page->setSize (1200, 600);
        // The scope "Performances" is chosen once the message loop runs.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return page->getList().getListBox().getNumRows() == 3; }));
    }

    Corvane::Common::DatabaseInspectorComponent& inspector() { return page->getInspectorSide().getInspector(); }
    Corvane::Common::LibrarianListComponent& list() { return page->getList(); }

    int rowOf (std::int64_t id)
    {
        for (int row = 0; row < list().getListBox().getNumRows(); ++row)
            if (list().getModel().getIdOfRow (row) == id)
                return row;
        return -1;
    }

    void selectRecords (std::initializer_list<std::int64_t> ids)
    {
        list().getListBox().deselectAllRows();
        for (auto id : ids)
            list().getListBox().selectRow (rowOf (id), false, false);
        handlePostedMessages();
    }

    static std::string nameOf (Corvane::Client& client, std::int64_t id)
    {
        SD::Record record;
        return client.getSoundLibrary()->readRecord (id, record) ? record.info().name() : std::string ("<none>");
    }

    juce::StringArray alerts;
    std::unique_ptr<Corvane::Common::SetListWindowManager> windows;
    std::unique_ptr<LibrarianComponent> page;
};

TEST_F (LibrarianPage, SidesStartAt333And250AndDraggedWidthsStayWithinLimitsAndComeBack)
{
    PointerLock pointer;
    auto& filters = page->getFiltersSide();
    auto& info = page->getInspectorSide();
    EXPECT_EQ (filters.getBounds(), juce::Rectangle<int> (10, 1, 333, 599));
    EXPECT_EQ (info.getBounds(), juce::Rectangle<int> (1200 - 250, 1, 250, 599));
    EXPECT_EQ (list().getBounds(), juce::Rectangle<int> (333 + 20, 1, 1200 - 333 - 250 - 30, 599));

    ASSERT_TRUE (showOnDesktop (*page, { 30, 30 }));
    const auto drag = [] (juce::Component& grip, int toScreenX)
    {
        const auto from = grip.getScreenBounds().getCentre();
        return xdotool ("mousemove --sync " + juce::String (from.x) + " " + juce::String (from.y)) && xdotool ("mousedown 1")
               && xdotool ("mousemove --sync " + juce::String ((from.x + toScreenX) / 2) + " " + juce::String (from.y))
               && xdotool ("mousemove --sync " + juce::String (toScreenX) + " " + juce::String (from.y)) && xdotool ("mouseup 1");
    };

    ASSERT_TRUE (drag (filters.getResizer(), page->getScreenX() + 900));
    EXPECT_EQ (filters.getWidth(), 400);
    EXPECT_EQ (list().getX(), 420); // laid out again at once
    ASSERT_TRUE (drag (filters.getResizer(), page->getScreenX() + 20));
    EXPECT_EQ (filters.getWidth(), 175);
    ASSERT_TRUE (drag (info.getResizer(), page->getScreenX() + 300));
    EXPECT_EQ (info.getWidth(), 400);
    EXPECT_EQ (list().getRight(), 1200 - 400 - 10);
    ASSERT_TRUE (drag (info.getResizer(), page->getScreenX() + 1190));
    EXPECT_EQ (info.getWidth(), 150);
    EXPECT_EQ (list().getBounds(), juce::Rectangle<int> (175 + 20, 1, 1200 - 175 - 150 - 30, 599));

    page.reset();
    makePage();
    EXPECT_EQ (page->getFiltersSide().getWidth(), 175);
    EXPECT_EQ (page->getInspectorSide().getWidth(), 150);
}

TEST_F (LibrarianPage, ScopesFiltersAndTheEmptiedCollection)
{
    auto& filters = page->getFiltersSide();
    auto& scope = filters.getScopeBox();
    ASSERT_EQ (scope.getNumItems(), 8);
    EXPECT_EQ (scope.getItemText (0), "All Data");
    EXPECT_EQ (scope.getItemText (7), "Set Lists");
    EXPECT_EQ (scope.getText(), "Performances");
    EXPECT_EQ (list().getModel().getDataTypes(), juce::Array<int> { 5 });
    EXPECT_TRUE (filters.getCategories().isVisible());
    snapshot (*page, "LibrarianPage-Performances");

    scope.setSelectedId (7); // "Effects"
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() == 1; }));
    EXPECT_FALSE (filters.getCategories().isVisible());
    EXPECT_EQ (filters.getCollections().getY(), filters.getCategories().getY()); // moved up
    ASSERT_EQ (filters.getCollections().getButtonList().getButtons().size(), 1u);
    EXPECT_EQ (filters.getCollections().getButtonList().getButtons()[0]->getButtonText(), "Rooms");
    selectRecords ({ hallRow });
    snapshot (*page, "LibrarianPage-Effects");

    // Performances of collection "Beta 2" only: deleting its one sound shows rows again.
    scope.setSelectedId (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() == 3; }));
    filters.getCollections().getButtonList().findButton ("Beta 2")->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() == 1; }));
    selectRecords ({ leadRow });
    list().DoDelete();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && list().getListBox().getNumRows() == 2; }));
    EXPECT_TRUE (list().getModel().getSearchAndSort().collections.isEmpty());
    EXPECT_EQ (filters.getCollections().getButtonList().findButton ("Beta 2"), nullptr);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (LibrarianPage, InspectorShowsTheSelectionAndWritesOnlyTheEditedField)
{
    PointerLock pointer;
    auto reader = connectProductClient (port, "LibrarianReader");
    ASSERT_NE (reader, nullptr);
    auto& undo = *context->getLibrarianUndoManager();

    selectRecords ({ padRow });
    EXPECT_EQ (inspector().getCountLabel().getText(), "1 of 3 items selected");
    EXPECT_EQ (inspector().nameEditor->getText(), "Pad");
    EXPECT_TRUE (inspector().nameEditor->isEnabled());
    EXPECT_FALSE (inspector().lockIcon->isVisible());

    // Author typed on the desktop and left with Tab: one write, read back by a second client.
    ASSERT_TRUE (showOnDesktop (*page, { 30, 30 }));
    auto& author = *inspector().authorEditor;
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (author, author.getLocalBounds().getCentre()) + " click 1"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return author.hasKeyboardFocus (true); }));
    ASSERT_TRUE (xdotool ("key ctrl+a type Mia"));
    ASSERT_TRUE (xdotool ("key Tab"));
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          SD::Record record;
                                          reader->checkpoint (1000);
                                          return ! context->isBusy() && reader->getSoundLibrary()->readRecord (padRow, record)
                                                 && record.info().author() == "Mia";
                                      }));
    EXPECT_EQ (undo.getUndoDescription(), "Update Author");
    EXPECT_EQ (nameOf (*reader, padRow), "Pad");

    // Name over three records numbers them; undo and redo write the old and the new names.
    selectRecords ({ padRow, leadRow, lockedRow });
    EXPECT_EQ (inspector().getCountLabel().getText(), "3 of 3 items selected");
    EXPECT_TRUE (inspector().lockIcon->isVisible());
    EXPECT_FALSE (inspector().nameEditor->isEnabled());
    EXPECT_TRUE (inspector().hasWriteProtectedSelection());
    juce::ApplicationCommandInfo deleteInfo (juce::StandardApplicationCommandIDs::del);
    list().getCommandInfo (deleteInfo.commandID, deleteInfo);
    EXPECT_NE (deleteInfo.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    snapshot (*page, "LibrarianPage-WriteProtected");

    selectRecords ({ padRow, leadRow });
    EXPECT_EQ (inspector().authorEditor->getText(), Corvane::Common::InspectorMetadata::multipleValuesText);
    inspector().nameEditor->setText ("Pad", false);
    inspector().UpdateDatabase ("Name");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && nameOf (*reader, leadRow) == "Pad_2"; }))
        << nameOf (*reader, leadRow);
    EXPECT_EQ (nameOf (*reader, padRow), "Pad_1");
    snapshot (*page, "LibrarianPage-Several");

    ASSERT_TRUE (undo.undo());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && nameOf (*reader, leadRow) == "Lead"; }));
    EXPECT_EQ (nameOf (*reader, padRow), "Pad");
    ASSERT_TRUE (undo.redo());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! context->isBusy() && nameOf (*reader, leadRow) == "Pad_2"; }));

    // Two records with the same name: editing Author renames nothing.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumSelectedRows() == 2; }));
    inspector().refresh();
    inspector().authorEditor->setText ("Zed", false);
    inspector().UpdateDatabase ("Author");
    ASSERT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          SD::Record record;
                                          return ! context->isBusy() && reader->getSoundLibrary()->readRecord (leadRow, record)
                                                 && record.info().author() == "Zed";
                                      }));
    EXPECT_EQ (nameOf (*reader, leadRow), "Pad_2");
    EXPECT_EQ (nameOf (*reader, padRow), "Pad_1");
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}
} // namespace CorvaneEditorTest
