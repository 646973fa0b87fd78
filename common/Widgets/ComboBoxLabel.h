#pragma once

#include "common/Widgets/CachedGlyphLabel.h"

/** The text label inside every combo box of the application; the common look-and-feel makes one
    for each combo box, which finds it again by the component ID "ComboBoxCachedGlyphLabel". */
class ComboBoxLabel : public Corvane::Common::CachedGlyphLabel
{
public:
    /** A label for the inside of a combo box, showing text in font. */
    ComboBoxLabel (const juce::String& text, const juce::Font& font);
};
