#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/Sequencer/StepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
/** One step of a shape lane: its curve, offset, level and start phase, and whether a short gate
    truncates the curve or scales it. */
class ShapeStepParameterModel : public StepParameterModel
{
public:
    /** The step section "Shape Lane Step" below the lane parent. */
    explicit ShapeStepParameterModel (ParameterModelSection* parent);

    /** "Truncate" for 0, "Scale Shape" for any other index. */
    static juce::String scaleByGateText (ParameterConnection* connection, int index, bool withUnit);

private:
    ConnectionTable table;
};
} // namespace Corvane::Common::SequencerModels
