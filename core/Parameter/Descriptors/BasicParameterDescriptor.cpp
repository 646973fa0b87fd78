/*
 * Holds a parameter's fixed range and type and owns an optional intensity descriptor, whose
 * presence alone decides whether the parameter can be modulated.
 */
#include "Parameter/Descriptors/BasicParameterDescriptor.h"

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"

namespace Corvane
{

BasicParameterDescriptor::BasicParameterDescriptor (const char* descriptorName, std::int32_t min, std::int32_t max,
                                                    const ParameterTextConverter* text, ParameterType descriptorType,
                                                    const ParameterStorageConverter* storage,
                                                    bool modulatable, bool engineFlag)
    : IntParameterDescriptor (descriptorName, text, storage),
      minimum (min),
      maximum (max),
      engineSynchronised (engineFlag),
      type (descriptorType)
{
    // The members are initialised by now, but a derived class is not yet constructed, so virtual
    // calls on `*this` from here would not reach its overrides.
    if (modulatable)
        intensity = std::make_unique<ModulationIntensityParameterDescriptor> (*this, nullptr, nullptr, 0, 0);
}

BasicParameterDescriptor::~BasicParameterDescriptor() = default;

std::int32_t BasicParameterDescriptor::getMinInt() const { return minimum; }
std::int32_t BasicParameterDescriptor::getMaxInt() const { return maximum; }
ParameterDescriptor::ParameterType BasicParameterDescriptor::getType() const { return type; }

bool BasicParameterDescriptor::isEngineSynchronised() const
{
    // The flag counts for NUMERIC_INT alone; any other type answers false even when it was set.
    return engineSynchronised && type == NUMERIC_INT;
}

bool BasicParameterDescriptor::canModulate() const
{
    return intensity != nullptr;
}

ParameterDescriptor* BasicParameterDescriptor::getModulationIntensityDescriptor() const
{
    return intensity.get();
}

void BasicParameterDescriptor::enableModulationIntensity()
{
    // Replaces an existing intensity descriptor too, so pointers obtained earlier from
    // `getModulationIntensityDescriptor` become invalid.
    intensity = std::make_unique<ModulationIntensityParameterDescriptor> (*this, nullptr, nullptr, 0, 0);
}

void BasicParameterDescriptor::setIntensityDescriptor (std::unique_ptr<ModulationIntensityParameterDescriptor> descriptor)
{
    // Takes ownership and destroys the previous descriptor; passing null turns modulation off.
    intensity = std::move (descriptor);
}

} // namespace Corvane
