/*
 * Adds a value and its mode to the probability held by the base step.
 */
#include "common/Parameter/Sequencer/StepSequencerStepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
// The first row's name and path differ: "Value" names the connection, while "Step Value" locates
// it.
constexpr ConnectionRow rows[] {
    { .name = "Value", .path = "Step Value", .kind = ConnectionKind::modulatable, .defaultValue = floatDefault (100.0f) },
    { .name = "Value Mode", .path = "Value Mode" },
};
}

StepSequencerStepParameterModel::StepSequencerStepParameterModel (ParameterModelSection* parentSection)
    : StepParameterModel (parentSection, "Seq Lane Step"), table (*this, rows)
{
}
} // namespace Corvane::Common::SequencerModels
