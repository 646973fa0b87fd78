/*
 * Gives every kind of step its probability connection, which subclasses extend with their own.
 */
#include "common/Parameter/Sequencer/StepParameterModel.h"

namespace Corvane::Common::SequencerModels
{
StepParameterModel::StepParameterModel (ParameterModelSection* parentSection, const juce::String& sectionName)
    : ParameterModelSection (parentSection, sectionName)
{
    probability.setDefaultValue (Value::makeFloat (100.0f));
    // The path is relative to this section, so it follows the step the section is filed at.
    addConnection (makeConnectionEntry (this, &probability, "Probability", "Probability"));
}

StepParameterModel::~StepParameterModel() = default;
} // namespace Corvane::Common::SequencerModels
