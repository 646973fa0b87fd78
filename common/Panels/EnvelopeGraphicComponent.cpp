#include "common/Panels/EnvelopeGraphicComponent.h"

#include "common/Parameter/Patch/AdsrParameterModel.h"

namespace Corvane::Common
{
namespace
{
constexpr int zeroLineColourId = 33;
constexpr int envelopeColourId = 34;

const std::array<const char*, EnvelopeGraphicComponent::numHandles> connectionNames {
    "Attack", "Decay", "Sustain", "Release", "Attack Curve", "Decay Curve", "Release Curve"
};

/** The control point of a quadratic segment from s to e with curve amount c: straight at 0. */
juce::Point<float> controlPoint (juce::Point<float> s, juce::Point<float> e, float c)
{
    const auto t = (c + 1.0f) / 2.0f;
    return { e.x - (e.x - s.x) * t, e.y - (e.y - s.y) * (1.0f - t) };
}

juce::Rectangle<float> cornerSquare (juce::Point<float> p)
{
    return juce::Rectangle<float> (p.x - 4.0f, p.y - 4.0f, 8.0f, 8.0f).expanded (2.0f);
}

juce::Rectangle<float> span (juce::Point<float> a, juce::Point<float> b)
{
    return juce::Rectangle<float> (a, b);
}
} // namespace

EnvelopeGraphicComponent::EnvelopeGraphicComponent (AdsrParameterModel* model)
{
    setModel (model);
}

EnvelopeGraphicComponent::~EnvelopeGraphicComponent()
{
    detachConnections();
}

void EnvelopeGraphicComponent::setModel (AdsrParameterModel* model)
{
    std::array<ParameterConnection*, numHandles> found {};

    if (model != nullptr)
        for (size_t i = 0; i < found.size(); ++i)
            found[i] = model->getConnection (connectionNames[i]);

    setConnections (found, model != nullptr && model->isAmpEnvelope());
}

void EnvelopeGraphicComponent::setConnections (const std::array<ParameterConnection*, numHandles>& newConnections,
                                               bool isAmp)
{
    detachConnections();
    connections = newConnections;
    ampEnvelope = isAmp;

    attachTo (connections);
    repaint();
}

void EnvelopeGraphicComponent::detachConnections()
{
    detachFrom (connections);
    connections = {};
}

float EnvelopeGraphicComponent::getValue (Handle handle) const
{
    return getDisplayValue (connections[(size_t)handle]);
}

EnvelopeGraphicComponent::Values EnvelopeGraphicComponent::getValues() const
{
    Values values {};

    for (int i = 0; i < numHandles; ++i)
        values[(size_t)i] = getValue ((Handle)i);

    return values;
}

juce::Rectangle<int> EnvelopeGraphicComponent::getGraphArea()
{
    return { 2, 4, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 8) };
}

EnvelopeGraphicComponent::Geometry EnvelopeGraphicComponent::buildEnvelope (juce::Rectangle<int> area,
                                                                            const Values& values, bool isAmp)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int y0 = isAmp ? y + h : y + h / 2;
    const int m = w / 4;
    const int aw = (int)(values[attack] * (float)m);
    const int dw = (int)(values[decay] * (float)m);
    const int rw = (int)(values[release] * (float)m);
    const int sw = w - m - dw - aw - 1;
    const int ys = (int)((float)(y + h) - (float)h * values[sustain]);

    Geometry g;
    auto& p = g.points;
    g.baseline = (float)y0;
    p[0] = { (float)x, (float)y0 };
    p[1] = { (float)(x + aw), (float)y };
    p[2] = { p[1].x + (float)dw, (float)ys };
    p[3] = { p[2].x + (float)sw, (float)ys };
    p[4] = { p[3].x + (float)rw, (float)y0 };

    g.path.startNewSubPath (p[0]);
    g.path.quadraticTo (controlPoint (p[0], p[1], values[attackCurve]), p[1]);
    g.path.quadraticTo (controlPoint (p[1], p[2], values[decayCurve]), p[2]);
    g.path.lineTo (p[3]);
    g.path.quadraticTo (controlPoint (p[3], p[4], values[releaseCurve]), p[4]);
    return g;
}

