#include "Voice/PitchMod/BuiltInTuneLfoModulation.h"

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"

#include <cmath>

namespace Corvane
{
namespace
{
constexpr std::int32_t lfoSources = 2;
}

BuiltInTuneLfoModulation::BuiltInTuneLfoModulation (const char* name, ParameterBase& tune)
    : BuiltInMacroControlledModulation (name, tune, lfoSources)
{
}

float BuiltInTuneLfoModulation::controllerCurve (float x) const
{
    if (x < 0.0f)
        return x;
    if (x < 0.3f)
        return x * 0.0666667f;
    return (x - 0.3f) * 1.4f + 0.02f;
}

float BuiltInTuneLfoModulation::maxIntensity (const ModulationIntensityParameterDescriptor& descriptor) const
{
    return std::abs (getIntensityImage()) + 1200.0f * static_cast<float> (descriptor.getScale());
}

} // namespace Corvane
