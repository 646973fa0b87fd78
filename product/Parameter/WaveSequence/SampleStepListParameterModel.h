#pragma once

#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
/** Multisample, trim and octave of all steps of the sample lane. */
class SampleStepListParameterModel : public Common::SequencerModels::StepListParameterModel
{
public:
    /** The step list "Step" of the lane parent. */
    explicit SampleStepListParameterModel (ParameterModelSection* parent);
};
} // namespace Corvane::Sonavex::WaveSequenceModels
