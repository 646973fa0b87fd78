#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"

namespace Corvane::Common
{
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
