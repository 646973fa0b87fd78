#pragma once

// The editor application connected to the test instrument and driven as a user drives it, with
// xdotool: typing, dragging knobs, the window's menus. A second client, the reader, reads back
// what the instrument holds.

#include "EditorApplicationFixture.h"

#include "FindAndClick.h"
#include "OpenMenu.h"
#include "TestInstrumentSession.h"

#include "common/Librarian/LibrarianComponent.h"
#include "common/Librarian/LibrarianListComponent.h"
#include "common/Panels/BottomTabComponent.h"
#include "common/Panels/EditorComponent.h"
#include "common/Panels/FilterComponent.h"
#include "common/Widgets/PerformanceSaveLoadIncDecComponent.h"
#include "product/Panels/SonavexLayerComponent.h"

#include "API/Client/RemoteObject.h"

#include <memory>
#include <string>

namespace CorvaneEditorTest
{
/** Types text with xdotool a word at a time: its arguments are split at blanks. */
inline bool typeWords (const juce::String& text)
{
    const auto words = juce::StringArray::fromTokens (text, " ", {});
    for (int i = 0; i < words.size(); ++i)
        if ((i > 0 && ! xdotool ("key space")) || (words[i].isNotEmpty() && ! xdotool ("type --delay 40 " + words[i])))
            return false;
    return true;
}

/** Clicks into the text field, empties it and types text into it. Without a window manager a
    window gets the keyboard only by a click. */
inline bool replaceText (juce::TextEditor& field, const juce::String& text)
{
    return clickOn (field) && runMessageLoopUntil ([&] { return field.hasKeyboardFocus (false); }) && xdotool ("key ctrl+a BackSpace")
           && typeWords (text) && runMessageLoopUntil ([&] { return field.getText() == text; });
}

/** Presses the mouse on the component, moves it down by pixels in steps, and lets go. */
inline bool dragDown (juce::Component& component, int pixels)
{
    const auto centre = component.getScreenBounds().getCentre();
    juce::String steps;
    for (int moved = 5; moved <= pixels; moved += 5)
        steps << " mousemove " << centre.x << " " << centre.y + moved << " sleep 0.02";
    return xdotool ("mousemove --sync " + juce::String (centre.x) + " " + juce::String (centre.y)) && xdotool ("mousedown 1" + steps + " mouseup 1");
}

/** The showing dialog window whose content is a Content, or null. */
template <typename Content>
Content* openDialogContent()
{
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)); window != nullptr && window->isShowing())
            if (auto* content = dynamic_cast<Content*> (window->getContentComponent()))
                return content;
    return nullptr;
}

/** The editor connected to an instrument of the test instrument's kind, on its EDITOR page. */
class EditorAgainstTestInstrumentTest : public EditorApplicationTest
{
protected:
    void TearDown() override
    {
        // A failed step may leave a menu or a modal window that would take the next test's input.
        juce::PopupMenu::dismissAllActiveMenus();
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
                window->exitModalState (0);
        handlePostedMessages();
        reader.reset();
        EditorApplicationTest::TearDown();
    }

