/*
 * Draws five points on a plane and turns mouse drags into changes of their X and Y connections.
 * The connections are the only store of the positions: painting and hit testing both recompute
 * them through getPointPositions. Hovering sets activePoint, a press on a point opens a change
 * gesture on its connections, and release closes it. While dragging is true, activePoint is a
 * valid index and hovering cannot change it.
 */
#include "common/Panels/VectorEnvelopeGraphicComponent.h"

#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

namespace Corvane::Common
{
namespace
{
constexpr int backgroundColourId = 32, gridColourId = 33, lineColourId = 34, letterColourId = 38;

// A missing connection counts as 0, which puts the point on the centre line of that axis.
int valueOf (ParameterConnection* c)
{
    return c != nullptr ? c->getIndex() : 0;
}
} // namespace

VectorEnvelopeGraphicComponent::VectorEnvelopeGraphicComponent (VectorEnvelopeParameterModel& model)
{
    // The positions are every other subsection, the durations between them.
    const auto& sections = model.getSubsectionEntries();

    // Points 0 to 4 read subsections 0, 2, 4, 6 and 8, with X as the first entry and Y as the
    // second. If the model has fewer, the remaining connections stay null, so every use checks for
    // null.
    for (int k = 0; k < numPoints && 2 * k < sections.size(); ++k)
    {
        const auto& entries = sections[2 * k].section->getConnectionEntries();

        for (int axis = 0; axis < 2 && axis < entries.size(); ++axis)
            if ((connections[(size_t)k][(size_t)axis] = entries[axis].connection) != nullptr)
                connections[(size_t)k][(size_t)axis]->addListener (this);
    }

    repaint();
    // A colour set on the component itself takes precedence over the look and feel's colour for
    // the same id.
    setColour (gridColourId, juce::Colour (0xffb3b3b3));
}

VectorEnvelopeGraphicComponent::~VectorEnvelopeGraphicComponent()
{
    // Closes a gesture still open if the component is deleted in mid-drag, so that each begin has
    // its end.
    if (dragging)
        for (auto* c : connections[(size_t)activePoint])
            if (c != nullptr)
                c->endChangeGesture();

    for (auto& point : connections)
        for (auto* c : point)
            if (c != nullptr)
                c->removeListener (this);
}

juce::Rectangle<float> VectorEnvelopeGraphicComponent::getPlotBounds()
{
    return { 20.0f, 20.0f, (float)juce::jmax (getWidth() - 40, 0), (float)juce::jmax (getHeight() - 40, 0) };
}

juce::Point<float> VectorEnvelopeGraphicComponent::positionOf (juce::Rectangle<float> plot, int x, int y)
{
    // The half width less 1 keeps the largest value inside the plot, and offsets are cut to whole
    // pixels after adding 0.5. In a 160 pixel plot at 20, s is 79, so x = 64 gives 39.8, then 40,
    // and is drawn at 100 + 40 = 140. The width scales Y as well, which relies on a square plot.
    const auto s = plot.getWidth() * 0.5f - 1.0f;
    const auto sx = plot.getX() + plot.getWidth() * 0.5f + (float)(int)((float)x * (1.0f / 127.0f) * s + 0.5f);
    const auto sy = plot.getY() + plot.getHeight() * 0.5f - (float)(int)((float)y * (1.0f / 127.0f) * s + 0.5f);
    return { sx, sy };
}

int VectorEnvelopeGraphicComponent::hitTest (const std::array<juce::Point<float>, numPoints>& positions, int active,
                                             juce::Point<float> p)
{
    for (int k = 0; k < numPoints; ++k)
    {
        // The larger box makes the active point harder to lose at its edge: around 100 it spans 93
        // to 107, the others 95 to 105. Where boxes overlap, the lowest index wins.
        const auto half = k == active ? 7.0f : 5.0f;
        const auto& c = positions[(size_t)k];

        if (juce::Rectangle<float> (c.x - half, c.y - half, 2.0f * half, 2.0f * half).contains (p))
            return k;
    }

    return -1;
}

juce::Point<float> VectorEnvelopeGraphicComponent::getPointPosition (int point)
{
    return positionOf (getPlotBounds(), valueOf (getConnection (point, false)), valueOf (getConnection (point, true)));
}

std::array<juce::Point<float>, VectorEnvelopeGraphicComponent::numPoints>
VectorEnvelopeGraphicComponent::getPointPositions()
{
    std::array<juce::Point<float>, numPoints> positions;

    for (int k = 0; k < numPoints; ++k)
        positions[(size_t)k] = getPointPosition (k);

    return positions;
}

int VectorEnvelopeGraphicComponent::pointAt (juce::Point<float> p)
{
    return hitTest (getPointPositions(), activePoint, p);
}

void VectorEnvelopeGraphicComponent::mouseMove (const juce::MouseEvent& e)
{
    if (dragging)
        return;

    if (const int found = pointAt (e.position); found != activePoint)
    {
        activePoint = found;
        repaint();
    }
}

void VectorEnvelopeGraphicComponent::mouseExit (const juce::MouseEvent&)
{
    if (activePoint >= 0 && ! dragging)
    {
        activePoint = -1;
        repaint();
    }
}

void VectorEnvelopeGraphicComponent::mouseDown (const juce::MouseEvent& e)
{
    if (dragging)
        return;

    // Tested again here because a press need not follow a mouse move, as with touch input.
    activePoint = pointAt (e.position);

    if (activePoint < 0)
        return;

    auto* x = getConnection (activePoint, false);
    auto* y = getConnection (activePoint, true);

    for (auto* c : { x, y })
        if (c != nullptr)
            c->beginChangeGesture();

    // The drag is measured from these starting values, not added up step by step, so rounding does
    // not accumulate and a point pushed past the edge returns with the mouse.
    startX = x != nullptr ? x->getNormalisedValue() : 0.0f;
    startY = y != nullptr ? y->getNormalisedValue() : 0.0f;
    dragging = true;
    repaint();
}

void VectorEnvelopeGraphicComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto pw = getPlotBounds().getWidth();

