/*
 * Gives a TextButton a private look-and-feel that is detached before it is freed.
 */
#include "common/Widgets/SimpleTextButton.h"

namespace Corvane::Common
{
SimpleTextButton::SimpleTextButton (const juce::String& text, juce::Colour buttonColour, juce::Colour buttonOnColour,
                                    juce::Colour textColour, juce::Justification justification)
    : juce::TextButton (text),
      lookAndFeel (std::make_unique<SimpleButtonLookAndFeel> (buttonColour, buttonOnColour, textColour,
                                                              juce::Colour (0x00000000), justification))
{
    setLookAndFeel (lookAndFeel.get());
    setWantsKeyboardFocus (false);
    // Refusing focus is not enough: a click could still hand it to a parent that wants it.
    setMouseClickGrabsKeyboardFocus (false);
}

SimpleTextButton::~SimpleTextButton()
{
    setLookAndFeel (nullptr);
}
} // namespace Corvane::Common
