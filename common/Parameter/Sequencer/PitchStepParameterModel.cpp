/*
 * Adds transpose and tune to the probability that the base step carries.
 */
#include "common/Parameter/Sequencer/PitchStepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
// The paths hold no step index, because the step is chosen by where the lane files this section.
constexpr ConnectionRow rows[] {
    { .name = "Transpose", .path = "Transpose", .kind = ConnectionKind::modulatable },
    { .name = "Tune", .path = "Tune", .kind = ConnectionKind::modulatable },
};
}

PitchStepParameterModel::PitchStepParameterModel (ParameterModelSection* parentSection)
    : StepParameterModel (parentSection, "Pitch Lane Step"), table (*this, rows)
{
}
} // namespace Corvane::Common::SequencerModels
