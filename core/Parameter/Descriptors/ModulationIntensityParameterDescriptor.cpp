/*
 * Derives the range of modulation amounts from the modulation limits of a target descriptor, and
 * takes step size, unit and, by default, converters from it too. The limits are read once and
 * cached by refreshRange, so a later change in the target shows only after another call. The
 * target is held by reference and must outlive this object.
 */
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace Corvane
{

ModulationIntensityParameterDescriptor::ModulationIntensityParameterDescriptor (const BasicParameterDescriptor& targetDescriptor,
                                                                                const ParameterTextConverter* text,
                                                                                const ParameterStorageConverter* storage,
                                                                                std::int32_t defaultValue,
                                                                                std::int32_t limit)
    : IntParameterDescriptor ("",
                              text != nullptr ? text : &targetDescriptor.getTextConverter(),
                              storage != nullptr ? storage : &targetDescriptor.getStorageConverter()),
      rangeLimit (limit),
      defaultIntensity (defaultValue),
      target (targetDescriptor),
      ownName (std::string (targetDescriptor.getName()) + " Modulation Intensity")
{
    // The base starts with an empty name because ownName, as a member, is built only after it.
    setName (ownName.c_str());
    // Calls the target's virtual getters, so a target that creates this object in its own
    // constructor must already have set whatever its modulation limits depend on.
    refreshRange();
}

void ModulationIntensityParameterDescriptor::refreshRange()
{
    const auto lo = target.getModulationMinInt();
    const auto hi = target.getModulationMaxInt();
    // For limits of -1000 and 60 the magnitude is 1000 and the scale 0.001, the span is 1060, and
    // the normalised limits are -1 and 0.06. A limit on the range narrows only the span, not the
    // magnitude or the normalised limits.
    magnitude = std::max (std::abs (lo), std::abs (hi));
    scale = magnitude != 0 ? 1.0 / magnitude : 0.0;

    auto span = hi - lo;
    if (rangeLimit > 0 && rangeLimit < span)
        span = rangeLimit;

    minimum = -span;
    maximum = span;
    targetMinimumNormalised = static_cast<float> (lo * scale);
    targetMaximumNormalised = static_cast<float> (hi * scale);

    // Told last, so that listeners find all the cached values already updated.
    forEachListener ([] (Listener& l, ParameterDescriptor& d) { l.parameterDescriptorChanged (d); });
}

std::int32_t ModulationIntensityParameterDescriptor::getMinInt() const { return minimum; }
std::int32_t ModulationIntensityParameterDescriptor::getMaxInt() const { return maximum; }
std::int32_t ModulationIntensityParameterDescriptor::getStepSize() const { return target.getStepSize(); }
std::string ModulationIntensityParameterDescriptor::getUnitText() const { return target.getUnitText(); }
ParameterDescriptor::ParameterType ModulationIntensityParameterDescriptor::getType() const { return NUMERIC_INT; }
bool ModulationIntensityParameterDescriptor::canModulate() const { return false; }
std::int32_t ModulationIntensityParameterDescriptor::getDefaultIntensity() const { return defaultIntensity; }

const ModulationIntensityParameterDescriptor* ModulationIntensityParameterDescriptor::of (const ParameterDescriptor* descriptor)
{
    const auto* intensity = descriptor != nullptr ? descriptor->getModulationIntensityDescriptor() : nullptr;
    if (intensity != nullptr && typeid (*intensity) == typeid (ModulationIntensityParameterDescriptor))
        return static_cast<const ModulationIntensityParameterDescriptor*> (intensity);
    // Reached by derived types, such as those with their own taper or text, and by null, for which
    // the cast gives null.
    return dynamic_cast<const ModulationIntensityParameterDescriptor*> (intensity);
}

} // namespace Corvane
