/*
 * Decodes image data into a drawable once, recolours it and paints it scaled to the component's
 * bounds; without usable data the drawable stays null and nothing is painted.
 */
#include "common/Widgets/CenteredDrawable.h"

namespace Corvane::Common
{
CenteredDrawable::CenteredDrawable (const void* data, size_t size, juce::Colour colourToReplace, juce::Colour replacement)
{
    if (data != nullptr && size > 0)
        drawable = juce::Drawable::createFromImageData (data, size);

    if (drawable != nullptr && colourToReplace.getARGB() != 0)
        drawable->replaceColour (colourToReplace, replacement);
}

void CenteredDrawable::paint (juce::Graphics& g)
{
    if (drawable != nullptr)
        drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
} // namespace Corvane::Common
