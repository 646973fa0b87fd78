#pragma once

#include "common/Sequencer/ValueSliderStepComponent.h"

namespace Corvane::Common
{
/** A pitch cell: the step's "Transpose" as a value bar. */
class PitchStepComponent : public ValueSliderStepComponent
{
public:
    using ValueSliderStepComponent::ValueSliderStepComponent;
};
} // namespace Corvane::Common
