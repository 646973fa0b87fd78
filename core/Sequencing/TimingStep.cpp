/*
 * Builds a timing step's parameters, saves and restores them, and enables the ones that the lane's
 * mode and crossfade type call for. Each duration exists in two forms, a note index with a
 * multiplier and a time in ticks; both are written and read whichever is enabled. The flags are
 * first set from the lane at construction, then by calls to the apply methods. A time is used as
 * stored unless its parameter has children, in which case its descriptor applies their modulation.
 */
#include "Sequencing/TimingStep.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/CrossfadeShapeParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Sequencing/TimingLane.h"
#include "Storage/DefaultsManager.h"

#include <cmath>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

TimingStep::TimingStep (const char* name, TimingLane* owningLane) : StorableServerObject (name), lane (owningLane)
{
    // A step built without a lane falls back to the catalogue's descriptor, so "Duration Time" has
    // a descriptor either way.
    ParameterDescriptor* stepTime = lane != nullptr ? lane->getDurationTimeDescriptor() : &W::stepTime();

    // The initial values from here on are repeated in loadDefaultSettings, so a change to one
    // belongs in both places.
    addParameter (stepType, "Step Type", &W::stepTypes(), Value::makeInt (0), 1);
    addParameter (durationNote, "Duration Note", &W::noteLength(), Value::makeInt (9), 1);
    addParameter (durationNoteMultiplier, "Duration Note Multiplier", &W::stepBaseNoteMultiplier(), Value::makeInt (1), 1);
    addParameter (durationTime, "Duration Time", stepTime, Value::makeInt (250), 1);
    addParameter (crossfadeNote, "XFade Duration Note", &W::noteLengthWithOff(), Value::makeInt (6), 1);
    addParameter (crossfadeNoteMultiplier, "XFade Duration Note Multiplier", &W::stepBaseNoteMultiplier(), Value::makeInt (1), 1);
    addParameter (crossfadeTime, "XFade Duration Time", &W::crossfadeDuration(), Value::makeInt (50), 1);
    addParameter (fadeInShape, "Fade-in Shape", &GenericDescriptors::crossfadeShape(), Value::makeInt (0), 1);
    addParameter (fadeOutShape, "Fade-out Shape", &GenericDescriptors::crossfadeShape(), Value::makeInt (0), 1);
    applyLaneSettings();
}

// Reads mode and crossfade type back from the lane, so the lane must already hold the wanted
// values when this runs, including while a step is being constructed. The fade shapes are left as
// they are; only applyCrossfadeType switches those.
void TimingStep::applyLaneSettings()
{
    if (lane == nullptr)
        return;

    const bool time = lane->getMode() == 0;
    durationTime.setEnabled (time);
    durationNote.setEnabled (! time);
    durationNoteMultiplier.setEnabled (! time);

    const bool crossfadeTimed = lane->getCrossfadeType() == 1;
    crossfadeTime.setEnabled (crossfadeTimed);
    crossfadeNote.setEnabled (! crossfadeTimed);
    crossfadeNoteMultiplier.setEnabled (! crossfadeTimed);
}

// Takes the mode as an argument instead of asking the lane, so it also works on a step that has
// none.
void TimingStep::applyLaneMode (std::int32_t mode)
{
    durationNote.setEnabled (mode != 0);
    durationNoteMultiplier.setEnabled (mode != 0);
    durationTime.setEnabled (mode == 0);
}

// Type 0 disables both crossfade forms and the shapes, type 1 leaves the time and the shapes
// enabled, type 2 the note, its multiplier and the shapes. The stored values are not touched, so
// going back to a type brings its earlier settings back.
void TimingStep::applyCrossfadeType (std::int32_t type)
{
    crossfadeNote.setEnabled (type == 2);
    crossfadeNoteMultiplier.setEnabled (type == 2);
    crossfadeTime.setEnabled (type == 1);
    fadeInShape.setEnabled (type != 0);
    fadeOutShape.setEnabled (type != 0);
}

std::int32_t TimingStep::getDurationTicks (const SoundingVoiceVector* voices, std::int32_t voiceLane) const
{
    return getModulatedTicks (durationTime, voices, voiceLane);
}

std::int32_t TimingStep::getModulatedTicks (const IntParameter& time, const SoundingVoiceVector* voices, std::int32_t voiceLane)
{
    const auto value = time.getStoredInt();
    // Without children there is nothing to modulate, so the descriptor lookup and the summing are
    // skipped.
    if (time.getNumChildren() == 0)
        return value;

    // Only this kind of descriptor can apply the modulation; with another kind the stored value is
    // returned although the parameter has children.
    const auto* descriptor = dynamic_cast<const MultiplicativelyModulatedTimeParameterDescriptor*> (time.getParameterDescriptor());
    if (descriptor == nullptr)
        return value;

    const auto amounts = time.sumModulationAmounts (voices);
    // The mask keeps the index within the four voice lanes: voice lane 5 reads amount 1. Rounding
    // is to the nearest tick, halves away from zero, so 249.5 becomes 250 where a plain cast would
    // give 249.
    return static_cast<std::int32_t> (std::lround (descriptor->getModulatedTime (value, amounts[static_cast<std::size_t> (voiceLane & 3)])));
}

