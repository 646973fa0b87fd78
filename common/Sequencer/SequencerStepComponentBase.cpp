/*
 * Draws one step cell and turns mouse presses into selection calls on its row, which answers
 * through setSelected. A press can also open the value menu, at once on a selected cell or after a
 * 500 ms hold on an unselected one. The menu closes asynchronously, and its callback writes the
 * choice to the connection as an undoable edit. Cell and outline read colours from the container
 * and loop and solo state from the lane's connections at paint time, so a change there needs a
 * repaint.
 */
#include "common/Sequencer/SequencerStepComponentBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Sequencer/SequencerStepListComponentBase.h"

namespace Corvane::Common
{
namespace
{
juce::Path cellPath (juce::Rectangle<float> bounds, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (bounds, corner);
    return path;
}

const juce::PathStrokeType outlineStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

SequencerStepComponentBase::SelectionRectangle::SelectionRectangle (SequencerStepComponentBase& owner) : cell (owner)
{
    setAlwaysOnTop (true);
    // The outline covers the whole cell, so it must let presses through to the cell below.
    setInterceptsMouseClicks (false, false);
}

void SequencerStepComponentBase::SelectionRectangle::paint (juce::Graphics& g)
{
    auto& container = cell.getContainer();
    const auto path = cellPath (getLocalBounds().toFloat(), container.getCornerSize());

    // Solo wins over selection; a cell that is neither gets no outline.
    if (cell.isSoloStep())
    {
        g.setColour (container.getSoloColour());
        g.strokePath (path, outlineStroke (container.getSoloLineThickness()));
    }
    else if (cell.isSelected())
    {
        g.setColour (container.getSelectionColour());
        g.strokePath (path, outlineStroke (container.getSelectionLineThickness()));
    }
}

SequencerStepComponentBase::MenuPopupCallback::MenuPopupCallback (SequencerStepComponentBase& owner) : cell (&owner) {}

void SequencerStepComponentBase::MenuPopupCallback::modalStateFinished (int result)
{
    // The cell may have been deleted while the menu was open; the SafePointer is null then.
    auto* target = cell.getComponent();
    if (target == nullptr)
        return;

    // Cleared on dismissal too, since mouseDown refuses to open a menu while this flag is set.
    target->menuShowing = false;

    // Undoes the + 1 of showValueMenu: item 4 writes index 3, and 0 means the menu was dismissed.
    if (result != 0 && target->connection != nullptr)
    {
        target->connection->beginUndoTransaction ({});
        target->connection->setIndex (result - 1);
    }
}

SequencerStepComponentBase::SequencerStepComponentBase (SequencerStepListComponentBase& owner, ParameterConnection* c, int lane, int step)
    : row (owner), selectionRectangle (*this), connection (c), laneIndex (lane), stepIndex (step)
{
    if (connection != nullptr)
        connection->addListener (this);

    addAndMakeVisible (selectionRectangle);
}

SequencerStepComponentBase::~SequencerStepComponentBase()
{
    stopTimer();

    if (connection != nullptr)
        connection->removeListener (this);
}

SequencerStepListsComponent& SequencerStepComponentBase::getContainer() const { return row.getContainer(); }

void SequencerStepComponentBase::setConnection (ParameterConnection* newConnection)
{
    // The listener moves with the pointer, so the old connection no longer calls this cell.
    if (connection != nullptr)
        connection->removeListener (this);

    connection = newConnection;

    if (connection != nullptr)
        connection->addListener (this);

    if (valuePopup != nullptr)
    {
        valuePopup->setConnection (connection);
        if (valuePopup->isVisible())
            valuePopup->repaint();
    }

    repaint();
}

bool SequencerStepComponentBase::hasValueMenu (const juce::MouseEvent&) { return false; }

bool SequencerStepComponentBase::showsValuePopup() { return isBound() && valuePopup != nullptr; }

void SequencerStepComponentBase::showValueMenu()
{
    if (connection == nullptr)
        return;

    const int current = connection->getIndex();
    std::vector<Value> values;

    if (! connection->getAllowedValues (values))
        return;

    juce::PopupMenu menu;
    for (const auto& value : values)
    {
        // Item ids are value + 1 because JUCE reserves id 0 for "nothing chosen". Value -1 would
        // map to that id, so it is left out.
        const int v = value.isInt() ? (int) value.toInt64() : 0;
        if (v == -1)
            continue;
        menu.addItem (v + 1, connection->getItemText (v, false), true, v == current);
    }

    // Set before the asynchronous menu opens; MenuPopupCallback resets it when the menu closes.
    menuShowing = true;
    auto* top = getTopLevelComponent();
    const auto area = top != nullptr ? top->getLocalArea (this, getLocalBounds()) : getLocalBounds();
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withTargetScreenArea (localAreaToGlobal (getLocalBounds()))
                            .withItemThatMustBeVisible (current + 1),
                        new MenuPopupCallback (*this));
    juce::ignoreUnused (area);
}

bool SequencerStepComponentBase::isBound() const { return connection != nullptr && connection->getObject() != nullptr; }

bool SequencerStepComponentBase::isInLoopRange() const
{
    if (! isBound())
        return false;

    auto* loopStart = row.laneConnection ("Loop Start Step");
    auto* loopEnd = row.laneConnection ("Loop End Step");
    // Both ends belong to the loop: start 2 and end 5 include steps 2, 3, 4 and 5. A start beyond
    // the end includes none.
    return loopStart != nullptr && loopEnd != nullptr && loopStart->getIndex() <= stepIndex && stepIndex <= loopEnd->getIndex();
}

bool SequencerStepComponentBase::isSoloStep() const
{
    auto* solo = row.laneConnection ("Solo Step Index");
    return solo != nullptr && solo->getObject() != nullptr && solo->getIndex() == stepIndex;
}

void SequencerStepComponentBase::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    selectionRectangle.repaint();
}

