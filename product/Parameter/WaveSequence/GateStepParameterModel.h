#pragma once

#include "common/Parameter/Sequencer/StepParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
/** One step of the gate lane: its gate length. */
class GateStepParameterModel : public Common::SequencerModels::StepParameterModel
{
public:
    /** The step section "Gate Step" below the lane parent. */
    explicit GateStepParameterModel (ParameterModelSection* parent);
    ~GateStepParameterModel() override;

private:
    Common::ModulatableParameterConnection gateLength;
};
} // namespace Corvane::Sonavex::WaveSequenceModels
