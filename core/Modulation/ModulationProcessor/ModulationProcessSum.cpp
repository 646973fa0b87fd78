/*
 * Mixes four lanes with a modulation source, each side weighted by its own amount. The amounts and
 * the source are read on every call and nothing is kept between ticks. Because the source is
 * added, it still reaches the output when the input is 0. Messages hold percent, the parameters
 * hundredths of a percent.
 */
#include "Modulation/ModulationProcessor/ModulationProcessSum.h"

#include "Catalogue/ModulatorDescriptors.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"

namespace Corvane
{
ModulationProcessSum::ModulationProcessSum (ModulationContext* context) : StorableServerObject (""), source (context, -1, "Sum Source")
{
    addParameter (mainAmount, "Main Input Amount", &ModulatorDescriptors::sumAmount(), Value::makeInt (10000), 1);
    addSelector (source);
    addParameter (sourceAmount, "Sum Source Amount", &ModulatorDescriptors::sumAmount(), Value::makeInt (10000), 1);
}

void ModulationProcessSum::process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams&, const Mask&)
{
    const auto s = readSource (source, data);
    // A stored 10000 becomes a weight of 1.0. With main 5000, source amount 2500, an input of 0.8
    // and a source lane of -1, the result is 0.4 - 0.25 = 0.15. The sum is not clamped, so two
    // full-scale inputs at 100 % give 2.
    const auto mainScale = static_cast<float> (mainAmount.getStoredInt()) * 0.0001f;
    const auto sourceScale = static_cast<float> (sourceAmount.getStoredInt()) * 0.0001f;
    for (std::size_t lane = 0; lane < 4; ++lane)
        value[lane] = sourceScale * s[lane] + mainScale * value[lane];
}

bool ModulationProcessSum::readsVoiceSource() const { return isVoiceSourceId (source.getSourceId()); }

void ModulationProcessSum::writeToMessage (ZubiProtocolMessage::ModulationProcessSum& message)
{
    message.set_main_input_amount_signed_percent (static_cast<float> (mainAmount.getStoredInt()) / 100.0f);
    source.writeSource (*message.mutable_sum_source());
    message.set_sum_source_amount_signed_percent (static_cast<float> (sourceAmount.getStoredInt()) / 100.0f);
}

void ModulationProcessSum::readFromMessage (const ZubiProtocolMessage::ModulationProcessSum& message)
{
    mainAmount.setValue (Value::makeInt (hundredthsFromPercent (message.main_input_amount_signed_percent())), ChangeType::direct);
    source.readSource (message.sum_source(), 0);
    sourceAmount.setValue (Value::makeInt (hundredthsFromPercent (message.sum_source_amount_signed_percent())), ChangeType::direct);
}
} // namespace Corvane
