// Input on the display that parallel GUI tests share: what one test leaves held down or sends
// without taking its turn must not reach what another types.
#include "DesktopInput.h"
#include "FindAndClick.h"
#include "PointerLock.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
TEST (SharedDisplayInput, AModifierLeftDownByAnEarlierHolderDoesNotTurnTypingIntoShortcuts)
{
    {
        // An earlier test whose release was lost: Control stays down on the display.
        const PointerLock earlier;
        ASSERT_TRUE (xdotool ("keydown Control_L"));
    }

    const PointerLock pointer;
    juce::TextEditor field;
    field.setSize (300, 30);
    ASSERT_TRUE (showOnDesktop (field, { 100, 100 }));
    ASSERT_TRUE (clickOn (field));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return field.hasKeyboardFocus (false); }));

    // Letters, digits and slashes are what Control turns into control codes.
    const juce::String typed ("/tmp/abc-XYZ019.qx");
    ASSERT_TRUE (xdotool ("type --delay 5 " + typed));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return field.getText() == typed; })) << field.getText();
    field.removeFromDesktop();
}

TEST (SharedDisplayInput, InputWithoutTakingTheDisplaysTurnFailsTheTestAndIsNotSent)
{
    for (const auto* arguments : { "mousemove 5 5", "click 1", "key a", "keydown ctrl", "type x", "key --window 1 Escape" })
    {
        bool sent = true;
        EXPECT_NONFATAL_FAILURE (sent = xdotool (arguments), "without holding PointerLock");
        EXPECT_FALSE (sent) << arguments;
    }
    EXPECT_TRUE (xdotool ("version")) << "what sends no input needs no turn";
}
} // namespace CorvaneEditorTest
