/*
 * Answers with constants whatever the arguments, keeping no state, so one shared instance can
 * stand in wherever a selector's id is 0.
 */
#include "Modulation/ModulationSourceOff.h"

namespace Corvane
{
ModulationSourceOff::ModulationSourceOff() : ModulationSource ("Off") {}

ModulationSource::Lanes ModulationSourceOff::getValue (const ModulationSourceData&, std::int32_t) const { return {}; }
bool ModulationSourceOff::isActive (const ModulationSourceData&) const { return false; }
bool ModulationSourceOff::hasOutput (std::int32_t) const { return false; }
std::int32_t ModulationSourceOff::getKind() const { return kindOff; }
} // namespace Corvane
