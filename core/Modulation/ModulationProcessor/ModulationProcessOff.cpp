#include "Modulation/ModulationProcessor/ModulationProcessOff.h"

namespace Corvane
{
ModulationProcessOff::ModulationProcessOff() : ModulationProcessBase ("") {}

ModulationProcessBase::Lanes ModulationProcessOff::process (const Lanes& input, const ModulationSourceData&, ModulationProcessBaseSubRateParams&, const Mask&)
{
    return input;
}
} // namespace Corvane
