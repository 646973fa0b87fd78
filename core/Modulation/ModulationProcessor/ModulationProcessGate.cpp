/*
 * Compares a control with a threshold in each of four lanes and outputs one of two values, each
 * being a fixed number, a source or the chain's own input. startLanes stores the control in the
 * latch block when lanes start, and process uses either that stored value or a fresh one, as the
 * note-on switch says. Settings are held as hundredths of a percent, travel in messages as
 * percent, and are scaled by 0.0001 for the comparison, so 10000, 100 percent and 1.0 are the same
 * amount.
 */
#include "Modulation/ModulationProcessor/ModulationProcessGate.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Modulation/ModulationProcessor/ModulationProcessGateSubRateParams.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"

#include <cstring>
#include <new>

namespace Corvane
{
namespace
{
using Lanes = ModulationProcessBase::Lanes;
using LaneVectors::F4;

F4 filled (float value) { return F4 { value, value, value, value }; }

// A source's lanes come back in two registers: joined as halves, not stored and read back whole.
F4 vectorOf (const Lanes& lanes) noexcept
{
#if defined(__SSE2__)
    // Each double only carries the bits of two floats, lanes 0 and 1 in `low` and lanes 2 and 3 in
    // `high`. No arithmetic is done on them, and the unpack puts the halves back in lane order.
    double low, high;
    std::memcpy (&low, lanes.data(), sizeof low);
    std::memcpy (&high, lanes.data() + 2, sizeof high);
    return reinterpret_cast<F4> (_mm_unpacklo_pd (_mm_set_sd (low), _mm_set_sd (high)));
#else
    return LaneVectors::loadF4 (lanes);
#endif
}

// Serves both branches, which share one message layout. The stored integer is divided by 100, so
// 2550 is written as 25.5 percent.
void writeThreshold (ZubiProtocolMessage::ModulationProcessGate::Threshold& message, const IntParameter& mode,
                     const ModulationSourceSelector& source, const IntParameter& value)
{
    message.set_mode (static_cast<ZubiProtocolMessage::ModulationProcessGate::Threshold::Mode> (mode.getStoredInt()));
    source.writeSource (*message.mutable_source());
    message.set_value_signed_percent (static_cast<float> (value.getStoredInt()) / 100.0f);
}

// Mirrors writeThreshold: 25.5 percent becomes 2550 again, and a value that is not a number
// becomes 0.
void readThreshold (const ZubiProtocolMessage::ModulationProcessGate::Threshold& message, IntParameter& mode, ModulationSourceSelector& source,
                    IntParameter& value)
{
    mode.setValue (Value::makeInt (message.mode()), ChangeType::direct);
    source.readSource (message.source(), 0);
    value.setValue (Value::makeInt (ModulationProcessBase::hundredthsFromPercent (message.value_signed_percent())), ChangeType::direct);
}
} // namespace

// With these defaults both branches give a fixed 0, so a new gate outputs 0 whatever its control
// does.
ModulationProcessGate::ModulationProcessGate (ModulationContext* context)
    : StorableServerObject (""),
      control (context, -1, "Control Source"),
      belowSource (context, -1, "Below Threshold Source"),
      aboveSource (context, -1, "Above Threshold Source")
{
    auto* percent = &GenericDescriptors::percentHundredthsSigned();
    auto* outputMode = &ModulatorDescriptors::gateOutputMode();
    addSelector (control);
    addParameter (noteOnOnly, "Control at Note-On Only", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (controlMode, "Control Source Mode", &ModulatorDescriptors::gateControlSourceMode(), Value::makeInt (controlSource), 1);
    addParameter (threshold, "Threshold", percent, Value::makeInt (0), 1);
    addParameter (belowMode, "Below Threshold Mode", outputMode, Value::makeInt (fixedValue), 1);
    addSelector (belowSource);
    addParameter (belowValue, "Below Threshold Fixed Value", percent, Value::makeInt (0), 1);
    addParameter (aboveMode, "Above Threshold Mode", outputMode, Value::makeInt (fixedValue), 1);
    addSelector (aboveSource);
    addParameter (aboveValue, "Above Threshold Fixed Value", percent, Value::makeInt (0), 1);
}

ModulationProcessBaseSubRateParams* ModulationProcessGate::createSubRateParams (void* storage)
{
    // Built in place in the caller's storage without allocating, so the block has to stay within
    // ModulationProcessBaseSubRateParams::storageSize.
    return new (storage) ModulationProcessGateSubRateParams();
}

// Used for both latching and live comparison, so the two follow the same mode. Any mode other than
// processInput reads the control source, which gives 0 when it resolves to nothing.
F4 ModulationProcessGate::currentControl (const Lanes& input, const ModulationSourceData& data) const
{
    return controlMode.getStoredInt() == processInput ? LaneVectors::loadF4 (input) : vectorOf (readSource (control, data));
}

void ModulationProcessGate::startLanes (const Lanes& input, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask)
{
    auto& latch = static_cast<ModulationProcessGateSubRateParams&> (state);
    const auto c = currentControl (input, data);
    // Unmasked lanes keep the control of the notes they already play. The latch is filled even
    // while the note-on switch is off, so turning the switch on later finds a value from the
    // lane's start.
    for (std::size_t lane = 0; lane < 4; ++lane)
        if (mask[lane] != 0)
            latch.latched[lane] = c[lane];
}

F4 ModulationProcessGate::branch (const IntParameter& mode, const ModulationSourceSelector& source, const IntParameter& value, const Lanes& input,
                                  const ModulationSourceData& data) const
{
    switch (mode.getStoredInt())
    {
        case processInputValue: return LaneVectors::loadF4 (input);
        case sourceValue: return vectorOf (readSource (source, data));
        // Also catches unknown modes. A stored 2500 becomes 0.25 in all four lanes.
        default: return filled (static_cast<float> (value.getStoredInt()) * 0.0001f);
    }
}

// Computes all four lanes and ignores the mask. `value` is both input and output, so both branches
// and the control are taken from it before the single store at the end. With a threshold of 5000,
// which is 0.5, lanes with controls 0.7 and 0.3 take the above and below values respectively, and
// a control equal to the threshold takes above.
void ModulationProcessGate::process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask&)
{
    const auto below = branch (belowMode, belowSource, belowValue, value, data);
    const auto above = branch (aboveMode, aboveSource, aboveValue, value, data);
    // The cast relies on `state` being the block this class built in createSubRateParams.
    const auto c = noteOnOnly.getStoredValue() ? LaneVectors::loadF4 (static_cast<ModulationProcessGateSubRateParams&> (state).latched)
                                               : currentControl (value, data);
    const auto t = filled (static_cast<float> (threshold.getStoredInt()) * 0.0001f);
    // One whole store: the next position reads the value back whole.
    LaneVectors::store (value, LaneVectors::pick (t <= c, above, below)); // a NaN control compares false: below
}

// Looks at the selected ids alone, not at the modes, so a voice source counts even while its
// branch is set to a fixed value.
bool ModulationProcessGate::readsVoiceSource() const
{
    return isVoiceSourceId (control.getSourceId()) || isVoiceSourceId (belowSource.getSourceId()) || isVoiceSourceId (aboveSource.getSourceId());
}

void ModulationProcessGate::writeToMessage (ZubiProtocolMessage::ModulationProcessGate& message)
{
    control.writeSource (*message.mutable_control_source());
    message.set_control_at_note_on_only (noteOnOnly.getStoredValue());
    message.set_control_threshold_signed_percent (static_cast<float> (threshold.getStoredInt()) / 100.0f);
    message.set_control_source_mode (static_cast<ZubiProtocolMessage::ModulationProcessGate::ControlSourceMode> (controlMode.getStoredInt()));
    writeThreshold (*message.mutable_below_threshold(), belowMode, belowSource, belowValue);
    writeThreshold (*message.mutable_above_threshold(), aboveMode, aboveSource, aboveValue);
}

void ModulationProcessGate::readFromMessage (const ZubiProtocolMessage::ModulationProcessGate& message)
{
    control.readSource (message.control_source(), 0);
    noteOnOnly.setValue (Value::makeInt (message.control_at_note_on_only() ? 1 : 0), ChangeType::direct);
    threshold.setValue (Value::makeInt (hundredthsFromPercent (message.control_threshold_signed_percent())), ChangeType::direct);
    controlMode.setValue (Value::makeInt (message.control_source_mode()), ChangeType::direct);
    readThreshold (message.below_threshold(), belowMode, belowSource, belowValue);
    readThreshold (message.above_threshold(), aboveMode, aboveSource, aboveValue);
}
} // namespace Corvane
