/*
 * Draws a preview of an LFO's waveform and offset line, and turns mouse positions on it into the
 * parameter to drag. setModel fetches the connections, and the getters read their current values
 * for both painting and hit testing, so what can be grabbed matches what is drawn. Grabbing the
 * line selects the offset, and grabbing the curve selects the start phase.
 */
#include "common/Panels/LfoGraphicComponent.h"

#include "common/Parameter/Patch/LfoParameterModel.h"

namespace Corvane::Common
{
namespace
{
// The order must match the indices used on connections, such as waveform, shape and offset:
// "Curve" is read through shape and "Curve Mode" through shapeMode.
const std::array<const char*, 6> connectionNames { "Waveform",    "Curve",        "Offset",
                                                   "Start Phase", "Random Phase", "Curve Mode" };

const juce::PathStrokeType waveformStroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
} // namespace

LfoGraphicComponent::LfoGraphicComponent (LfoParameterModel* lfo)
{
    setModel (lfo);
}

LfoGraphicComponent::~LfoGraphicComponent()
{
    detachConnections();
}

void LfoGraphicComponent::setModel (LfoParameterModel* lfo)
{
    // Comes first because detachFrom needs the old pointers, which the loop below overwrites. With
    // a null model the array stays all null.
    detachConnections();
    model = lfo;

    if (model != nullptr)
        for (size_t i = 0; i < connections.size(); ++i)
            connections[i] = model->getConnection (connectionNames[i]);

    attachTo (connections);

    repaint();
}

void LfoGraphicComponent::detachConnections()
{
    detachFrom (connections);
    connections = {};
}

int LfoGraphicComponent::getWaveform()
{
    return connections[waveform] != nullptr ? connections[waveform]->getIndex() : 0;
}

float LfoGraphicComponent::getShapeValue()
{
    return displayValue (shape);
}

float LfoGraphicComponent::getOffsetValue()
{
    return displayValue (offset);
}

float LfoGraphicComponent::getStartPhaseValue()
{
    return displayValue (startPhase);
}

float LfoGraphicComponent::getRandomPhaseValue()
{
    return displayValue (randomPhase);
}

bool LfoGraphicComponent::isSymmetricShape()
{
    // Index 0 of Curve Mode is the symmetric form; without a model or connection the answer is
    // false.
    return model != nullptr && connections[shapeMode] != nullptr && connections[shapeMode]->getIndex() == 0;
}

juce::Path LfoGraphicComponent::getWaveformPath()
{
    // Built afresh at each call from the current values. The qualifier picks the base class's
    // startPhase function, as the bare name serves as an index in this class.
    return buildWaveformPath (getGraphArea(), getWaveform(), getShapeValue(), isSymmetricShape(),
                              LfoGraphicComponentBase::startPhase (getStartPhaseValue(), getRandomPhaseValue()));
}

void LfoGraphicComponent::drawOffsetLine (juce::Graphics& g)
{
    // The null check keeps a missing offset connection from matching when no connection is
    // current.
    const bool active = getCurrentConnection() != nullptr && getCurrentConnection() == connections[offset];
    g.setColour (getLookAndFeel().findColour (active ? activeColourId : lineColourId));
    g.fillRect (2, getOffsetLineY (getHeight(), getOffsetValue()), juce::jmax (0, getWidth() - 4), 2);
}

void LfoGraphicComponent::drawWaveform (juce::Graphics& g)
{
    const bool active = getCurrentConnection() != nullptr && getCurrentConnection() == connections[startPhase];
    g.setColour (getLookAndFeel().findColour (active ? activeColourId : waveformColourId));
    g.strokePath (getWaveformPath(), waveformStroke);

    if (isRandomWaveform (getWaveform()))
        drawRandomLabel (g);
}

void LfoGraphicComponent::drawRandomLabel (juce::Graphics& g)
{
    // Alpha 0x99 is 60 percent, so the curve stays visible through the text.
    g.setColour (juce::Colour (0x99900000));
    g.setFont (juce::Font (36.0f));
    g.drawText ("RANDOM", getLocalBounds(), juce::Justification::centred, true);
}

float LfoGraphicComponent::getDragDelta (const juce::MouseEvent& e)
{
    auto* current = getCurrentConnection();

    // Measured from the mouse-down point, not from the previous event, as a fraction of the width.
    // Dragging right is negative: 41 pixels on a width of 205 give -0.2. The size checks avoid
    // dividing by zero.
    if (current != nullptr && current == connections[startPhase] && getWidth() > 0)
        return (float)-juce::roundToInt (e.position.x - e.mouseDownPosition.x) / (float)getWidth();

    // Down is positive here, as y grows downwards.
    if (current != nullptr && current == connections[offset] && getHeight() > 0)
        return (float)juce::roundToInt (e.position.y - e.mouseDownPosition.y) / (float)getHeight();

    return 0.0f;
}

LfoGraphicComponent::Hit LfoGraphicComponent::hitTest (juce::Point<float> point, int width, int height,
                                                       float offsetValue, bool randomPhaseOn, int waveformId,
                                                       const juce::Path& waveformPath)
{
    const int px = juce::roundToInt (point.x), py = juce::roundToInt (point.y);
    // The band is six pixels high: the two of the drawn line and two more on either side.
    const int f = getOffsetLineY (height, offsetValue) - 2;
    // At width 205 columns 2 to 202 count, just those the line is drawn on. Below width 5 the
    // range is empty.
    const int right = width < 5 ? 2 : width - 2;

    // Tested before the curve, so the offset line wins where the two cross.
    if (px > 1 && px < right && f <= py && py < f + 6)
        return Hit::offsetLine;

    // With a random phase or waveform the curve cannot be grabbed, but the offset line still can.
    if (randomPhaseOn || isRandomWaveform (waveformId))
        return Hit::nothing;

    juce::Path outline;
    // A 5-pixel stroke makes the 2-pixel curve easier to hit. The 8.0 passed to contains is JUCE's
    // tolerance for flattening curves, not extra reach.
    juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, waveformPath);
    return outline.contains ((float)px, (float)py, 8.0f) ? Hit::waveform : Hit::nothing;
}

ParameterConnection* LfoGraphicComponent::getConnectionAt (const juce::MouseEvent& e)
{
    const bool randomPhaseOn = connections[randomPhase] != nullptr && connections[randomPhase]->getIndex() != 0;

    switch (hitTest (e.position, getWidth(), getHeight(), getOffsetValue(), randomPhaseOn, getWaveform(),
                     getWaveformPath()))
    {
        case Hit::offsetLine:
            return connections[offset];
        case Hit::waveform:
            // Moving the curve sideways means changing its start phase, which getDragDelta handles
            // through the x distance.
            return connections[startPhase];
        case Hit::nothing:
            break;
    }

    return nullptr;
}
} // namespace Corvane::Common
