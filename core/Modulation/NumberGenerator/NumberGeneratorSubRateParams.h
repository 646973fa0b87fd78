#pragma once

#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"

namespace Corvane
{
/** The block of a number generator: the trigger block with nothing of its own. */
class NumberGeneratorSubRateParams : public ModulatorWithTriggerBaseSubRateParams
{
};
} // namespace Corvane
