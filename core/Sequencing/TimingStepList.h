#pragma once

#include "Sequencing/SequenceControlledStepGroup.h"
#include "Sequencing/TimingStep.h"

namespace Corvane
{
class TimingLane;

/** The steps of a timing lane. */
using TimingStepList = SequenceControlledStepGroup<TimingStep, TimingLane>;
} // namespace Corvane
