/*
 * Adds the curve settings and the gate choice of a shape step to the probability held by the base.
 */
#include "common/Parameter/Sequencer/ShapeStepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

constexpr ConnectionRow rows[] {
    { .name = "Shape", .path = "Shape" },
    { .name = "Offset", .path = "Offset", .kind = modulatable },
    { .name = "Level", .path = "Level", .kind = modulatable },
    { .name = "Start Phase", .path = "Start Phase", .kind = modulatable },
    { .name = "Scale by Gate", .path = "Scale by Gate", .itemText = ShapeStepParameterModel::scaleByGateText },
};
} // namespace

// The base is constructed before the table, so the probability entry is already in place when the
// table receives this section.
ShapeStepParameterModel::ShapeStepParameterModel (ParameterModelSection* parentSection)
    : StepParameterModel (parentSection, "Shape Lane Step"), table (*this, rows)
{
}

// Being static, it can be stored as a plain function pointer in the constexpr rows. The connection
// and the unit flag are ignored.
juce::String ShapeStepParameterModel::scaleByGateText (ParameterConnection*, int index, bool)
{
    return index == 0 ? "Truncate" : "Scale Shape";
}
} // namespace Corvane::Common::SequencerModels
