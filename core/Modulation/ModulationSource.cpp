/*
 * Supplies the default behaviour of a modulation source, so that a concrete source only has to
 * implement getValue. The value pair and the scaled sum are both built on that one virtual call.
 */
#include "Modulation/ModulationSource.h"

#include <utility>

namespace Corvane
{
ModulationSource::ModulationSource (std::string sourceName) : name (std::move (sourceName)) {}

ModulationSource::~ModulationSource() = default;

ModulationSource::ValuePair ModulationSource::getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const
{
    return { getValue (data, outputIndex), {} };
}

void ModulationSource::addScaledValue (const ModulationSourceData& data, std::int32_t outputIndex, float factor, Lanes& sum) const
{
    const auto value = getValue (data, outputIndex);
    for (std::size_t lane = 0; lane < 4; ++lane)
        sum[lane] += value[lane] * factor;
}

bool ModulationSource::isActive (const ModulationSourceData&) const { return true; }
bool ModulationSource::hasOutput (std::int32_t outputIndex) const { return outputIndex == 0; }
std::string ModulationSource::getName (std::int32_t) const { return name; }
std::int32_t ModulationSource::getKind() const { return kindOther; }
ServerObject* ModulationSource::getSourceObject() const { return nullptr; }
void ModulationSource::addSelector (ModulationSourceSelector&) {}
void ModulationSource::removeSelector (ModulationSourceSelector&) {}
void ModulationSource::incrementUseCount() {}
void ModulationSource::decrementUseCount() {}
} // namespace Corvane
