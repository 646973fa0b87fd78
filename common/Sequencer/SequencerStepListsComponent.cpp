/*
 * Lays out sequencer lanes as a vertical stack of rows, sizes itself to hold them, and supplies
 * the default metrics, colours and fonts for their cells. Rows join through addRow, which also
 * routes their lane button clicks back here so that selecting one lane deselects the others. A
 * zoom change or an async update goes through updateSize, which derives width and height from the
 * rows and the zoom factor, and then resized places the rows. Lane models and playing steps are
 * handed on to rows by lane index, not by position in the list.
 */
#include "common/Sequencer/SequencerStepListsComponent.h"

#include "common/Parameter/Sequencer/SequencerParameterModel.h"
#include "common/Sequencer/SelectLaneButton.h"
#include "common/Sequencer/SequencerComponentBase.h"
#include "common/Sequencer/SequencerOutlineAddStepButton.h"
#include "common/Sequencer/SequencerStepListComponentBase.h"

namespace Corvane::Common
{
SequencerStepListsComponent::SequencerStepListsComponent (SequencerComponentBase* hostEditor, int buttonWidth, bool growable)
    : host (hostEditor), laneButtonWidth (buttonWidth), addSteps (growable)
{
}

SequencerStepListsComponent::~SequencerStepListsComponent() = default;

int SequencerStepListsComponent::getRowTopGap (int) { return 3; }
int SequencerStepListsComponent::getRowBottomGap (int) { return 2; }
int SequencerStepListsComponent::getRowHeight (int) { return 34; }
// The gap is taken out of the cell, so the pitch from step to step is exactly 16 * z: at zoom 4 a
// cell is 61 wide plus a gap of 3, giving 64.
int SequencerStepListsComponent::getStepWidth (int z) { return 16 * z - getStepGap (z); }
int SequencerStepListsComponent::getStepGap (int z) { return z == 4 ? 3 : 1; }

std::unique_ptr<juce::Component> SequencerStepListsComponent::createAddStepButton (SequencerStepListComponentBase&)
{
    return std::make_unique<SequencerOutlineAddStepButton> (*this);
}

juce::Font SequencerStepListsComponent::getValueFont() { return juce::Font (13.0f); }

juce::Colour SequencerStepListsComponent::getValueTextColour (bool, bool, int) { return juce::Colour (0xffb3b3b3); }

juce::Colour SequencerStepListsComponent::getValueBarColour (bool playing, bool, int)
{
    return juce::Colour (playing ? 0xff353535 : 0xff0060d4);
}

juce::FillType SequencerStepListsComponent::getStepFill (juce::Rectangle<float> area, bool playing, bool, int lane)
{
    // A playing step takes its lane's colour, fading from top to bottom, or mid grey when there is
    // no host to ask.
    if (playing)
    {
        const auto colour = host != nullptr ? host->getLaneColour (lane) : juce::Colour (0xff808080);
        return juce::FillType (juce::ColourGradient::vertical (colour.withAlpha ((juce::uint8) 230), area.getY(),
                                                               colour.withAlpha ((juce::uint8) 51), area.getBottom()));
    }

    auto gradient = juce::ColourGradient::vertical (juce::Colour (0xff424242), area.getY(), juce::Colour (0xff292929), area.getBottom());
    gradient.addColour (0.33, juce::Colour (0xff2b2b2b));
    return juce::FillType (gradient);
}

void SequencerStepListsComponent::rebindLaneModels (SequencerParameterModel& model)
{
    // A row whose lane is missing from the model, or has another type, fails the cast and keeps
    // the lane model it had.
    for (auto* row : rows)
        if (auto* lane = dynamic_cast<SequencerStepListComponentBase::LaneParameterModel*> (model.getLaneModel (row->getLaneIndex())))
            row->setLaneModel (*lane);
}

void SequencerStepListsComponent::setPlayingSteps (const LaneStatus& status)
{
    for (auto* row : rows)
        if (row->getLaneIndex() >= 0 && row->getLaneIndex() < (int) status.size())
            row->setPlayingStep (status[(size_t) row->getLaneIndex()]);
}

int SequencerStepListsComponent::getRequiredWidth (int z, bool fixedWidth)
{
    int slots = SequencerStepListComponentBase::maxSteps;

    if (! fixedWidth && addSteps)
    {
        int most = 1;
        for (auto* row : rows)
            most = juce::jmax (most, row->getNumSteps());

        // One extra slot leaves room for the "+" cell, except when the longest lane is already
        // full at 64.
        slots = most < SequencerStepListComponentBase::maxSteps ? most + 1 : most;
        // Short lanes still fill a minimum width: with 10 steps at zoom 2, 11 slots grow to 32,
        // giving 32 * 31 + 31 = 1023 plus the lane button.
        slots = juce::jmax (slots, SequencerStepListComponentBase::maxSteps / juce::jmax (1, z));
    }

    return slots * getStepWidth (z) + getStepGap (z) * (slots - 1) + laneButtonWidth;
}

int SequencerStepListsComponent::getRequiredHeight()
{
    return (getRowTopGap (zoomFactor) + getRowHeight (zoomFactor) + getRowBottomGap (zoomFactor)) * rows.size() + 2;
}

void SequencerStepListsComponent::addRow (SequencerStepListComponentBase* row)
{
    rows.add (row);

    // The row's lane button must exist by now, otherwise its clicks never reach buttonClicked.
    if (auto* button = row->getLaneButton())
        button->addListener (this);
}

void SequencerStepListsComponent::selectLane (int laneIndex)
{
    // No lane has index -1, so this clears the step selection of every row before the lane itself
    // is selected.
    clearStepSelectionExcept (-1);

    for (auto* row : rows)
        row->setLaneSelected (row->getLaneIndex() == laneIndex);
}

void SequencerStepListsComponent::clearStepSelectionExcept (int laneIndex)
{
    for (auto* row : rows)
        if (row->getLaneIndex() != laneIndex)
            row->clearStepSelection();
}

void SequencerStepListsComponent::deselectAllLanes()
{
    for (auto* row : rows)
        row->setLaneSelected (false);
}

void SequencerStepListsComponent::clearAllSoloSteps()
{
    for (auto* row : rows)
        row->clearSoloStep();
}

void SequencerStepListsComponent::updateSize()
{
    const int width = getRequiredWidth (zoomFactor, false);
    const int height = getRequiredHeight();

    // setBounds does not call resized when the size is unchanged, yet the cells may still need a
    // new layout: lanes of up to 31 steps need the same width at zoom 1 and zoom 2.
    if (width == getWidth() && height == getHeight())
        resized();
    else
        setBounds (getX(), getY(), width, height);
}

void SequencerStepListsComponent::setZoomFactor (int factor)
{
    zoomFactor = factor;
    updateSize();
}

void SequencerStepListsComponent::resized()
{
    int y = 0;
    int remaining = getHeight();
    // Moves down by at most the height that is left, so rows that do not fit end up with zero
    // height instead of running past the bottom.
    const auto advance = [&] (int by)
    {
        by = juce::jmax (0, juce::jmin (remaining, by));
        y += by;
        remaining -= by;
    };

    for (auto* row : rows)
    {
        advance (getRowTopGap (zoomFactor));
        const int height = juce::jmax (0, juce::jmin (remaining, getRowHeight (zoomFactor)));
        const juce::Rectangle<int> bounds (0, y, getWidth(), height);

        // A row with unchanged bounds is laid out directly, because its cell widths can differ
        // after a zoom or step count change.
        if (row->getBounds() == bounds)
            row->resized();
        else
            row->setBounds (bounds);

        advance (getRowHeight (zoomFactor));
        advance (getRowBottomGap (zoomFactor));
    }
}

void SequencerStepListsComponent::buttonClicked (juce::Button* button)
{
    for (auto* row : rows)
        if (row->getLaneButton() == button)
            selectLane (row->getLaneIndex());
}

void SequencerStepListsComponent::handleAsyncUpdate() { updateSize(); }
} // namespace Corvane::Common
