#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/Sequencer/StepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** One step of a pitch lane: its transpose and tune. */
class PitchStepParameterModel : public StepParameterModel
{
public:
    /** The step section "Pitch Lane Step" below the lane parent. */
    explicit PitchStepParameterModel (ParameterModelSection* parent);

private:
    ConnectionTable table;
};
} // namespace Corvane::Common::SequencerModels