EnvelopeGraphicComponent::Handle EnvelopeGraphicComponent::findHandle (const Geometry& g, juce::Point<float> point)
{
    const auto& p = g.points;

    if (cornerSquare (p[1]).contains (point))
        return attack;

    if (cornerSquare (p[2]).contains (point))
        return decay;

    if (cornerSquare (p[4]).contains (point))
        return release;

    const auto dx = std::abs (p[3].x - p[2].x), dy = std::abs (p[3].y - p[2].y);
    const juce::Rectangle<float> sustainArea (juce::jmin (p[2].x, p[3].x) + 0.1f * dx,
                                              juce::jmin (p[2].y, p[3].y) - 4.0f, juce::jmax (0.0f, 0.8f * dx),
                                              juce::jmax (0.0f, dy + 8.0f));

    if (sustainArea.contains (point))
        return sustain;

    if (span ({ p[0].x, g.baseline }, p[1]).expanded (2.0f).contains (point))
        return attackCurve;

    if (span (p[1], p[2]).expanded (2.0f).contains (point))
        return decayCurve;

    if (span (p[3], p[4]).expanded (2.0f).contains (point))
        return releaseCurve;

    return noHandle;
}

juce::Point<float> EnvelopeGraphicComponent::getHandlePosition (const Geometry& g, Handle handle)
{
    const auto& p = g.points;
    const auto nearestOnPath = [&] (juce::Point<float> a, juce::Point<float> b)
    {
        juce::Point<float> onPath;
        g.path.getNearestPoint (span (a, b).getCentre(), onPath);
        return onPath;
    };

    switch (handle)
    {
        case attack:
            return p[1];
        case decay:
            return p[2];
        case release:
            return p[4];
        case sustain:
            return span (p[2], p[3]).getCentre();
        case attackCurve:
            return nearestOnPath (p[0], p[1]);
        case decayCurve:
            return nearestOnPath (p[1], p[2]);
        case releaseCurve:
            return nearestOnPath (p[3], p[4]);
        case numHandles:
        case noHandle:
            break;
    }

    return {};
}

EnvelopeGraphicComponent::Handle EnvelopeGraphicComponent::handleOf (ParameterConnection* connection) const
{
    if (connection != nullptr)
        for (int i = 0; i < numHandles; ++i)
            if (connections[(size_t)i] == connection)
                return (Handle)i;

    return noHandle;
}

void EnvelopeGraphicComponent::paint (juce::Graphics& g)
{
    paintBackground (g);

    if (! ampEnvelope)
        drawZeroLine (g);

    const auto geometry = buildEnvelope (getGraphArea(), getValues(), ampEnvelope);
    drawEnvelope (g, geometry.path);

    if (getCurrentConnection() != nullptr)
        drawActiveHandle (g, geometry);
}

void EnvelopeGraphicComponent::drawZeroLine (juce::Graphics& g)
{
    g.setColour (getLookAndFeel().findColour (zeroLineColourId));
    g.fillRect (0, getHeight() / 2, getWidth(), 2);
}

void EnvelopeGraphicComponent::drawEnvelope (juce::Graphics& g, const juce::Path& path)
{
    g.setColour (getLookAndFeel().findColour (envelopeColourId));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void EnvelopeGraphicComponent::drawActiveHandle (juce::Graphics& g, const Geometry& geometry)
{
    const auto handle = handleOf (getCurrentConnection());

    if (handle == noHandle)
        return;

    const auto colour =
        handle == sustain ? sustainHandleColour : (handle >= attackCurve ? curveHandleColour : timeHandleColour);
    const auto centre = getHandlePosition (geometry, handle);
    g.setColour (juce::Colour (colour));
    g.fillEllipse (centre.x - 4.0f, centre.y - 4.0f, 8.0f, 8.0f);
}

ParameterConnection* EnvelopeGraphicComponent::getConnectionAt (const juce::MouseEvent& e)
{
    const auto handle = findHandle (buildEnvelope (getGraphArea(), getValues(), ampEnvelope), e.position);
    return handle == noHandle ? nullptr : connections[(size_t)handle];
}

void EnvelopeGraphicComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* current = getCurrentConnection();

    if (! isInteractionEnabled() || ! isDragging() || current == nullptr)
        return;

    int d = handleOf (current) == sustain ? -juce::roundToInt (e.position.y - e.mouseDownPosition.y)
                                          : juce::roundToInt (e.position.x - e.mouseDownPosition.x);

    if (current->getName().contains ("Curve"))
        d = -d;

    dragBy (d);
}
} // namespace Corvane::Common
