/*
 * Extends the base step list with a transpose and a tune column, then exports the transposes to
 * the host.
 */
#include "common/Parameter/Sequencer/PitchStepListParameterModel.h"

#include "common/Parameter/Sequencer/StepNames.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
constexpr StepListParameterModel::StepColumn pitchColumns[] {
    { .pathSuffix = "|Transpose", .nameSuffix = " Transpose" },
    { .pathSuffix = "|Tune", .nameSuffix = " Tune" },
};
}

PitchStepListParameterModel::PitchStepListParameterModel (ParameterModelSection* parentSection)
    : StepListParameterModel (parentSection, "Step")
{
    setHelpSectionName ("PitchLaneStepList");
    addStepColumns (pitchColumns);
}

void PitchStepListParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    StepListParameterModel::createHostParameters (processor, prefix);

    // Column 1 is the transpose because the base constructor has already filled column 0 with the
    // probability. Swapping the rows of pitchColumns would give the -24 to 24 range to the tune.
    for (int step = 0; step < maxSteps; ++step)
        createHostParameterInt (getStepConnection (1, step), processor, prefix, -24, 24, 0);
}
} // namespace Corvane::Common::SequencerModels
