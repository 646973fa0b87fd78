/*
 * Extends the base step list with four shape columns and exports the curve of each step to the
 * host.
 */
#include "common/Parameter/Sequencer/ShapeStepListParameterModel.h"

#include "common/Parameter/Sequencer/StepNames.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
// The curve is marked plain because a column is modulatable unless it says otherwise. Its place as
// the first row makes it column 1, behind the base's probability, and the host loop below relies
// on that.
constexpr StepListParameterModel::StepColumn shapeColumns[] {
    { .pathSuffix = "|Shape", .nameSuffix = " Shape", .kind = ConnectionKind::plain },
    { .pathSuffix = "|Offset", .nameSuffix = " Offset" },
    { .pathSuffix = "|Level", .nameSuffix = " Level" },
    { .pathSuffix = "|Start Phase", .nameSuffix = " Start Phase" },
};

// This is a count, so the highest curve index offered to the host is 55.
constexpr int numShapeCurves = 56;
} // namespace

ShapeStepListParameterModel::ShapeStepListParameterModel (ParameterModelSection* parentSection)
    : StepListParameterModel (parentSection, "Step")
{
    setHelpSectionName ("ShapeLaneStepList");
    addStepColumns (shapeColumns);
}

void ShapeStepListParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    StepListParameterModel::createHostParameters (processor, prefix);

    for (int step = 0; step < maxSteps; ++step)
        createHostParameterInt (getStepConnection (1, step), processor, prefix, 0, numShapeCurves - 1, 0);
}
} // namespace Corvane::Common::SequencerModels
