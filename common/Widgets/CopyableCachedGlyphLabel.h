#pragma once

#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CopyableComponentBase.h"

namespace Corvane::Common
{
/** A label with a right-click menu that copies the section it names to the clipboard and pastes
    the clipboard onto it. */
class CopyableCachedGlyphLabel : public CopyableComponentBase<CachedGlyphLabel>
{
public:
    /** A label for section (not owned), showing text in font with the justification. */
    CopyableCachedGlyphLabel (ParameterModelSection* section, const juce::String& text, const juce::Font& font,
                              juce::Justification justification);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopyableCachedGlyphLabel)
};
} // namespace Corvane::Common
