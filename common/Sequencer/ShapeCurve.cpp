/*
 * Reads a precomputed table and turns it into a path scaled to the given rectangle, then strokes
 * it; the path is built anew on each call.
 */
#include "common/Sequencer/ShapeCurve.h"

#include "common/Application/StartupTables.h"

namespace Corvane::Common
{
juce::Path makeShapeCurvePath (juce::Rectangle<float> area, int shape, float phase)
{
    const int n = juce::jlimit (0, ShapeTables::numShapes - 1, shape);
    const int points = ShapeTables::numPoints;
    // A negative phase counts back from the end of the cycle: -0.25 starts three quarters into the
    // table, 0.25 one quarter.
    const int start = (int) (phase >= 0.0f ? phase * (float) points : phase * (float) points + (float) points);
    // Dividing by the number of points leaves the last point one step short of the right edge.
    const float step = area.getWidth() * (1.0f / (float) points);
    juce::Path path;

    for (int i = 0; i < points; ++i)
    {
        float v = shapeCurveTables.tables[n][((start + i) % points + points) % points];
        if (n == ShapeTables::sine)
            v = (v + 1.0f) * 0.5f;

        const float x = (float) i * step + area.getX();
        // Screen y grows downwards, so 1 lands on the top edge and 0 on the bottom.
        const float y = area.getY() + area.getHeight() - area.getHeight() * v;

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    return path;
}

void drawShapeCurve (juce::Graphics& g, juce::Rectangle<float> area, int shape, float phase, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.strokePath (makeShapeCurvePath (area, shape, phase),
                  juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace Corvane::Common