void SequencerStepComponentBase::setPlaying (bool shouldBePlaying)
{
    // The row calls this on its cells for each position update, so unchanged cells return without
    // repainting.
    if (playing == shouldBePlaying)
        return;

    playing = shouldBePlaying;
    repaint();
}

void SequencerStepComponentBase::paint (juce::Graphics& g)
{
    auto& container = getContainer();
    const auto bounds = getLocalBounds().toFloat();
    const auto path = cellPath (bounds, container.getCornerSize());

    if (isBound())
    {
        g.setFillType (container.getStepFill (bounds, playing, isInLoopRange(), laneIndex));
        g.fillPath (path);
    }
    else
    {
        g.setColour (container.getEmptyStepColour());
        g.fillPath (path);
        g.setColour (juce::Colour (0xff292929));
        g.strokePath (path, outlineStroke (1.0f));
    }
}

void SequencerStepComponentBase::resized() { selectionRectangle.setBounds (getLocalBounds()); }

void SequencerStepComponentBase::mouseEnter (const juce::MouseEvent&)
{
    if (connection != nullptr)
        if (auto* context = connection->getContext())
            context->showHelpText (connection->getHelpText());
}

void SequencerStepComponentBase::mouseExit (const juce::MouseEvent&)
{
    if (connection != nullptr)
        if (auto* context = connection->getContext())
            context->showHelpText ({});
}

void SequencerStepComponentBase::mouseDown (const juce::MouseEvent& event)
{
    // Tests the selected flag before the code below changes it. A press on an unselected cell
    // therefore selects it and has to be held for the menu.
    if (! event.mods.isRightButtonDown() && hasValueMenu (event) && ! menuShowing)
    {
        if (selected)
        {
            showValueMenu();
        }
        else
        {
            menuPending = true;
            startTimer (500);
        }
    }

    auto& container = getContainer();

    // A right press on a selected cell keeps a multiple selection intact for the row's context
    // menu; on another cell it first selects just that one.
    if (event.mods.isRightButtonDown())
    {
        if (! selected)
        {
            container.clearStepSelectionExcept (-1);
            row.selectStep (stepIndex);
        }
        return;
    }

    const bool shift = event.mods.isShiftDown();
    const bool ctrl = event.mods.isCommandDown();
    // Shift and ctrl extend this lane's selection, so its index is passed as the exception; a
    // plain press passes -1.
    container.clearStepSelectionExcept (shift || ctrl ? laneIndex : -1);

    if (shift)
    {
        const int anchor = row.getAnchorStep();
        // The range starts at the anchor only if something is selected and the anchor is still a
        // valid step, else at 0. With anchor 3, shift-clicking 7 selects 3..7; with no selection
        // it selects 0..7.
        const int from = row.getFirstSelectedStep() >= 0 && anchor >= 0 && anchor < row.getNumSteps() ? anchor : 0;
        row.selectStepRange (from, stepIndex);
    }
    else if (ctrl && selected)
    {
        row.deselectStep (stepIndex);
    }
    else
    {
        row.selectStep (stepIndex);
    }
}

void SequencerStepComponentBase::mouseDrag (const juce::MouseEvent& event)
{
    // Movement that JUCE counts as a drag cancels the held menu.
    menuPending = ! event.mouseWasDraggedSinceMouseDown();

    if (showsValuePopup() && ! valuePopup->isVisible())
        if (auto* top = getTopLevelComponent())
        {
            // The popup lives in the top-level component, so the cell's area is converted first. A
            // cell centred at x 200 gets a popup from 125 to 275, 5 pixels below it.
            const auto area = top->getLocalArea (this, getLocalBounds());
            valuePopup->showIn (*top, juce::Rectangle<int> (area.getCentreX() - 75, area.getBottom() + 5, 150, 40));
        }
}

void SequencerStepComponentBase::mouseUp (const juce::MouseEvent&)
{
    // The timer may still fire after a quick click; with this flag cleared it opens nothing.
    menuPending = false;

    if (valuePopup != nullptr && valuePopup->isVisible())
        valuePopup->hide();
}

void SequencerStepComponentBase::timerCallback()
{
    // JUCE timers repeat until stopped, and the hold should fire once.
    stopTimer();

    if (menuPending)
        showValueMenu();
}

// Gaining or losing a target switches the cell between its filled and empty look.
void SequencerStepComponentBase::connectionTargetChanged (ParameterConnection&) { repaint(); }
} // namespace Corvane::Common
