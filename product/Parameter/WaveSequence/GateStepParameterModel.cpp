/*
 * Describes one gate step, whose gate length is stored under the step's "Step Value".
 */
#include "product/Parameter/WaveSequence/GateStepParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
GateStepParameterModel::GateStepParameterModel (ParameterModelSection* parentSection) : StepParameterModel (parentSection, "Gate Step")
{
    // The default of 100 is the upper end of the host range 0 to 100.
    gateLength.setDefaultValue (Value::makeFloat (100.0f));
    addConnection (makeConnectionEntry (this, &gateLength, "Gate Length", "Step Value"));
}

GateStepParameterModel::~GateStepParameterModel() = default;
} // namespace Corvane::Sonavex::WaveSequenceModels
