/*
 * Samples a macro's value once per sub-rate period and keeps the previous sample, so secondary
 * readers see one period back while the others see the new value.
 */
#include "Performance/MacroModulationSource.h"

#include "Modulation/ModulationSourceData.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{
void MacroModulationSource::updateSubRate (const SoundingVoiceVector* voices)
{
    const auto values = valueParameter.getModulatedFloatValues (voices, Float4 { 1.0f, 1.0f, 1.0f, 1.0f });
    // This must come before the new value is stored, or both fields would hold the same period.
    previousValue = currentValue;
    currentValue = values[0];
}

std::string MacroModulationSource::getName (std::int32_t) const { return "Macro " + getMacroName(); }

ModulationSource::Lanes MacroModulationSource::getValue (const ModulationSourceData& data, std::int32_t) const
{
    const float value = data.isSecondary() ? previousValue : currentValue;
    return { value, value, value, value };
}
} // namespace Corvane
