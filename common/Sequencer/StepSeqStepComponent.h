#pragma once

#include "common/Sequencer/ValueSliderStepComponent.h"

namespace Corvane::Common
{
/** A step-sequencer cell: the step's "Step Value" as a value bar. */
class StepSeqStepComponent : public ValueSliderStepComponent
{
public:
    using ValueSliderStepComponent::ValueSliderStepComponent;
};
} // namespace Corvane::Common
