#pragma once

#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** Curve, offset, level and start phase of all steps of a shape lane. */
class ShapeStepListParameterModel : public StepListParameterModel
{
public:
    /** The step list "Step" of the lane parent. */
    explicit ShapeStepListParameterModel (ParameterModelSection* parent);

    /** The base's, then every step's curve as an int over the 56 shape curves. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;
};
} // namespace Corvane::Common::SequencerModels
