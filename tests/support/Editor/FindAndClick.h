#pragma once

// Finding a test's components below a parent or among the open windows, and clicking them with
// real input.

#include "DesktopInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace CorvaneEditorTest
{
/** The first component of Type below parent, depth first, that matches (any when matches is empty). */
template <typename Type>
Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& matches = nullptr)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child); found != nullptr && (matches == nullptr || matches (*found)))
            return found;
        if (auto* inner = findChild<Type> (*child, matches))
            return inner;
    }
    return nullptr;
}

/** The open file chooser window, or null. */
inline juce::FileChooserDialogBox* findOpenChooser()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return box;
    return nullptr;
}

/** Moves the pointer to the centre of component and clicks there with xdotool. */
inline bool clickOn (juce::Component& component)
{
    return xdotool ("mousemove --sync " + screenArguments (component, component.getLocalBounds().getCentre())) && xdotool ("click 1");
}
} // namespace CorvaneEditorTest
