#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"
#include "common/Sequencer/ValueSliderStepComponent.h"

namespace Corvane::Sonavex
{
/** The gate lane's row of the wave sequence editor: one gate-length bar per step. */
class WaveSequenceGateStepListComponent : public Common::SequencerStepListComponentBase
{
public:
    /** A gate step: the step's "Step Value" as a value bar. */
    class GateStepComponent : public Common::ValueSliderStepComponent
    {
    public:
        using ValueSliderStepComponent::ValueSliderStepComponent;
    };

    /** The row of lane 4 for the gate lane model in container. */
    WaveSequenceGateStepListComponent (Common::ModulationManagerComponent* manager, Common::SequencerStepListsComponent& container,
                                       LaneParameterModel& gateLane);
    ~WaveSequenceGateStepListComponent() override;

    /** Rebinds the row and each step to the new lane's step values. */
    void setLaneModel (LaneParameterModel& model) override;
    /** "PulseWidthStep". */
    juce::String getStepTypeName() override { return "PulseWidthStep"; }
};
} // namespace Corvane::Sonavex
