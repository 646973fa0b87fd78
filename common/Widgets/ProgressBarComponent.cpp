/*
 * Paints a bar from an atomic fraction that one thread may write while paint reads it, with
 * AsyncUpdater merging bursts of changes into fewer repaints.
 */
#include "common/Widgets/ProgressBarComponent.h"

namespace Corvane::Common
{
ProgressBarComponent::ProgressBarComponent() = default;

ProgressBarComponent::~ProgressBarComponent()
{
    cancelPendingUpdate();
}

void ProgressBarComponent::setProgress (double value)
{
    progress = value;
    triggerAsyncUpdate();
}

void ProgressBarComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (43));
    g.fillRect (getLocalBounds());

    const int innerWidth = std::max (getWidth() - 4, 0);
    // A width of 104 leaves 100 inside: 0.256 fills 25 pixels, and 1.5 is capped at 100.
    const int done = std::min (innerWidth, static_cast<int> (innerWidth * progress.load()));
    g.setColour (findColour (44));
    g.fillRect (2, 2, done, std::max (getHeight() - 4, 0));
}

void ProgressBarComponent::handleAsyncUpdate()
{
    repaint();
}

void ProgressBarComponent::timerCallback()
{
    repaint();
}
} // namespace Corvane::Common
