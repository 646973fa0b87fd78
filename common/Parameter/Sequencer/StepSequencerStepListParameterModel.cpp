/*
 * Extends the base step list with a single value column and exports it to the host.
 */
#include "common/Parameter/Sequencer/StepSequencerStepListParameterModel.h"

#include "common/Parameter/Sequencer/StepNames.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
// An array of one, so that it converts to the span addStepColumns expects.
constexpr StepListParameterModel::StepColumn valueColumn[] { { .pathSuffix = "|Step Value", .nameSuffix = " Value" } };
}

StepSequencerStepListParameterModel::StepSequencerStepListParameterModel (ParameterModelSection* parentSection)
    : StepListParameterModel (parentSection, "Step")
{
    setHelpSectionName ("StepSeqLaneStepList");
    addStepColumns (valueColumn);
}

void StepSequencerStepListParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    StepListParameterModel::createHostParameters (processor, prefix);

    // Column 1 is the value, since the base's probability holds column 0; one host parameter is
    // made for each of the 64 steps.
    for (int step = 0; step < maxSteps; ++step)
        createHostParameterInt (getStepConnection (1, step), processor, prefix, 0, 100, 0);
}
} // namespace Corvane::Common::SequencerModels