// Cannot report failure: when no defaults are loaded, the values set below stand in for them and
// the result is still true.
bool TimingStep::loadDefaultSettings()
{
    if (DefaultsManager::loadDefaultSettings (*this))
        return true;

    stepType.setValue (Value::makeInt (0), ChangeType::direct);
    durationNote.setValue (Value::makeInt (9), ChangeType::direct);
    durationNoteMultiplier.setValue (Value::makeInt (1), ChangeType::direct);
    durationTime.setValue (Value::makeInt (250), ChangeType::direct);
    crossfadeNote.setValue (Value::makeInt (6), ChangeType::direct);
    crossfadeNoteMultiplier.setValue (Value::makeInt (1), ChangeType::direct);
    crossfadeTime.setValue (Value::makeInt (50), ChangeType::direct);
    fadeInShape.setValue (Value::makeInt (0), ChangeType::direct);
    fadeOutShape.setValue (Value::makeInt (0), ChangeType::direct);
    auto& probability = getProbabilityParameter();
    probability.setValue (Value::makeInt (100), ChangeType::direct);
    // Removes the children as well as resetting the value, so that no earlier routing goes on
    // altering the 100.
    probability.deleteChildren (0, probability.getNumChildren(), ChangeType::direct);
    return true;
}

void TimingStep::writeToMessage (zpm::TimingStep& message)
{
    // Gate is written as its own number 2, which the message's enum does not name.
    message.set_step_type (static_cast<zpm::StepType> (stepType.getStoredInt()));
    durationNote.writeToIntParameterMessage (*message.mutable_step_tempo_duration());
    durationTime.writeToFloatParameterMessage (*message.mutable_step_time_duration_seconds());
    durationNoteMultiplier.writeToIntParameterMessage (*message.mutable_step_duration_multiplier());
    crossfadeNote.writeToIntParameterMessage (*message.mutable_crossfade_tempo_duration());
    crossfadeTime.writeToFloatParameterMessage (*message.mutable_crossfade_time_duration_seconds());
    fadeInShape.writeToIntParameterMessage (*message.mutable_fade_in_shape());
    fadeOutShape.writeToIntParameterMessage (*message.mutable_fade_out_shape());
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
    crossfadeNoteMultiplier.writeToIntParameterMessage (*message.mutable_crossfade_duration_multiplier());
}

// Converts at 750 ticks per second. The product is rounded to a whole number first, but the final
// cast drops the fraction: 1000 ms give 750 ticks, 333 ms give 249750, then 249.75, then 249
// ticks, and 1 ms gives 0.
void TimingStep::setTicksFromMilliseconds (IntParameter& parameter, std::int32_t milliseconds)
{
    const auto ticks = static_cast<std::int32_t> (static_cast<double> (std::lroundf (static_cast<float> (milliseconds) * 750.0f)) * 0.001);
    parameter.setValue (Value::makeInt (ticks), ChangeType::direct);
}

void TimingStep::readFromMessage (const zpm::TimingStep& message)
{
    // Compares addresses, not contents: only the shared default instance counts as default, while
    // an empty message of its own does not. For the default instance the millisecond fields and
    // the probability are passed over, so the times come from the fields in seconds.
    const bool isDefault = &message == &zpm::TimingStep::default_instance();

    stepType.setValue (Value::makeInt (static_cast<std::int32_t> (message.step_type())), ChangeType::direct);
    durationNote.readFromIntParameterMessage (message.step_tempo_duration());

    // The choice is made separately for the step time and the crossfade time, so a message may
    // hold one in milliseconds and the other in seconds.
    if (! isDefault && message.has_step_time_duration())
        setTicksFromMilliseconds (durationTime, message.step_time_duration().value());
    else
        durationTime.readFromFloatParameterMessage (message.step_time_duration_seconds());

    if (! isDefault && message.has_crossfade_time_duration())
        setTicksFromMilliseconds (crossfadeTime, message.crossfade_time_duration().value());
    else
        crossfadeTime.readFromFloatParameterMessage (message.crossfade_time_duration_seconds());

    durationNoteMultiplier.readFromIntParameterMessage (message.step_duration_multiplier());
    crossfadeNote.readFromIntParameterMessage (message.crossfade_tempo_duration());
    fadeInShape.readFromIntParameterMessage (message.fade_in_shape());
    fadeOutShape.readFromIntParameterMessage (message.fade_out_shape());

    // Unlike the other fields, this one is read only when present, so a step that is reused for
    // another message can keep its previous probability.
    if (! isDefault && message.has_probability_unsigned_percent())
        getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());

    crossfadeNoteMultiplier.readFromIntParameterMessage (message.crossfade_duration_multiplier());
}
} // namespace Corvane
