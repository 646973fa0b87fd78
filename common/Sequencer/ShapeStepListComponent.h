#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"

namespace Corvane::Common
{
/** The shape lane's row: one curve per step. */
class ShapeStepListComponent : public SequencerStepListComponentBase
{
public:
    /** The row of lane 3 for model in container. */
    ShapeStepListComponent (ModulationManagerComponent* manager, SequencerStepListsComponent& container, LaneParameterModel& model);

    void setLaneModel (LaneParameterModel& model) override;
    /** "ShapeStep". */
    juce::String getStepTypeName() override { return "ShapeStep"; }
};
} // namespace Corvane::Common
