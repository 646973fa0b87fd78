#include "common/Widgets/CachedGlyphLabel.h"

namespace Corvane::Common
{
CachedGlyphLabel::CachedGlyphLabel (const juce::String& text, const juce::Font& font, juce::Justification justification)
    : juce::Label ({}, text), cachedFont (font), cachedJustification (justification)
{
    setFont (font);
    setJustificationType (justification);
}
} // namespace Corvane::Common
