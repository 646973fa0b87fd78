/*
 * Prepares a cached-glyph label for use in a combo box: buffered to an image, left-aligned, with 4
 * pixels free on the left and 2 on the right.
 */
#include "common/Widgets/ComboBoxLabel.h"

ComboBoxLabel::ComboBoxLabel (const juce::String& text, const juce::Font& font)
    : CachedGlyphLabel (text, font, juce::Justification::centredLeft)
{
    if (getCachedComponentImage() == nullptr)
        setBufferedToImage (true);

    const juce::BorderSize<int> border (0, 4, 0, 2);

    if (getBorderSize() != border)
        setBorderSize (border);

    if (getJustificationType() != juce::Justification::centredLeft)
        setJustificationType (juce::Justification::centredLeft);

    setComponentID ("ComboBoxCachedGlyphLabel");
}
