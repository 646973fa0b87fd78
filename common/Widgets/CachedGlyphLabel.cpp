/*
 * Keeps a label's text as laid-out glyphs, so a repaint only draws what the last layout produced.
 * Resizing and text changes both lead to updateGlyphCache(), which rebuilds the arrangement from
 * the current font, border and justification; paint() and getCachedTextRight() read the result.
 * Changing one of those properties alone does not refresh the glyphs.
 */
#include "common/Widgets/CachedGlyphLabel.h"

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
CachedGlyphLabel::CachedGlyphLabel (const juce::String& text, const juce::Font& font, juce::Justification justification)
    : juce::Label (text, text)
{
    setFont (font);

    // The base class sets up the text before this object can lay it out, so the cache stays empty
    // until the first resize or text change.
    if (getJustificationType() != justification)
    {
        setJustificationType (justification);
        repaint();
    }
}

CachedGlyphLabel::~CachedGlyphLabel()
{
    glyphs.clear();
}

void CachedGlyphLabel::updateGlyphCache()
{
    // Clearing first means that empty text or a border that eats up the whole area leaves no stale
    // glyphs.
    glyphs.clear();

    const auto border = getBorderSize();
    const juce::Rectangle<int> area (border.getLeft(), border.getTop(), getWidth() - border.getLeftAndRight(),
                                     getHeight() - border.getTopAndBottom());
    const auto text = getText();

    if (text.isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const auto font = getFont();
    // Whole lines only: a 30-pixel area with a 13-pixel font gives 2 lines, a 10-pixel area still
    // gives 1.
    const int maxLines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
    glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), getJustificationType(), maxLines, getMinimumHorizontalScale());
}

int CachedGlyphLabel::getCachedTextRight() const
{
    if (glyphs.getNumGlyphs() == 0)
        return 1;

    const auto box = glyphs.getBoundingBox (0, -1, true);
    // Text starting at 4 and 50.5 wide gives 55.5, cut to 55.
    return (int) (box.getX() + box.getWidth() + 1.0f);
}

juce::Colour CachedGlyphLabel::getTextColour()
{
    return isEnabled() ? findColour (juce::Label::textColourId) : findColour (CommonLookAndFeel::disabledTextColourId);
}

juce::Colour CachedGlyphLabel::getOutlineColour()
{
    const auto colour = findColour (juce::Label::outlineColourId);
    return isEnabled() ? colour : CommonLookAndFeel::scaled (colour, 0.71428573f);
}

void CachedGlyphLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));

    if (! isBeingEdited())
    {
        if (g.getClipBounds().intersects (getLocalBounds()))
        {
            g.setColour (getTextColour());
            g.setFont (getFont());
            glyphs.draw (g);
        }

        g.setColour (getOutlineColour());
    }
    else if (isEnabled())
    {
        g.setColour (getOutlineColour());
    }

    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

void CachedGlyphLabel::resized()
{
    if (auto* editor = getCurrentTextEditor())
        editor->setBounds (getLocalBounds());

    updateGlyphCache();
}

void CachedGlyphLabel::textWasChanged()
{
    updateGlyphCache();
}
} // namespace Corvane::Common
