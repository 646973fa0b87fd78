/*
 * Scales the chain's value by a level and adds an offset, keeping no state between ticks.
 */
#include "Modulation/ModulationProcessor/ModulationProcessOffset.h"

#include "Catalogue/ModulatorDescriptors.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"

namespace Corvane
{
ModulationProcessOffset::ModulationProcessOffset() : StorableServerObject ("")
{
    // A level of 10000 is a factor of 1, so with offset 0 a new process passes its input on
    // unchanged.
    addParameter (level, "Level", &ModulatorDescriptors::offsetLevel(), Value::makeInt (10000), 1);
    addParameter (offset, "Offset", &ModulatorDescriptors::offsetOffset(), Value::makeInt (0), 1);
}

// Level 5000 and offset 2500 turn 0.8 into 0.5 * 0.8 + 0.25 = 0.65. The result is not clamped
// here, and all lanes are computed whatever the mask says.
void ModulationProcessOffset::process (Lanes& value, const ModulationSourceData&, ModulationProcessBaseSubRateParams&, const Mask&)
{
    const auto l = static_cast<float> (level.getStoredInt()) * 0.0001f;
    const auto o = static_cast<float> (offset.getStoredInt()) * 0.0001f;
    for (std::size_t lane = 0; lane < 4; ++lane)
        value[lane] = l * value[lane] + o;
}

void ModulationProcessOffset::writeToMessage (ZubiProtocolMessage::ModulationProcessOffset& message)
{
    message.set_level_signed_percent (static_cast<float> (level.getStoredInt()) / 100.0f);
    message.set_offset_signed_percent (static_cast<float> (offset.getStoredInt()) / 100.0f);
}

void ModulationProcessOffset::readFromMessage (const ZubiProtocolMessage::ModulationProcessOffset& message)
{
    level.setValue (Value::makeInt (hundredthsFromPercent (message.level_signed_percent())), ChangeType::direct);
    offset.setValue (Value::makeInt (hundredthsFromPercent (message.offset_signed_percent())), ChangeType::direct);
}
} // namespace Corvane