    // Also keeps a component too small for a plot from dividing by zero below.
    if (! dragging || pw <= 0.0f)
        return;

    const auto dx = (float)juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const auto dy = (float)juce::roundToInt (e.position.y - e.mouseDownPosition.y);

    // A drag across the full plot width covers the whole range: from 0.25, moving 40 pixels right
    // in a 160 pixel plot gives 0.5. Y subtracts because screen coordinates grow downwards.
    if (auto* x = getConnection (activePoint, false))
        x->setNormalisedValue (juce::jlimit (0.0f, 1.0f, startX + dx / pw));

    if (auto* y = getConnection (activePoint, true))
        y->setNormalisedValue (juce::jlimit (0.0f, 1.0f, startY - dy / pw));
}

void VectorEnvelopeGraphicComponent::mouseUp (const juce::MouseEvent&)
{
    // The press missed every point, so no gesture was opened.
    if (activePoint < 0)
        return;

    if (dragging)
        for (auto* c : connections[(size_t)activePoint])
            if (c != nullptr)
                c->endChangeGesture();

    dragging = false;
    // Removes the highlight until the next mouse move finds a point again.
    activePoint = -1;
    repaint();
}

void VectorEnvelopeGraphicComponent::paintBackground (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void VectorEnvelopeGraphicComponent::prepareTextStyle (juce::Graphics& g)
{
    g.setFont (juce::Font (11.0f));
    g.setColour (findColour (letterColourId));
}

void VectorEnvelopeGraphicComponent::drawGrid (juce::Graphics& g)
{
    const auto plot = getPlotBounds();
    const auto c = plot.getCentre();
    // One fifteenth of the width, so the seventh dot, at 7/15, stays inside the half width.
    const auto b = plot.getWidth() * 0.06666667f;
    g.setColour (findColour (gridColourId));
    const auto dot = [&g] (float x, float y) { g.fillRect (x, y, 1.0f, 1.0f); };

    dot (c.x, c.y);

    for (int i = 1; i <= 7; ++i)
    {
        const auto d = (float)i * b;
        dot (c.x + d, c.y);
        dot (c.x - d, c.y);
        dot (c.x, c.y + d);
        dot (c.x, c.y - d);
    }

    // The two offsets always add up to 7 steps, which puts the dots on straight lines between the
    // tips of the axes. With b = 10, f = 2 gives 20 across and 50 up or down.
    for (int f = 1; f <= 6; ++f)
        for (const auto sx : { -1.0f, 1.0f })
            for (const auto sy : { -1.0f, 1.0f })
                dot (c.x + sx * (float)f * b, c.y + sy * (float)(7 - f) * b);
}

void VectorEnvelopeGraphicComponent::paint (juce::Graphics& g)
{
    paintBackground (g);

    prepareTextStyle (g);
    // Grows into the 20 pixel margin around the plot, so the letters sit mostly outside it.
    const auto letters = getPlotBounds().expanded (12.0f);
    g.drawText ("A", letters, juce::Justification::centredLeft, true);
    g.drawText ("B", letters, juce::Justification::centredTop, true);
    g.drawText ("C", letters, juce::Justification::centredRight, true);
    g.drawText ("D", letters, juce::Justification::centredBottom, true);

    drawGrid (g);

    const auto positions = getPointPositions();
    juce::Path line;
    line.startNewSubPath (positions[0]);

    for (int k = 1; k < numPoints; ++k)
        line.lineTo (positions[(size_t)k]);

    g.setColour (findColour (lineColourId));
    g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Drawn last to first so that the lowest index ends on top, matching the point hitTest picks
    // in an overlap.
    for (int k = numPoints - 1; k >= 0; --k)
    {
        const auto half = k == activePoint ? 5.0f : 3.0f;
        const auto& p = positions[(size_t)k];
        g.setColour (juce::Colour (pointColours[(size_t)k]));
        g.fillEllipse (p.x - half, p.y - half, 2.0f * half, 2.0f * half);
    }
}
} // namespace Corvane::Common
