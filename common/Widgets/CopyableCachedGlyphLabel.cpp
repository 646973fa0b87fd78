/*
 * Passes the section pointer to the copying base, which does not own it, and the other arguments
 * to the label.
 */
#include "common/Widgets/CopyableCachedGlyphLabel.h"

namespace Corvane::Common
{
CopyableCachedGlyphLabel::CopyableCachedGlyphLabel (ParameterModelSection* owner, const juce::String& text,
                                                    const juce::Font& font, juce::Justification justification)
    : CopyableComponentBase<CachedGlyphLabel> (owner, text, font, justification)
{
}
} // namespace Corvane::Common
