/*
 * Checks the copy and paste menu that a template adds to a plain component, using two sections of
 * different kinds bound to the same patch object. Menu contents are read by building the menu
 * without showing it, while opening and closing go through right clicks and, in the last test, a
 * real popup on the desktop. The connection is switched off and on through the context, because a
 * menu needs both a bound target and a connection.
 */
#include "WidgetTestSupport.h"

#include "common/Widgets/CopyableComponentBase.h"

using namespace CorvaneEditorTest;
using Corvane::Common::CopyableComponentBase;

namespace
{
using CopyablePanel = CopyableComponentBase<juce::Component>;

/** A section of its own kind, bound to the instrument's "Patch". */
class KindSection : public TestSection
{
public:
    // The title is what the menu items name, as in "Copy Filter", while the object that is copied
    // is still called "Patch".
    KindSection (Corvane::Common::ApplicationContext* owner, const juce::String& kind) : TestSection (owner, "Patch")
    {
        setTitle (kind);
    }
};

class CopyableComponentBaseTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();

        if (HasFatalFailure())
            return;

        context->initialise ("Widget Tests", "1.0");
        filter = std::make_unique<KindSection> (context.get(), "Filter");
        envelope = std::make_unique<KindSection> (context.get(), "Envelope");
    }

    void TearDown() override
    {
        // Dismissed menus report back through the message loop. Running it for 50 ms lets those
        // results arrive before the sections and the context are destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopFor (50);
        filter.reset();
        envelope.reset();
        WidgetTest::TearDown();
    }

    static void click (CopyablePanel& panel, bool right)
    {
        panel.mouseDown (mouseEventAt (panel, { 5.0f, 5.0f },
                                       right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
    }

    // Each entry is the item id and its text, such as "4100 Copy Filter". When no menu is built
    // the array is empty.
    static juce::StringArray itemsOf (CopyablePanel& panel)
    {
        juce::StringArray texts;

        if (auto menu = panel.createMenu())
            for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
                texts.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);

        return texts;
    }

    std::unique_ptr<KindSection> filter, envelope;
};
} // namespace

TEST_F (CopyableComponentBaseTest, OpensAMenuOnlyOnARightClickWhileBoundAndConnected)
{
    CopyablePanel filterPanel (filter.get()), envelopePanel (envelope.get());
    filterPanel.setSize (100, 50);

    // Unbound: no menu, and a right click opens none; bound, the next one does.
    click (filterPanel, true);
    EXPECT_FALSE (filterPanel.isMenuOpen());
    EXPECT_TRUE (itemsOf (filterPanel).isEmpty());

    // Both sections get the same object, so the different item texts below can come from the
    // sections alone.
    for (auto* section : { filter.get(), envelope.get() })
        section->setObject (context->getClient()->getObject ("|Patch"));

    click (filterPanel, false);
    EXPECT_FALSE (filterPanel.isMenuOpen());

    // Nothing of the kind on the clipboard: the copy item only, named after the section's kind.
    EXPECT_EQ (itemsOf (filterPanel), juce::StringArray ({ "4100 Copy Filter" }));
    EXPECT_EQ (itemsOf (envelopePanel), juce::StringArray ({ "4100 Copy Envelope" }));

    // The target is still bound here, so the missing items are due to the connection alone.
    context->setConnected (false);
    EXPECT_TRUE (itemsOf (filterPanel).isEmpty());
}

TEST_F (CopyableComponentBaseTest, ResultsCopyOrPasteTheBoundTarget)
{
    /** Records what the menu asks of it; the clipboard always fits. */
    struct RecordingPanel : CopyablePanel
    {
        using CopyablePanel::CopyablePanel;
        bool canPaste (const Corvane::ObjectReference<Corvane::Object>&) override { return true; }
        void copy (const Corvane::ObjectReference<Corvane::Object>& t) override { calls.push_back ("copy " + std::string (t->getName())); }
        void paste (const Corvane::ObjectReference<Corvane::Object>& t) override { calls.push_back ("paste " + std::string (t->getName())); }
        std::vector<std::string> calls;
    };

    filter->setObject (context->getClient()->getObject ("|Patch"));
    RecordingPanel panel (filter.get());
    EXPECT_EQ (itemsOf (panel), juce::StringArray ({ "4100 Copy Filter", "4101 Paste Filter" }));

    for (int result : { 4100, 4101, 0, 7 })
        panel.menuResult (result);

    // The paste result now arrives without a connection and must not reach the target, so the list
    // still ends after two calls.
    context->setConnected (false);
    panel.menuResult (4101);
    EXPECT_EQ (panel.calls, (std::vector<std::string> { "copy Patch", "paste Patch" }));
}

TEST_F (CopyableComponentBaseTest, AMenuClosedWhileDisconnectedDoesNotBlockTheNextOne)
{
    filter->setObject (context->getClient()->getObject ("|Patch"));
    CopyablePanel panel (filter.get());
    panel.setSize (100, 50);
    // A real popup is opened below, so the panel has to be on the desktop.
    ASSERT_TRUE (showOnDesktop (panel, { 100, 100 }));

    click (panel, true);
    ASSERT_TRUE (panel.isMenuOpen());
    click (panel, true); // a second right click while one is open opens nothing new
    EXPECT_TRUE (panel.isMenuOpen());

    // The connection is lost before the menu closes, so the dismissal is reported while
    // disconnected. It must still clear the open state, or the right click after reconnecting
    // would be taken for one during an open menu.
    context->setConnected (false);
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissal is reported asynchronously, hence the wait instead of a direct check.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! panel.isMenuOpen(); }));
    click (panel, true);
    EXPECT_FALSE (panel.isMenuOpen()); // disconnected: no menu

    // Reconnecting is enough: the section is not bound again before the next click.
    context->setConnected (true);
    click (panel, true);
    EXPECT_TRUE (panel.isMenuOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! panel.isMenuOpen(); }));
    EXPECT_TRUE (context->getClipboard()->getHeldTypeName().empty()); // dismissing copies nothing
}
