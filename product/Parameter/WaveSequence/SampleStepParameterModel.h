#pragma once

#include "common/Parameter/Sequencer/StepParameterModel.h"
#include "common/Parameter/UuidParameterConnection.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
/** One step of the sample lane: the multisample it plays and how (channel, start offset, octave,
    transpose, tune, trim, fixed pitch). */
class SampleStepParameterModel : public Common::SequencerModels::StepParameterModel
{
public:
    /** The step section "Sample Step" below the lane parent. */
    explicit SampleStepParameterModel (ParameterModelSection* parent);
    ~SampleStepParameterModel() override;

private:
    Common::UuidParameterConnection multisample { 2, "Multisample" };
    Common::ParameterConnection channelSelect { false, true };
    Common::ParameterConnection startOffset { false, true };
    Common::ModulatableParameterConnection octave;
    Common::ParameterConnection transpose { false, true };
    Common::ParameterConnection tune { false, true };
    Common::ModulatableParameterConnection trim;
    Common::ParameterConnection fixedPitch { false, true };
};
} // namespace Corvane::Sonavex::WaveSequenceModels
