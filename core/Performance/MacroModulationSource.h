#pragma once

#include "Modulation/ModulationSource.h"

namespace Corvane
{
class IntParameter;
class SoundingVoiceVector;

/** The source side of an assignable macro: the value of its "Value" parameter with its own
    modulations, taken once per sub-rate period. The latched (secondary) data reads the value of
    the period before. */
class MacroModulationSource : public ModulationSource
{
public:
    /** The source of this value parameter. */
    explicit MacroModulationSource (IntParameter& value) : ModulationSource ("Macro"), valueParameter (value) {}

    /** Once per sub-rate period: keeps the last value and takes the new one (lane 0 of the value
        modulated for the voice lanes, none: unmodulated). */
    void updateSubRate (const SoundingVoiceVector* voices = nullptr);

    /** "Macro " and the macro's name, whatever the id. */
    std::string getName (std::int32_t id) const override;
    /** The previous period's value for secondary data, else the current one, on all four lanes. */
    Lanes getValue (const ModulationSourceData& data, std::int32_t outputIndex) const override;

    /** The macro's "Name" text. */
    virtual std::string getMacroName() const = 0;

    /** The value of this period. */
    float getCurrentValue() const noexcept { return currentValue; }
    /** The value of the period before. */
    float getPreviousValue() const noexcept { return previousValue; }

private:
    IntParameter& valueParameter;
    float currentValue = 0.0f;
    float previousValue = 0.0f;
};
} // namespace Corvane
