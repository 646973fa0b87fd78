#include "common/Widgets/DividerComponent.h"

namespace Corvane::Common
{
DividerComponent::DividerComponent (std::optional<juce::Colour> colour)
{
    if (colour.has_value())
        setColour (lineColourId, *colour);
}

void DividerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (isEnabled() ? lineColourId : disabledLineColourId));
}
} // namespace Corvane::Common
