#pragma once

#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "product/Parameter/WaveSequence/GateStepListParameterModel.h"
#include "product/Parameter/WaveSequence/GateStepParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
/** The wave sequence's gate lane: how long each step's note sounds. */
class GateLaneParameterModel : public Common::SequencerModels::LaneParameterModel
{
public:
    /** The lane "Gate Lane" below the wave sequence parent. */
    explicit GateLaneParameterModel (ParameterModelSection* parent);

    /** "Gate Lane". */
    juce::StringArray getSelectionFilters() override;
    /** "Gate Lane". */
    juce::String getDisplayTypeName() override;
    /** The step list. */
    Common::SequencerModels::StepListParameterModel& getStepListModel() override { return stepList; }
    /** The step model. */
    GateStepParameterModel& getStepModel() noexcept { return step; }

private:
    GateStepListParameterModel stepList { this };
    GateStepParameterModel step { this };
};
} // namespace Corvane::Sonavex::WaveSequenceModels
