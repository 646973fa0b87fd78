/*
 * Turns a horizontal mouse drag into step changes of the bound connection. Pressing opens a change
 * gesture and remembers the index, dragging sets the index from the total distance and shows the
 * value popup, and releasing closes the gesture and the popup. Without a connection, pressing and
 * dragging change nothing.
 */
#include "common/Sequencer/EditableStartEndHandle.h"

#include "common/Sequencer/SequencerStepListComponentBase.h"

namespace Corvane::Common
{
EditableStartEndHandle::EditableStartEndHandle (ModulationManagerComponent* manager, ParameterConnection* c, int type,
                                                SequencerStepListComponentBase& owner)
    : StartEndHandle (manager, c, type, true), row (owner), popup (c, true)
{
}

EditableStartEndHandle::~EditableStartEndHandle() { popup.hide(); }

// The handle and the popup each keep the connection, so both must be switched or the popup would
// show the old value.
void EditableStartEndHandle::rebind (ParameterConnection* newConnection)
{
    setConnection (newConnection);
    popup.setConnection (newConnection);
    updateTooltip();
}

void EditableStartEndHandle::mouseEnter (const juce::MouseEvent& event)
{
    StartEndHandle::mouseEnter (event);
    highlighted = true;
    repaint();
}

void EditableStartEndHandle::mouseExit (const juce::MouseEvent& event)
{
    StartEndHandle::mouseExit (event);
    highlighted = false;
    repaint();
}

void EditableStartEndHandle::mouseDown (const juce::MouseEvent& event)
{
    StartEndHandle::mouseDown (event);

    if (connection == nullptr)
        return;

    connection->beginChangeGesture();
    dragStartIndex = connection->getIndex();
    row.getContainer().selectLane (row.getLaneIndex());
}

void EditableStartEndHandle::mouseDrag (const juce::MouseEvent& event)
{
    if (connection == nullptr)
        return;

    // Cells of width 0 (zoomed far out of view) give no step distance: nothing moves.
    const int w = row.getStepCellWidth();
    if (w > 0)
    {
        const int r = juce::roundToInt (event.getDistanceFromDragStartX());
        // Rounds to the nearest step on the distance without its sign, so left and right behave
        // alike. With cells 20 wide, 9 pixels give 0, 10 give 1, and -30 give -2.
        int moved = (std::abs (r) + w / 2) / w;
        if (r < 0)
            moved = -moved;
        // Counted from the index at the press, not the current one, so repeated drag events do not
        // add up.
        connection->setIndex (dragStartIndex + moved);
    }

    if (! popup.isShowing())
        if (auto* top = getTopLevelComponent())
        {
            const auto area = top->getLocalArea (this, getLocalBounds());
            // Subtracting 65, half the popup's width of 130, centres it below the handle.
            popup.showIn (*top, juce::Rectangle<int> (area.getCentreX() - 65, area.getBottom() + 5, 130, 40));
        }
}

void EditableStartEndHandle::mouseUp (const juce::MouseEvent& event)
{
    StartEndHandle::mouseUp (event);

    // Closes the gesture opened in mouseDown; the popup is hidden even without a connection.
    if (connection != nullptr)
        connection->endChangeGesture();

    if (popup.isShowing())
        popup.hide();
}
} // namespace Corvane::Common
