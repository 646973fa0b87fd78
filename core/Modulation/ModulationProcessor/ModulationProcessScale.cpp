/*
 * Multiplies four lanes at once by a factor built from a fixed amount plus a weighted modulation
 * source. Each call reads the amounts and the source afresh and keeps no state between ticks, so a
 * change takes effect on the next call. Messages carry the amounts as percent, while the
 * parameters hold hundredths of a percent.
 */
#include "Modulation/ModulationProcessor/ModulationProcessScale.h"

#include "Catalogue/ModulatorDescriptors.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"

namespace Corvane
{
ModulationProcessScale::ModulationProcessScale (ModulationContext* context) : StorableServerObject (""), source (context, -1, "Scale Source")
{
    addParameter (mainAmount, "Main Input Amount", &ModulatorDescriptors::scaleAmount(), Value::makeInt (10000), 1);
    addSelector (source);
    addParameter (sourceAmount, "Scale Source Amount", &ModulatorDescriptors::scaleAmount(), Value::makeInt (10000), 1);
}

void ModulationProcessScale::process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams&, const Mask&)
{
    const auto s = readSource (source, data);
    // A stored 10000 stands for 100 % and becomes 1.0 here. With main 10000, source amount 5000
    // and a source lane of -1, the factor is 0.5, so an input of 0.8 leaves as 0.4. The result is
    // not clamped.
    const auto mainScale = static_cast<float> (mainAmount.getStoredInt()) * 0.0001f;
    const auto sourceScale = static_cast<float> (sourceAmount.getStoredInt()) * 0.0001f;
    for (std::size_t lane = 0; lane < 4; ++lane)
        value[lane] = (sourceScale * s[lane] + mainScale) * value[lane];
}

bool ModulationProcessScale::readsVoiceSource() const { return isVoiceSourceId (source.getSourceId()); }

void ModulationProcessScale::writeToMessage (ZubiProtocolMessage::ModulationProcessScale& message)
{
    // Dividing by 100 turns a stored 10000 into 100.0 percent.
    message.set_main_input_amount_signed_percent (static_cast<float> (mainAmount.getStoredInt()) / 100.0f);
    source.writeSource (*message.mutable_scale_source());
    message.set_scale_source_amount_signed_percent (static_cast<float> (sourceAmount.getStoredInt()) / 100.0f);
}

void ModulationProcessScale::readFromMessage (const ZubiProtocolMessage::ModulationProcessScale& message)
{
    mainAmount.setValue (Value::makeInt (hundredthsFromPercent (message.main_input_amount_signed_percent())), ChangeType::direct);
    source.readSource (message.scale_source(), 0);
    sourceAmount.setValue (Value::makeInt (hundredthsFromPercent (message.scale_source_amount_signed_percent())), ChangeType::direct);
}
} // namespace Corvane
