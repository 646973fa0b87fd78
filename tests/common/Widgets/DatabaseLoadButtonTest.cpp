// The load button's copy and paste items for an attached section, against the editor fixture's
// instrument.
#include "WidgetTestSupport.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Librarian/DatabaseSearchAndSort.h"
#include "common/Widgets/DatabaseLoadButton.h"

#include "Clipboard/Clipboard.h"

using namespace CorvaneEditorTest;
using namespace Corvane::Common;

namespace
{
/** A program selection with no stored sounds behind it. */
class Selection : public DatabaseSelectableObject
{
public:
    int getDatabaseDataType() override { return 4; }
    juce::String getDisplayTypeName() override { return "Program"; }
};

class DatabaseLoadButtonTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();

        if (HasFatalFailure())
            return;

        context->initialise ("Widget Tests", "1.0");
        filter = std::make_unique<TestSection> (context.get(), "Patch");
        filter->setTitle ("Filter");
    }

    void TearDown() override
    {
        filter.reset();
        WidgetTest::TearDown();
    }

    juce::StringArray itemsOf (DatabaseLoadButton& button)
    {
        juce::PopupMenu menu;
        button.addMenuItems (menu);
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().isSeparator ? juce::String ("-") : juce::String (it.getItem().itemID) + " " + it.getItem().text);
        return texts;
    }

    std::unique_ptr<TestSection> filter;
    Selection selection;
    DatabasePopupOwner owner;
    DatabaseSearchAndSort state;
};
} // namespace

TEST_F (DatabaseLoadButtonTest, OffersCopyOnlyForAnAttachedSectionWithATarget)
{
    DatabaseLoadButton button (nullptr, owner, selection, state, juce::Font (11.0f), true);
    EXPECT_EQ (itemsOf (button), juce::StringArray ({ "2 Save Program...", "3 Rename..." }));

    button.setCopyPasteSection (filter.get());
    EXPECT_EQ (itemsOf (button), juce::StringArray ({ "2 Save Program...", "3 Rename..." })) << "unbound section";

    filter->setObject (context->getClient()->getObject ("|Patch"));
    EXPECT_EQ (itemsOf (button), juce::StringArray ({ "2 Save Program...", "3 Rename...", "-", "4 Copy Filter" }));

    // The fixture's patch is no storable object: the clipboard refuses the copy and offers no paste.
    button.menuItemChosen (4);
    EXPECT_TRUE (context->getClipboard()->getHeldTypeName().empty());
    EXPECT_EQ (itemsOf (button).size(), 4);

    // Results without a section or target do nothing.
    button.setCopyPasteSection (nullptr);
    button.menuItemChosen (4);
    button.menuItemChosen (5);
    EXPECT_TRUE (context->getClipboard()->getHeldTypeName().empty());
}