    /** Connects to the instrument on port, shows the EDITOR page and a reader of the instrument. */
    void openEditorPage (int port)
    {
        application->setPort (port);
        ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return context().isConnected() && ! application->isWaitingForSynth(); }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return application->getMainWindow()->isShowing(); }));
        application->getMainWindow()->toFront (true);
        auto& button = mainComponent().getHeader().getEditorButton();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return button.isShowing() && button.isEnabled(); }));
        ASSERT_TRUE (clickOn (button));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getMode() == 1 && mainComponent().getEditorPage() != nullptr; }));
        reader = connectProductClient (port, "Reader");
        ASSERT_NE (reader, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return performanceSelector().getSelectable().getSelectedObject() != nullptr; }));
    }

    Corvane::Sonavex::SonavexLayerComponent& layerA()
    {
        auto& page = dynamic_cast<Corvane::Common::EditorComponent&> (*mainComponent().getEditorPage());
        return dynamic_cast<Corvane::Sonavex::SonavexLayerComponent&> (*page.getLayerTabs()->getLayerPage (0));
    }

    Corvane::Common::EditorComponent& editorPage() { return dynamic_cast<Corvane::Common::EditorComponent&> (*mainComponent().getEditorPage()); }

    /** Clicks the bottom tab of that index and waits for its page. */
    juce::Component& openBottomTab (int index)
    {
        auto& bottom = *editorPage().getBottomComponent();
        auto* tab = bottom.getTabbedButtonBar().getTabButton (index);
        EXPECT_NE (tab, nullptr);
        EXPECT_TRUE (tab != nullptr && clickOn (*tab));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return bottom.getCurrentTabIndex() == index && bottom.getCurrentContentComponent() != nullptr; }));
        return bottom;
    }

    /** Clicks the header's LIBRARIAN button and shows the list's scope. */
    Corvane::Common::LibrarianListComponent& openLibrarian (int scope)
    {
        auto& button = mainComponent().getHeader().getLibrarianButton();
        EXPECT_TRUE (clickOn (button));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return mainComponent().getMode() == 0 && mainComponent().getLibrarianPage() != nullptr; }));
        auto& list = mainComponent().getLibrarianPage()->getList();
        list.setScope (scope);
        return list;
    }

    /** Clicks row of the list. */
    bool clickRow (Corvane::Common::LibrarianListComponent& list, int row)
    {
        auto& box = list.getListBox();
        const auto area = box.getRowPosition (row, true);
        return xdotool ("mousemove --sync " + screenArguments (box, area.getCentre())) && xdotool ("click 1")
               && runMessageLoopUntil ([&] { return box.isRowSelected (row); });
    }

    /** Waits until the librarian's work is over. */
    bool librarianIdle()
    {
        return runMessageLoopUntil ([&] { return ! context().isBusy(); });
    }

    Corvane::Common::PerformanceSaveLoadIncDecComponent& performanceSelector() { return *mainComponent().getHeader().getPerformanceSelector(); }
    juce::String headerName() { return performanceSelector().getLoadButton().getText(); }
    bool headerMarked() { return performanceSelector().getModifiedMark().isVisible(); }

    /** What the reader reads of the instrument's object at path, as text. */
    juce::String textOnInstrument (const std::string& path)
    {
        EXPECT_TRUE (reader->checkpoint (30000));
        auto object = reader->getObject (path);
        return object != nullptr ? juce::String (object->getTextForValue (object->getValue())) : juce::String ("(no " + path + ")");
    }

    /** Stores the current performance under name as a new row through the reader, as another
        editor's save does; answers the row. */
    std::int64_t storeByReader (const std::string& name)
    {
        auto performance = reader->getObject ("|Current Performance|Object");
        EXPECT_NE (performance, nullptr);
        if (performance == nullptr)
            return 0;
        reader->getObject ("|Current Performance|Object|Name")->setValue (Corvane::Value::makeText (name), Corvane::ChangeType::userAction);
        EXPECT_TRUE (reader->checkpoint (30000));
        return performance->writeToDatabase (0, nullptr);
    }

    /** Drags layer A's cutoff knob down as a user edits it, until the header marks the change. */
    void editCutoff()
    {
        auto& knob = layerA().getFilterPanel().getKnob (0).getWidget();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return knob.isShowing() && knob.isEnabled(); }));
        const auto before = knob.getValue();
        for (int attempt = 0; attempt < 3 && knob.getValue() == before; ++attempt)
        {
            application->getMainWindow()->toFront (true);
            ASSERT_TRUE (dragDown (knob, 30));
            runMessageLoopUntil ([&] { return knob.getValue() != before; }, 5000);
        }
        ASSERT_NE (knob.getValue(), before);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return headerMarked(); })) << "an edit marks the performance";
    }

    /** Opens the window's menu of that title by a click on the menu bar and clicks its item of
        that text. */
    void chooseFromMenu (const juce::String& menu, const juce::String& item)
    {
        auto* menuBar = application->getMainWindow()->getMenuBarComponent();
        ASSERT_NE (menuBar, nullptr);
        auto* title = findMenuBarTitle (*menuBar, menu);
        ASSERT_NE (title, nullptr) << menu;
        ASSERT_TRUE (clickOn (*title));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenMenuItem (item) != nullptr; }))
            << item << " not in " << menu << ", whose first item is " << (readOpenMenu().empty() ? juce::String() : readOpenMenu().front().text);
        ASSERT_TRUE (clickOn (*findOpenMenuItem (item))) << item;
    }

    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
};
} // namespace CorvaneEditorTest
