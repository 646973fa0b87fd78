#pragma once

#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "product/Parameter/WaveSequence/SampleStepListParameterModel.h"
#include "product/Parameter/WaveSequence/SampleStepParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
/** The wave sequence's sample lane: which multisample each step plays, and whether the pitch lane
    also picks the sample. */
class SampleLaneParameterModel : public Common::SequencerModels::LaneParameterModel
{
public:
    /** The lane "Sample Lane" below the wave sequence parent. */
    explicit SampleLaneParameterModel (ParameterModelSection* parent);

    /** "Sample Lane". */
    juce::StringArray getSelectionFilters() override;
    /** "Sample Lane". */
    juce::String getDisplayTypeName() override;
    /** The step list. */
    Common::SequencerModels::StepListParameterModel& getStepListModel() override { return stepList; }
    /** The step model. */
    SampleStepParameterModel& getStepModel() noexcept { return step; }

private:
    SampleStepListParameterModel stepList { this };
    SampleStepParameterModel step { this };
    Common::ParameterConnection pitchLaneSelectsSample { false, true };
};
} // namespace Corvane::Sonavex::WaveSequenceModels
