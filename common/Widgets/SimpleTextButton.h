#pragma once

#include "common/Widgets/SimpleButtonLookAndFeel.h"

#include <memory>

namespace Corvane::Common
{
/** A text button with a look of its own colours and no outline; it never takes keyboard focus. */
class SimpleTextButton : public juce::TextButton
{
public:
    /** A button showing text in textColour (off and on) on buttonColour, buttonOnColour while on. */
    SimpleTextButton (const juce::String& text, juce::Colour buttonColour, juce::Colour buttonOnColour,
                      juce::Colour textColour, juce::Justification justification);
    /** Detaches and deletes the look-and-feel. */
    ~SimpleTextButton() override;

private:
    std::unique_ptr<SimpleButtonLookAndFeel> lookAndFeel;
};
} // namespace Corvane::Common
