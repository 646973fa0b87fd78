#pragma once

// Input for GUI tests: xdotool on the test's display, components shown where it points, and
// synthesised mouse events for handlers that are called directly.

#include "EditorTestEnvironment.h"
#include "PointerLock.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace CorvaneEditorTest
{
/** A mouse event at position on component with modifiers, for calling a handler directly. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers, juce::Time time = juce::Time::getCurrentTime(),
                                      juce::Point<float> downPosition = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, position, modifiers, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, time, downPosition, time, 1, false);
}

/** Whether xdotool arguments press, move or type on the display's one pointer and keyboard, which
    other test processes share. Keys for a window that has the focus go through the display's
    keyboard too. */
inline bool sendsSharedInput (const juce::String& arguments)
{
    static const juce::StringArray commands { "mousemove", "mousemove_relative", "click", "mousedown", "mouseup",
                                              "key", "keydown", "keyup", "type" };
    return commands.contains (arguments.upToFirstOccurrenceOf (" ", false, false));
}

/** Runs xdotool with arguments on the test's display, keeping the message loop running. */
inline bool xdotool (juce::String arguments)
{
    if (sendsSharedInput (arguments) && ! PointerLock::isHeld())
    {
        ADD_FAILURE() << "input to the shared display without holding PointerLock: xdotool " << arguments;
        return false;
    }

    // A synchronous move to where the pointer already is waits for a motion that never comes.
    const juce::String syncMove ("mousemove --sync ");

    if (arguments.startsWith (syncMove))
    {
        const auto words = juce::StringArray::fromTokens (arguments.substring (syncMove.length()), " ", "");

        if (words.size() >= 2 && words[0].containsOnly ("0123456789") && words[1].containsOnly ("0123456789")
            && juce::Desktop::getMousePosition() == juce::Point<int> (words[0].getIntValue(), words[1].getIntValue()))
            arguments = "mousemove " + arguments.substring (syncMove.length());
    }

    juce::ChildProcess process;

    if (! process.start ("xdotool " + arguments))
        return false;

    while (process.isRunning())
        runMessageLoopFor (5);

    runMessageLoopFor (30);
    return process.getExitCode() == 0;
}

/** Holds a key down on the display until it goes out of scope, so that a failed step between press
    and release leaves no modifier down for what this or another test types next. */
class HeldKey
{
public:
    explicit HeldKey (const juce::String& keyName) : key (keyName), down (xdotool ("keydown " + key)) {}
    ~HeldKey()
    {
        if (down)
            xdotool ("keyup " + key);
    }

    HeldKey (const HeldKey&) = delete;
    HeldKey& operator= (const HeldKey&) = delete;

    bool isDown() const { return down; }

private:
    juce::String key;
    bool down;
};

/** Puts component on the desktop at a screen position and waits until it shows. */
inline bool showOnDesktop (juce::Component& component, juce::Point<int> screenPosition)
{
    // Windows of other tests on the shared display must not take this one's clicks.
    component.setTopLeftPosition (screenPosition);
    component.setAlwaysOnTop (true);
    component.addToDesktop (0);
    component.setVisible (true);
    return runMessageLoopUntil ([&]
                                { return component.isShowing() && component.getScreenPosition() == screenPosition; });
}

/** The screen point at local position of component. */
inline juce::String screenArguments (juce::Component& component, juce::Point<int> local)
{
    const auto p = component.localPointToGlobal (local);
    return juce::String (p.x) + " " + juce::String (p.y);
}
} // namespace CorvaneEditorTest
