#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** The path of shape curve `shape` (clamped to 0..55) over area, started at `phase` (-0.5..0.5,
    negative wraps) of its cycle; shape 2 runs -1..1 and is drawn over the same height. */
juce::Path makeShapeCurvePath (juce::Rectangle<float> area, int shape, float phase);

/** Strokes that path in colour with thickness, with curved joints and rounded ends. */
void drawShapeCurve (juce::Graphics& g, juce::Rectangle<float> area, int shape, float phase, juce::Colour colour, float thickness);
} // namespace Corvane::Common
