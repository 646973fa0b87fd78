#pragma once

#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
/** The gate lengths of all steps of the gate lane. */
class GateStepListParameterModel : public Common::SequencerModels::StepListParameterModel
{
public:
    /** The step list "Step" of the lane parent. */
    explicit GateStepListParameterModel (ParameterModelSection* parent);

    /** The base's, then every step's gate length as an int 0 to 100. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
};
} // namespace Corvane::Sonavex::WaveSequenceModels
