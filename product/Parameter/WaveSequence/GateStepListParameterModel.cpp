/*
 * Adds a gate length column to the common step list and registers one host parameter for each of
 * its steps.
 */
#include "product/Parameter/WaveSequence/GateStepListParameterModel.h"

#include "common/Parameter/Sequencer/StepNames.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
namespace
{
constexpr Common::SequencerModels::StepListParameterModel::StepColumn gateColumn[] { { .pathSuffix = "|Step Value", .nameSuffix = " Gate Length" } };
}

GateStepListParameterModel::GateStepListParameterModel (ParameterModelSection* parentSection) : StepListParameterModel (parentSection, "Step")
{
    setHelpSectionName ("GateLaneStepList");
    addStepColumns (gateColumn);
}

void GateStepListParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    StepListParameterModel::createHostParameters (processor, prefix);

    // Column 1 is the gate length although gateColumn has a single entry, because the base's own
    // column comes first. The loop covers all maxSteps steps, whatever number is in use.
    for (int step = 0; step < Common::SequencerModels::maxSteps; ++step)
        createHostParameterInt (getStepConnection (1, step), processor, prefix, 0, 100, 0);
}
} // namespace Corvane::Sonavex::WaveSequenceModels
