#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/Sequencer/StepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** One step of a step-sequencer lane: its value and how the value is applied. */
class StepSequencerStepParameterModel : public StepParameterModel
{
public:
    /** The step section "Seq Lane Step" below the lane parent. */
    explicit StepSequencerStepParameterModel (ParameterModelSection* parent);

private:
    ConnectionTable table;
};
} // namespace Corvane::Common::SequencerModels
