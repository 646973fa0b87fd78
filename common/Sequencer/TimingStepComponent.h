#pragma once

#include "common/Sequencer/ValueSliderStepComponent.h"

namespace Corvane::Common
{
class TimingStepListComponent;

/** A timing cell: the step's duration as a note symbol in tempo mode (a press opens the menu
    of note values), as a time bar in time mode. */
class TimingStepComponent : public ValueSliderStepComponent
{
public:
    /** Draws the note symbol in tempo mode, else the bar. */
    class TimingStepSlider : public StepSlider
    {
    public:
        TimingStepSlider (ModulationManagerComponent* manager, ParameterConnection* connection,
                          TimingStepComponent& cell);
        void paint (juce::Graphics& g) override;

    private:
        TimingStepComponent& timingCell;
    };

    /** Cell step of the timing row over connection. */
    TimingStepComponent (TimingStepListComponent& row, ModulationManagerComponent* manager,
                         ParameterConnection* connection, int step);

    bool hasValueMenu (const juce::MouseEvent&) override;
    bool showsValuePopup() override;

private:
    TimingStepListComponent& timingRow;
};
} // namespace Corvane::Common
