/*
 * Wraps a plain function as a modulation source; the suffix list alone decides how many outputs it
 * has and how they are named.
 */
#include "Modulation/ComputedModulationSource.h"

#include "Modulation/ModulationSourceIds.h"

#include <utility>

namespace Corvane
{
ComputedModulationSource::ComputedModulationSource (std::string sourceName, Function valueFunction, std::vector<const char*> suffixes)
    : ModulationSource (std::move (sourceName)), function (valueFunction), outputSuffixes (std::move (suffixes))
{
}

ModulationSource::Lanes ComputedModulationSource::getValue (const ModulationSourceData& data, std::int32_t outputIndex) const
{
    // The index goes to the function unchecked, so callers should ask hasOutput first.
    return function (data, outputIndex);
}

bool ComputedModulationSource::hasOutput (std::int32_t outputIndex) const
{
    if (outputSuffixes.empty())
        return outputIndex == 0;
    return outputIndex >= 0 && outputIndex < static_cast<std::int32_t> (outputSuffixes.size());
}

std::string ComputedModulationSource::getName (std::int32_t id) const
{
    if (outputSuffixes.empty())
        return getStoredName();
    // The id is reduced to its output index; one beyond the suffixes gives the bare name.
    const auto output = static_cast<std::size_t> (modulationSourceOutputIndex (id));
    return getStoredName() + (output < outputSuffixes.size() ? outputSuffixes[output] : "");
}
} // namespace Corvane
