// The product's LIBRARIAN page painted with the product's look-and-feel, as the main component
// shows it, against the test instrument over 127.0.0.1; the snapshots stay in the build tree.
#include "../../common/Librarian/LibrarianInstrument.h"

#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/LibrarianFiltersComponent.h"
#include "product/Librarian/SonavexLibrarianComponent.h"
#include "product/Widgets/SonavexLookAndFeel.h"

#include "Snapshots.h"

namespace CorvaneEditorTest
{
class SonavexLibrarianPage : public LibrarianInstrumentTest
{
protected:
    void SetUp() override
    {
        LibrarianInstrumentTest::SetUp();
        ASSERT_NE (context, nullptr);
        context->installLookAndFeel (std::make_unique<Corvane::Sonavex::SonavexLookAndFeel>(), Corvane::Common::getRobotoTypeface());
        windows = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        page = std::make_unique<Corvane::Sonavex::SonavexLibrarianComponent> (*context, *windows, nullptr);
        page->setSize (1200, 600);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() == 3; }));
    }

    void TearDown() override
    {
        page.reset();
        windows.reset();
        if (context != nullptr)
            context->installLookAndFeel (nullptr, nullptr);
        LibrarianInstrumentTest::TearDown();
    }

    Corvane::Common::LibrarianListComponent& list() { return page->getList(); }

    void selectRecords (std::initializer_list<std::int64_t> ids)
    {
        auto& box = list().getListBox();
        box.deselectAllRows();
        for (auto id : ids)
            for (int row = 0; row < box.getNumRows(); ++row)
                if (list().getModel().getIdOfRow (row) == id)
                    box.selectRow (row, false, false);
        handlePostedMessages();
    }

    /** The colour of the page's snapshot at the middle of a list row, left of its text. */
    juce::Colour rowColour (const juce::Image& image, int row)
    {
        auto& box = list().getListBox();
        const auto bounds = page->getLocalArea (&box, box.getRowPosition (row, true));
        return image.getPixelAt (bounds.getX() + 2, bounds.getCentreY());
    }

    std::unique_ptr<Corvane::Common::SetListWindowManager> windows;
    std::unique_ptr<Corvane::Sonavex::SonavexLibrarianComponent> page;
};

// Rows and cells are the look-and-feel's to paint: with the product's, the list shows its rows,
// the selected ones in the selection colour, and the inspector shows the lock of a protected item.
TEST_F (SonavexLibrarianPage, PerformancesAndEffectsWithOneSeveralAndWriteProtectedItems)
{
    auto* lookAndFeel = dynamic_cast<Corvane::Sonavex::SonavexLookAndFeel*> (&page->getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    const auto selected = lookAndFeel->findColour (Corvane::Common::CommonLookAndFeel::selectedRowColourId);
    ASSERT_NE (selected, lookAndFeel->findColour (Corvane::Common::CommonLookAndFeel::evenRowColourId));
    auto& inspector = page->getInspectorSide().getInspector();

    struct Shot
    {
        const char* name;
        std::initializer_list<std::int64_t> ids;
    };
    EXPECT_EQ (page->getFiltersSide().getScopeBox().getText(), "Performances");
    for (const auto& [name, ids] : { Shot { "One", { padRow } }, Shot { "Several", { padRow, leadRow } },
                                     Shot { "WriteProtected", { padRow, leadRow, lockedRow } } })
    {
        selectRecords (ids);
        const auto image = snapshot (*page, juce::String ("SonavexLibrarianPage-Performances-") + name);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ (rowColour (image, row) == selected, list().getListBox().isRowSelected (row)) << name << " row " << row;
        EXPECT_EQ (inspector.getCountLabel().getText(), juce::String (ids.size()) + " of 3 items selected");
        EXPECT_EQ (inspector.lockIcon->isVisible(), ids.size() == 3) << name;
    }

    page->getFiltersSide().getScopeBox().setSelectedId (7); // "Effects"
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list().getListBox().getNumRows() == 1; }));
    selectRecords ({ hallRow });
    const auto image = snapshot (*page, "SonavexLibrarianPage-Effects-One");
    EXPECT_EQ (rowColour (image, 0), selected);
    EXPECT_EQ (inspector.getCountLabel().getText(), "1 of 1 item selected");
}
} // namespace CorvaneEditorTest
