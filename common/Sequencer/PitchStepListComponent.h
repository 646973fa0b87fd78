#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"
#include "common/Sequencer/ValueSliderStepComponent.h"

namespace Corvane::Common
{
/** A pitch cell: the step's "Transpose" as a value bar. */
class PitchStepComponent : public ValueSliderStepComponent
{
public:
    using ValueSliderStepComponent::ValueSliderStepComponent;
};

/** The pitch lane's row: one "Transpose" bar per step. */
class PitchStepListComponent : public SequencerStepListComponentBase
{
public:
    /** The row of lane 2 for model in container. */
    PitchStepListComponent (ModulationManagerComponent* manager, SequencerStepListsComponent& container, LaneParameterModel& model);

    void setLaneModel (LaneParameterModel& model) override;
    /** "PitchStep". */
    juce::String getStepTypeName() override { return "PitchStep"; }
};
} // namespace Corvane::Common
