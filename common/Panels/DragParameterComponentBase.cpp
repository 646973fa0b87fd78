/*
 * Turns mouse events into value changes of the connection under the mouse. Hovering picks the
 * current connection, a press opens a change gesture and stores the start value, drags write
 * values relative to that start, and the release closes the gesture. While the dragging flag is
 * set, hovering and further presses cannot switch the handle.
 */
#include "common/Panels/DragParameterComponentBase.h"

namespace Corvane::Common
{
DragParameterComponentBase::DragParameterComponentBase() = default;

void DragParameterComponentBase::beginDrag()
{
    if (currentConnection != nullptr)
        currentConnection->beginChangeGesture();
}

void DragParameterComponentBase::endDrag()
{
    if (currentConnection != nullptr)
        currentConnection->endChangeGesture();
}

void DragParameterComponentBase::paintBackground (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (backgroundColourId));
}

void DragParameterComponentBase::mouseMove (const juce::MouseEvent& e)
{
    if (! interactionEnabled || dragging)
        return;

    if (auto* found = getConnectionAt (e); found != currentConnection)
    {
        currentConnection = found;
        repaint();
    }
}

void DragParameterComponentBase::mouseExit (const juce::MouseEvent&)
{
    if (currentConnection != nullptr && ! dragging)
    {
        currentConnection = nullptr;
        repaint();
    }
}

void DragParameterComponentBase::mouseDown (const juce::MouseEvent& e)
{
    if (! interactionEnabled)
        return;

    if (dragging) // a second button while dragging: the open gesture stays the only one
        return;

    currentConnection = getConnectionAt (e);

    // A press beside the handles leaves dragging false, so the drag events that follow change
    // nothing.
    if (currentConnection == nullptr)
    {
        repaint();
        return;
    }

    beginDrag();
    dragging = true;
    // Drags are measured from this value rather than from the last one written, so rounding does
    // not add up and moving back to the press position restores the value.
    startValue = currentConnection->getNormalisedValue();
    repaint();
}

void DragParameterComponentBase::mouseDrag (const juce::MouseEvent& e)
{
    // Screen y grows downwards, so the sign is turned: moving up 50 pixels gives a delta of 50.
    if (interactionEnabled && dragging)
        dragBy (-juce::roundToInt (e.position.y - e.mouseDownPosition.y));
}

void DragParameterComponentBase::mouseUp (const juce::MouseEvent&)
{
    if (currentConnection == nullptr)
        return;

    if (dragging)
        endDrag();

    dragging = false;
    currentConnection = nullptr;
    repaint();
}

float DragParameterComponentBase::getDisplayValue (ParameterConnection* connection)
{
    if (connection == nullptr)
        return 0.0f;

    return connection->hasModulatedPosition() ? connection->getModulatedPosition() : connection->getNormalisedValue();
}

void DragParameterComponentBase::dragBy (int delta)
{
    // The height is a divisor below, so a component without height must not get that far.
    if (currentConnection == nullptr || getHeight() <= 0)
        return;

    // From 0.5, a delta of 50 at a height of 200 gives 0.75; a delta of 150 would give 1.25 and is
    // clamped to 1.
    const auto value = juce::jlimit (0.0f, 1.0f, startValue + (float)delta / (float)getHeight());
    currentConnection->setNormalisedValue (value);
}

void DragParameterComponentBase::attachTo (std::span<ParameterConnection* const> connections)
{
    for (auto* c : connections)
        if (c != nullptr)
            c->addListener (this);
}

void DragParameterComponentBase::detachFrom (std::span<ParameterConnection* const> connections)
{
    // The gesture must be closed while currentConnection is still set; endDrag does nothing on
    // null, and the gesture would stay open.
    if (dragging)
        endDrag();

    dragging = false;
    currentConnection = nullptr;

    for (auto* c : connections)
        if (c != nullptr)
            c->removeListener (this);
}
} // namespace Corvane::Common
