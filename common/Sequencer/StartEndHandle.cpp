/*
 * Draws an 8 pixel triangle in one corner of the component; the type picks both the corner and the
 * colour, which is fixed at construction.
 */
#include "common/Sequencer/StartEndHandle.h"

namespace Corvane::Common
{
StartEndHandle::StartEndHandle (ModulationManagerComponent* manager, ParameterConnection* c, int type, bool opaque)
    : TypedParameterWidget<ComponentWithTooltip> (manager, c), handleType (type)
{
    colour = colourForType (type);
    // 0x73 is 115 of 255, about 45 percent opaque, so the step below shows through.
    if (! opaque)
        colour = colour.withAlpha ((juce::uint8) 0x73);
    updateTooltip();
}

juce::Colour StartEndHandle::colourForType (int type)
{
    return juce::Colour (type == 0 || type == 2 ? 0xff0ea300 : 0xffb41818);
}

void StartEndHandle::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    juce::Path path;

    // Types 0 and 1 sit in the top left and right corners, 2 and 3 in the bottom ones; any other
    // value is drawn like 3.
    switch (handleType)
    {
        case 0: path.addTriangle (0.0f, 0.0f, 8.0f, 0.0f, 0.0f, 8.0f); break;
        case 1: path.addTriangle (w - 8.0f, 0.0f, w, 0.0f, w, 8.0f); break;
        case 2: path.addTriangle (0.0f, h - 8.0f, 0.0f, h, 8.0f, h); break;
        default: path.addTriangle (w - 8.0f, h, w, h, w, h - 8.0f); break;
    }

    auto c = colour;
    if (highlighted)
    {
        // Moves a channel a fifth of the way to white: 0 becomes 51, 163 becomes 181 and 255
        // stays. Alpha is kept.
        const auto lighten = [] (juce::uint8 v) { return (juce::uint8) (int) (255.0 - (255.0 - v) * 0.8); };
        c = juce::Colour (lighten (c.getRed()), lighten (c.getGreen()), lighten (c.getBlue()), c.getAlpha());
    }

    g.setColour (c);
    g.fillPath (path);
}
} // namespace Corvane::Common
