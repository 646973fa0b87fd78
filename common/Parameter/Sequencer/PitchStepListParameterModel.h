#pragma once

#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** Transpose and tune of all steps of a pitch lane. */
class PitchStepListParameterModel : public StepListParameterModel
{
public:
    /** The step list "Step" of the lane parent. */
    explicit PitchStepListParameterModel (ParameterModelSection* parent);

    /** The base's, then every step's transpose as an int -24 to 24. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
};
} // namespace Corvane::Common::SequencerModels
