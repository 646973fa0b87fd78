/*
 * Draws the name of a step's multisample over the step, wrapped to at most two lines. Connection
 * callbacks refresh a cached display text, with any prefix up to the first colon removed, and
 * request a repaint. Painting then splits the cached text to the current width, so a resize needs
 * no new text.
 */
#include "product/Panels/WaveSequenceSampleSelector.h"

namespace Corvane::Sonavex
{
namespace
{
bool isBreakCharacter (juce::juce_wchar c)
{
    return c == ' ' || c == '-' || c == '/' || c == ':' || c == '.' || c == ',' || c == ';';
}

/** The number of leading characters of text that make its first line within maxWidth. */
int firstLineLength (const juce::String& text, const juce::Font& font, float maxWidth)
{
    if (font.getStringWidthFloat (text) <= maxWidth)
        return text.length();

    // lastBreak is the index of the latest break character that fits, and lastBreakX the x
    // position of its left edge.
    int lastBreak = -1;
    float lastBreakX = 0.0f;
    float left = 0.0f;

    for (int i = 0; i < text.length(); ++i)
    {
        const float right = font.getStringWidthFloat (text.substring (0, i + 1));

        if (right > maxWidth)
            return lastBreak >= 0 && lastBreakX >= maxWidth / 2.0f ? lastBreak : i;

        if (isBreakCharacter (text[i]))
        {
            lastBreak = i;
            lastBreakX = left;
        }

        left = right;
    }

    return text.length();
}

const juce::Font selectorFont() { return juce::Font (11.0f, juce::Font::plain); }
} // namespace

using SampleSelector = WaveSequenceSampleStepListComponent::SampleStepComponent::SampleSelector;

SampleSelector::SampleSelector (Common::ModulationManagerComponent* manager, Common::ParameterConnection* c, SampleStepComponent& owner)
    : TypedParameterWidget (manager, c), step (owner)
{
    setShowsModulationHighlight (false);
    refreshText();
}

SampleSelector::~SampleSelector() = default;

void SampleSelector::connectionValueChanged (Common::ParameterConnection& changed)
{
    TypedParameterWidget::connectionValueChanged (changed);
    refreshText();
}

void SampleSelector::connectionTargetChanged (Common::ParameterConnection& changed)
{
    // The shown text is a cached copy, so it has to be fetched again when the target changes, not
    // only when the value does.
    refreshText();
    TypedParameterWidget::connectionTargetChanged (changed);
}

void SampleSelector::refreshText()
{
    displayText = connection != nullptr ? displayTextFor (connection->getText (true)) : juce::String();
    repaint();
}

juce::String SampleSelector::displayTextFor (const juce::String& valueText)
{
    const int colon = valueText.indexOfChar (':');
    // "Bank: Grand" gives "Grand". A colon at index 0 does not count as a prefix, so ":Grand"
    // stays whole.
    return colon > 0 ? valueText.substring (colon + 1).trim() : valueText;
}

juce::StringArray SampleSelector::breakIntoLines (const juce::String& text, const juce::Font& font, float maxWidth)
{
    const int first = firstLineLength (text, font, maxWidth);
    if (first >= text.length())
        return { text };

    // Trimming removes a space at the break, but other break characters stay: "Piano-Soft" split
    // at the hyphen gives "Piano" and "-Soft".
    const auto rest = text.substring (first).trim();
    return { text.substring (0, first), rest.substring (0, firstLineLength (rest, font, maxWidth)) };
}

void SampleSelector::paint (juce::Graphics& g)
{
    if (connection == nullptr || connection->getObject() == nullptr)
        return;

    auto& container = step.getContainer();
    g.setColour (container.getValueTextColour (step.isPlaying(), step.isSelected(), step.getLaneIndex()));

    const auto font = selectorFont();
    // Leaves 2 pixels on each side. Below a width of 5 the limit is 0, so no character fits, the
    // lines come out empty and nothing is drawn.
    const float maxWidth = getWidth() < 5 ? 0.0f : (float) (getWidth() - 4);
    const auto lines = breakIntoLines (displayText, font, maxWidth);

    juce::GlyphArrangement glyphs;
    for (int i = 0; i < lines.size(); ++i)
        glyphs.addLineOfText (font, lines[i], 2.0f, 1.0f + (float) i * font.getHeight() + font.getAscent());

    if (glyphs.getNumGlyphs() == 0)
        return;

    // The -1 means all glyphs. The whole block is shifted so that its bounding box starts at
    // exactly (2, 1).
    const auto box = glyphs.getBoundingBox (0, -1, true);
    glyphs.moveRangeOfGlyphs (0, -1, 2.0f - box.getX(), 1.0f - box.getY());
    glyphs.draw (g);
}
} // namespace Corvane::Sonavex
