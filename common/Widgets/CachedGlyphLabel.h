#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** The text label of the editor: it lays its text out into glyphs when its size or text changes
    and paints those glyphs, instead of fitting the text anew on every paint. A new font takes
    effect at the next resize or text change, so callers set the font before the text. */
class CachedGlyphLabel : public juce::Label
{
public:
    /** A label named after and showing text, in font with the justification. */
    CachedGlyphLabel (const juce::String& text, const juce::Font& font, juce::Justification justification);
    /** Clears the glyph cache. */
    ~CachedGlyphLabel() override;

    /** Background, the cached glyphs (unless the editor shows) and a 1-pixel outline. */
    void paint (juce::Graphics& g) override;
    /** Gives a showing editor the whole label and lays the text out again. */
    void resized() override;
    /** Lays the text out again. */
    void textWasChanged() override;

    /** The text colour; colour 37 of the look-and-feel when the label is disabled. */
    virtual juce::Colour getTextColour();
    /** The outline colour; scaled by 0.71428573 (alpha kept) when the label is disabled. */
    virtual juce::Colour getOutlineColour();

    /** Lays the text out into the cache, inside the border, on as many lines as the height fits. */
    void updateGlyphCache();
    /** One past the right edge of the cached text (whitespace included); 1 when the cache is empty. */
    int getCachedTextRight() const;
    /** The cached glyphs. */
    const juce::GlyphArrangement& getCachedGlyphs() const noexcept { return glyphs; }

private:
    juce::GlyphArrangement glyphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedGlyphLabel)
};
} // namespace Corvane::Common
