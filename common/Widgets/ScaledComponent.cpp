/*
 * Fits content laid out at a fixed size into the available space by a transform, not a new layout.
 */
#include "common/Widgets/ScaledComponent.h"

namespace Corvane
{
ScaledComponent::ScaledComponent (std::unique_ptr<juce::Component> contentToShow, int width, int height)
    : content (std::move (contentToShow)), baseWidth (width), baseHeight (height)
{
    content->setBounds (0, 0, baseWidth, baseHeight);
    addAndMakeVisible (content.get());
    // Comes last because a size change calls resized, which uses content.
    setSize (baseWidth, baseHeight);
}

ScaledComponent::~ScaledComponent() = default;

void ScaledComponent::resized()
{
    // Base 400 x 300 in 800 x 450 gives min (2, 1.5) = 1.5.
    scale = juce::jmin ((float) getWidth() / (float) baseWidth, (float) getHeight() / (float) baseHeight);
    content->setTransform (juce::AffineTransform::scale (scale));
}
} // namespace Corvane
