#pragma once

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common::SequencerModels
{
/** One step of a lane, for the step editor: its probability here, the lane kind's parameters in
    the subclasses. The lane files it at its first step; the editor moves it with
    `setSubsectionPath`. */
class StepParameterModel : public ParameterModelSection
{
public:
    /** The step section named name below parent, with "Probability" (default 100). */
    StepParameterModel (ParameterModelSection* parent, const juce::String& name);
    ~StepParameterModel() override;

private:
    ModulatableParameterConnection probability;
};
} // namespace Corvane::Common::SequencerModels
