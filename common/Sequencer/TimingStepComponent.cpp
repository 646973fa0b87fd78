/*
 * Draws a timing cell and decides when it offers a menu or a popup, according to the mode of its
 * row. The mode is asked of the row at each call and not stored in the cell, so a repaint is
 * enough to show the other form.
 */
#include "common/Sequencer/TimingStepComponent.h"

#include "common/Sequencer/SequencerStepListsComponent.h"
#include "common/Sequencer/TimingStepListComponent.h"

namespace Corvane::Common
{
TimingStepComponent::TimingStepSlider::TimingStepSlider (ModulationManagerComponent* manager, ParameterConnection* c,
                                                         TimingStepComponent& owner)
    : StepSlider (manager, c, owner), timingCell (owner)
{
}

void TimingStepComponent::TimingStepSlider::paint (juce::Graphics& g)
{
    auto& row = timingCell.timingRow;

    if (! row.isTempoMode())
    {
        paintValueBar (g);
        return;
    }

    // An unbound cell draws nothing; paintValueBar() makes the same check for time mode.
    if (connection == nullptr || connection->getObject() == nullptr)
        return;

    // The index is limited to 0 to 24 for drawing only; the parameter keeps its value.
    const int n = juce::jlimit (0, 24, connection->getIndex());
    // The row's single note slider draws the symbols for all cells. A 60 by 20 cell gives it a 58
    // by 14 area at (1, 3).
    row.getNoteSlider().drawNoteSymbol (g, n,
                                        juce::Rectangle<float> (1.0f, 3.0f, (float)juce::jmax (getWidth() - 2, 0),
                                                                (float)juce::jmax (getHeight() - 6, 0)),
                                        false);
}

TimingStepComponent::TimingStepComponent (TimingStepListComponent& row, ModulationManagerComponent* manager,
                                          ParameterConnection* c, int step)
    : ValueSliderStepComponent (row, manager, c, 0, step), timingRow (row)
{
    // The base constructor has already installed a plain StepSlider; this replaces it once
    // timingRow is set, which the new slider's paint() reads.
    setSlider (std::make_unique<TimingStepSlider> (manager, c, *this));
}

bool TimingStepComponent::hasValueMenu (const juce::MouseEvent&)
{
    return timingRow.isTempoMode();
}

bool TimingStepComponent::showsValuePopup()
{
    // In tempo mode the popup shows at any zoom, in time mode only at zoom factor 1.
    return isBound() && valuePopup != nullptr && (timingRow.isTempoMode() || getContainer().getZoomFactor() == 1);
}
} // namespace Corvane::Common
