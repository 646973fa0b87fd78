#pragma once

#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** The values of all steps of a step-sequencer lane. */
class StepSequencerStepListParameterModel : public StepListParameterModel
{
public:
    /** The step list "Step" of the lane parent. */
    explicit StepSequencerStepListParameterModel (ParameterModelSection* parent);

    /** The base's, then every step's value as an int 0 to 100. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
};
} // namespace Corvane::Common::SequencerModels
