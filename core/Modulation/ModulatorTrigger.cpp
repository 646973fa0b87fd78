/*
 * Decides when a modulator's lanes start by comparing a source with a signed threshold. The
 * settings are reduced to a cached factor and an active source id, where 0 stands for a trigger
 * that is off or has no source. The detection methods compare the source's present value with the
 * one kept in the caller's rows and then store the present value there. initLane therefore has to
 * run before the first detection, so that there is a baseline to compare with. isConditionMet
 * looks at the level alone and leaves the rows untouched.
 */
#include "Modulation/ModulatorTrigger.h"

#include "Catalogue/GenericDescriptors.h"
#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationSourceIds.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Performance/ChannelValues.h"
#include "SubRate/Components/Modulator/Trigger.pb.h"

namespace Corvane
{
namespace
{
constexpr std::int32_t defaultThreshold = 50;
constexpr std::int32_t allOnes = -1;

// Note number and the three velocities stay the same for a whole note.
bool isNoteConstant (std::int32_t id) noexcept { return id >= 252 && id <= 255; }

void removeRoutings (ParameterBase& parameter)
{
    if (const auto n = parameter.getNumChildren(); n > 0)
        parameter.deleteChildren (0, n, ChangeType::direct);
}
} // namespace

ModulatorTrigger::ModulatorTrigger (ModulationContext* context, bool offerTriggerAtNoteOn, const char* name)
    : ServerObject (name), source (context, -1, "Trigger Source"), withTriggerAtNoteOn (offerTriggerAtNoteOn)
{
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    addChild (&source);
    addParameter (threshold, "Trigger Threshold", &GenericDescriptors::percentSigned(), Value::makeInt (defaultThreshold), 1);
    if (withTriggerAtNoteOn)
        addParameter (triggerAtNoteOn, "Trigger At Note-On", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    else
        triggerAtNoteOn.initialise ("Trigger at Note-On (unused)", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    // The factor has to match the descriptor's range from the start, not just after the first
    // change of the threshold.
    updateThreshold();
}

ModulatorTrigger::~ModulatorTrigger() = default;

void ModulatorTrigger::updateThreshold()
{
    const auto maximum = threshold.getParameterDescriptor()->getMaxInt();
    // A stored 50 with a maximum of 100 gives 0.5, and -50 gives -0.5; a maximum of 0 yields 0
    // instead of a division by zero.
    thresholdFactor = maximum != 0 ? static_cast<float> (threshold.getStoredValue()) / static_cast<float> (maximum) : 0.0f;
}

void ModulatorTrigger::childValueChanged (Object* child, std::int32_t changeType)
{
    // The factor is refreshed before the base call, so that anything run from there reads the new
    // one.
    if (child == &threshold)
        updateThreshold();
    ServerObject::childValueChanged (child, changeType);
}

std::int32_t ModulatorTrigger::activeSourceId() const { return enable.getStoredValue() ? source.getSourceId() : 0; }

ModulatorTrigger::Lanes ModulatorTrigger::getSourceValue (const ModulationSourceData& data) const
{
    const auto id = activeSourceId();
    if (id == 0)
        return {};
    // A nonzero id may still resolve to nothing; the lanes then read 0.
    const auto* resolved = source.getSource();
    return resolved != nullptr ? resolved->getValue (data, modulationSourceOutputIndex (id)) : Lanes {};
}

bool ModulatorTrigger::passesLevel (float value) const noexcept
{
    // The sign picks the direction: 0.5 accepts 0.5 and 0.8, while -0.5 accepts -0.5 and -0.8 but
    // not -0.4. A threshold of 0 counts as upward.
    const auto t = thresholdFactor;
    return t >= 0.0f ? value >= t : value <= t;
}

void ModulatorTrigger::initLane (const ModulationSourceData& data, Rows& rows, std::int32_t lane) const
{
    const auto index = static_cast<std::size_t> (lane & 3);
    rows.triggeredLanes[index] = 0;
    rows.lastGateFlags[index] = 0;
    // Taking the present value as the baseline keeps a source that already stands beyond the
    // threshold from counting as a crossing: at 0.8 with a threshold of 0.5 it must first fall
    // below 0.5.
    rows.lastTriggerValue[index] = getSourceValue (data)[index];
}

bool ModulatorTrigger::isConditionMet (const ModulationSourceData& data, std::int32_t lane) const
{
    if (! withTriggerAtNoteOn || triggerAtNoteOn.getStoredValue())
        return true;
    // Without this exit the zero lanes of a missing source would pass a threshold of 0.
    if (activeSourceId() == 0)
        return false;
    return passesLevel (getSourceValue (data)[static_cast<std::size_t> (lane & 3)]);
}

bool ModulatorTrigger::noteConstantFired (const ModulationSourceData& data, Rows& rows, std::size_t lane, float value) const
{
    const auto* channel = data.getChannelValues();
    const std::int32_t held = channel != nullptr && channel->gate != 0 ? allOnes : 0;
    // The value does not move during a note, so a crossing could be missed; a change of the
    // channel's note-held flag is the event here, and the level decides whether it counts.
    const bool fired = held != rows.lastGateFlags[lane] && passesLevel (value);
    // Stored even when the level fails, so that one change of the flag is judged once.
    rows.lastGateFlags[lane] = held;
    return fired;
}

bool ModulatorTrigger::detectTrigger (const ModulationSourceData& data, Rows& rows, std::int32_t lane) const
{
    const auto index = static_cast<std::size_t> (lane & 3);
    const auto id = activeSourceId();
    const auto value = getSourceValue (data)[index];
    const auto previous = rows.lastTriggerValue[index];
    const auto t = thresholdFactor;

    // Reaching the threshold is enough here: with 0.5, the step 0.4 to 0.5 fires and 0.5 to 0.6
    // does not. detectTriggers decides these two steps the other way round, so the methods are not
    // interchangeable.
    bool fired;
    if (data.getVoiceData() == nullptr && isNoteConstant (id))
        fired = noteConstantFired (data, rows, index, value);
    else
        fired = t >= 0.0f ? previous < t && value >= t : previous > t && value <= t;

    rows.lastTriggerValue[index] = value;
    // Set on firing but not cleared otherwise; initLane resets the lane.
    if (fired)
        rows.triggeredLanes[index] = allOnes;
    return fired;
}

ModulatorTrigger::Mask ModulatorTrigger::detectTriggers (const ModulationSourceData& data, Rows& rows, const Mask& mask) const
{
    const auto id = activeSourceId();
    // Leaving here keeps the rows as they are, so the old baseline survives while the trigger is
    // off.
    if (id == 0)
        return {};
    const auto values = getSourceValue (data);
    const bool noteConstant = data.getVoiceData() == nullptr && isNoteConstant (id);
    const auto t = thresholdFactor;

    Mask fired {};
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        const auto previous = rows.lastTriggerValue[lane];
        const auto value = values[lane];
        const bool crossed = noteConstant ? noteConstantFired (data, rows, lane, value)
                                          : (t >= 0.0f ? previous <= t && value > t : previous >= t && value < t);
        // Stored for masked-out lanes too, so a crossing made while a lane is masked is not
        // reported later.
        rows.lastTriggerValue[lane] = value;
        fired[lane] = crossed ? mask[lane] : 0;
    }
    return fired;
}

bool ModulatorTrigger::detectAnyTrigger (const ModulationSourceData& data, Rows& rows) const
{
    const auto fired = detectTriggers (data, rows, { allOnes, allOnes, allOnes, allOnes });
    return (fired[0] | fired[1] | fired[2] | fired[3]) != 0;
}

ModulatorTrigger::Crossings ModulatorTrigger::detectCrossings (const ModulationSourceData& data, Rows& rows, const Mask& mask) const
{
    if (activeSourceId() == 0)
        return {};
    const auto values = getSourceValue (data);
    const auto t = thresholdFactor;

    Crossings crossings;
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        const auto p = rows.lastTriggerValue[lane];
        const auto v = values[lane];
        // With a threshold of 0.5, 0.3 to 0.7 is a trigger and 0.7 to 0.3 a release; with -0.5 the
        // roles swap, and -0.3 to -0.7 triggers.
        const bool upward = p <= t && t < v;
        const bool downward = p >= t && t > v;
        crossings.triggers[lane] = (t >= 0.0f ? upward : downward) ? mask[lane] : 0;
        crossings.releases[lane] = (t >= 0.0f ? downward : upward) ? mask[lane] : 0;
        rows.lastTriggerValue[lane] = v;
    }
    return crossings;
}

void ModulatorTrigger::resetToDefaults()
{
    for (ParameterBase* parameter : { static_cast<ParameterBase*> (&enable), static_cast<ParameterBase*> (&source), static_cast<ParameterBase*> (&threshold) })
        removeRoutings (*parameter);
    enable.setValue (Value::makeInt (1), ChangeType::direct);
    source.setValue (Value::makeInt (0), ChangeType::direct);
    threshold.setValue (Value::makeInt (defaultThreshold), ChangeType::direct);
    if (withTriggerAtNoteOn)
    {
        removeRoutings (triggerAtNoteOn);
        triggerAtNoteOn.setValue (Value::makeInt (1), ChangeType::direct);
    }
}

void ModulatorTrigger::writeToMessage (ZubiProtocolMessage::Trigger& message) const
{
    enable.writeToBoolParameterMessage (*message.mutable_enable());
    source.writeSource (*message.mutable_source());
    threshold.writeToFloatParameterMessage (*message.mutable_threshold_signed_percent());
    if (withTriggerAtNoteOn)
        triggerAtNoteOn.writeToBoolParameterMessage (*message.mutable_trigger_at_note_on());
}

void ModulatorTrigger::readFromMessage (const ZubiProtocolMessage::Trigger& message)
{
    // Protobuf answers the accessor of an unset field with the default instance; that case and a
    // missing enable both leave the trigger on and drop its old routings.
    if (&message != &ZubiProtocolMessage::Trigger::default_instance() && message.has_enable())
        enable.readFromBoolParameterMessage (message.enable());
    else
    {
        enable.setValue (Value::makeInt (1), ChangeType::direct);
        removeRoutings (enable);
    }
    source.readSource (message.source(), 0);
    threshold.readFromFloatParameterMessage (message.threshold_signed_percent());
    if (withTriggerAtNoteOn)
        triggerAtNoteOn.readFromBoolParameterMessage (message.trigger_at_note_on());
}
} // namespace Corvane
