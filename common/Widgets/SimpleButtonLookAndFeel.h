#pragma once

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
/** The look-and-feel of a text button with its own colours: rounded, with edges that join
    connected neighbours, and its text in at most two lines. */
class SimpleButtonLookAndFeel : public CommonLookAndFeel
{
public:
    /** A look with the button's colours, its text colour, its outline and the text's justification. */
    SimpleButtonLookAndFeel (juce::Colour buttonColour, juce::Colour buttonOnColour, juce::Colour textColour,
                             juce::Colour outlineColour, juce::Justification justification);

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool isHighlighted,
                               bool isDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;

    /** Sets the text height as a share of the button's height (0.6 unless set). */
    void setFontHeightFactor (float factor) noexcept { fontHeightFactor = factor; }
    /** The text height as a share of the button's height. */
    float getFontHeightFactor() const noexcept { return fontHeightFactor; }

private:
    juce::Justification justification;
    float fontHeightFactor = 0.6f;
};
} // namespace Corvane::Common
