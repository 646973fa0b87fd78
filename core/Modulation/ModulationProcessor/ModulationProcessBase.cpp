/*
 * Supplies what the chain's processes share: a stateless default for those that keep nothing
 * between ticks, source reading, percent conversion and selector setup. A process with running
 * state overrides both createSubRateParams and startLanes.
 */
#include "Modulation/ModulationProcessor/ModulationProcessBase.h"

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationSourceIds.h"
#include "Modulation/ModulationSourceSelector.h"

#include <cmath>
#include <new>

namespace Corvane
{
ModulationProcessBase::ModulationProcessBase (const char* name) : ServerObject (name) {}

ModulationProcessBaseSubRateParams* ModulationProcessBase::createSubRateParams (void* storage)
{
    return new (storage) ModulationProcessBaseSubRateParams();
}

void ModulationProcessBase::startLanes (const Lanes&, const ModulationSourceData&, ModulationProcessBaseSubRateParams&, const Mask&) {}

bool ModulationProcessBase::readsVoiceSource() const { return false; }

ModulationProcessBase::Lanes ModulationProcessBase::readSource (const ModulationSourceSelector& selector, const ModulationSourceData& data)
{
    const auto* source = selector.getSource();
    // An unresolved selector reads as four zero lanes, so callers need no null check of their own.
    if (source == nullptr)
        return {};
    return source->getValue (data, modulationSourceOutputIndex (selector.getSourceId()));
}

bool ModulationProcessBase::isVoiceSourceId (std::int32_t id) noexcept { return id == 309 || (id >= 703 && id <= 958); }

// For example, 12.34 percent gives 1234. Clamping comes before rounding because an out-of-range
// float, infinity included, would not fit the integer.
std::int32_t ModulationProcessBase::hundredthsFromPercent (float percent) noexcept
{
    if (std::isnan (percent))
        return 0;
    // Far beyond every percent range; the parameter clips the rest.
    const auto clamped = std::fmax (-1.0e6f, std::fmin (1.0e6f, percent * 100.0f));
    return static_cast<std::int32_t> (std::lround (clamped));
}

void ModulationProcessBase::addSelector (ModulationSourceSelector& selector)
{
    addChild (&selector);
    // A selector without a context still becomes a child but gets no matrix row.
    if (auto* context = selector.getContext())
        context->getModulationMatrix().addSourceRow (selector, *context);
}
} // namespace Corvane
