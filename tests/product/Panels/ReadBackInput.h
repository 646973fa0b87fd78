#pragma once

// Real input on a panel shown on the test's display, and a second client that reads back what it
// changed on the instrument: what the panel tests against the test instrument and against the
// instrument program share.

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"

#include "API/Client/Client.h"
#include "API/Client/RemoteObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace CorvaneEditorTest
{
/** Waits for a condition with the deadline of the editor's tests. */
inline bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

/** Presses at a local point of component, moves by delta in four steps and releases; with a key
    name the key is held throughout. */
inline void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> delta, const juce::String& key = {})
{
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (component, from)));

    std::optional<HeldKey> held;

    if (key.isNotEmpty())
    {
        held.emplace (key);
        ASSERT_TRUE (held->isDown());
    }

    ASSERT_TRUE (xdotool ("mousedown 1"));

    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (component, from + delta * step / 4)));

    ASSERT_TRUE (xdotool ("mouseup 1"));
}

/** Clicks button (1 left, 3 right) at the centre of component. */
inline void click (juce::Component& component, int button)
{
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (component, component.getLocalBounds().getCentre())));
    ASSERT_TRUE (xdotool ("click " + juce::String (button)));
}

/** The reader's proxy of a path, once its value arrived. */
inline Corvane::ObjectReference<Corvane::RemoteObject> readBack (Corvane::Client& reader, const std::string& path)
{
    auto object = reader.getObject (path);
    EXPECT_NE (object, nullptr) << path;
    EXPECT_TRUE (reader.checkpoint (30000));
    return object;
}
} // namespace CorvaneEditorTest
