#pragma once

// The pop-up menu open on the test's display, read through the items' accessibility handlers, so
// that tests can click an item by its text.

#include "EditorTestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace CorvaneEditorTest
{
/** One item of an open pop-up menu as its accessibility handler reports it. */
struct OpenMenuItem
{
    juce::String text;
    bool ticked;
    bool enabled;
    juce::Component::SafePointer<juce::Component> component; // null once the menu has closed
};

/** The items of the pop-up menu open on the desktop, in order; empty when none is open. */
inline std::vector<OpenMenuItem> readOpenMenu()
{
    std::vector<OpenMenuItem> items;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents() && items.empty(); ++i)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr || ! window->isShowing())
            continue;

        for (auto* child : window->getChildren())
        {
            auto* handler = child->getAccessibilityHandler();
            if (handler == nullptr || handler->getRole() != juce::AccessibilityRole::menuItem)
                continue;
            items.push_back ({ handler->getTitle(), handler->getCurrentState().isChecked(),
                               handler->getActions().contains (juce::AccessibilityActionType::press), child });
        }
    }

    return items;
}

/** The component of the open menu's item with this text, or null. A menu takes no click in its
    first 250 ms, so that the release of the click that opened it picks nothing: an item is
    returned only once its menu has been seen open for longer, the message loop running meanwhile. */
inline juce::Component* findOpenMenuItem (const juce::String& text)
{
    // Held safely: a menu opened after the last one closed may be made at the same address.
    static juce::Component::SafePointer<juce::Component> lastMenu;
    static juce::uint32 firstSeen = 0;

    for (auto& item : readOpenMenu())
    {
        if (item.text != text || item.component == nullptr)
            continue;

        auto* menu = item.component->getParentComponent();
        const auto now = juce::Time::getMillisecondCounter();

        if (menu != lastMenu.getComponent())
        {
            lastMenu = menu;
            firstSeen = now;
        }

        if (const auto age = now - firstSeen; age < 300)
            runMessageLoopFor ((int) (300 - age));

        return item.component.getComponent();
    }

    return nullptr;
}

/** The title of the menu bar's menu named `name`, or null. */
inline juce::Component* findMenuBarTitle (juce::Component& menuBar, const juce::String& name)
{
    for (auto* child : menuBar.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == name)
            return child;
    return nullptr;
}
} // namespace CorvaneEditorTest
