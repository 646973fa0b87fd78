#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** A label made from a text, a font and a justification, which it keeps.
    Stand-in: the widgets subsystem completes it with its glyph cache. */
class CachedGlyphLabel : public juce::Label
{
public:
    /** A label showing text in font with the justification. */
    CachedGlyphLabel (const juce::String& text, const juce::Font& font, juce::Justification justification);

    /** The font given at construction. */
    const juce::Font& getCachedFont() const noexcept { return cachedFont; }

private:
    juce::Font cachedFont;
    juce::Justification cachedJustification;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedGlyphLabel)
};
} // namespace Corvane::Common
