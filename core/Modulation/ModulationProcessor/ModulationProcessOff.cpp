/*
 * Passes the chain's value on by leaving it untouched, using neither sources nor state.
 */
#include "Modulation/ModulationProcessor/ModulationProcessOff.h"

namespace Corvane
{
ModulationProcessOff::ModulationProcessOff() : ModulationProcessBase ("") {}

void ModulationProcessOff::process (Lanes&, const ModulationSourceData&, ModulationProcessBaseSubRateParams&, const Mask&) {}
} // namespace Corvane
