/*
 * Turns the settings of an effect LFO into a phase increment and a reset flag, once per call of
 * computeRate. Tempo Sync decides which settings count, and updateEnablement mirrors that choice
 * in the enabled state of the parameters. The LFO keeps no running state of its own: the sync
 * remainder lives in the caller's rate record, which must therefore be the same one from tick to
 * tick.
 */
#include "Modulation/CommonFxLfo/CommonFxLfo.h"

#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/ScalableLinearLfoFrequencyParameterDescriptor.h"
#include "Catalogue/Modulation/TimesParameterDescriptor.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Modulation/ModulatedValue/ModulatedValue.h"
#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationSourceIds.h"
#include "Sequencing/LfoPhaseIncrement.h"
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/SyncSwitchParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"

namespace Corvane
{
namespace
{
// A parameter's routings are its children, so deleting them all leaves the bare value.
void removeRoutings (ParameterBase& parameter)
{
    if (const auto n = parameter.getNumChildren(); n > 0)
        parameter.deleteChildren (0, n, ChangeType::direct);
}

void recall (IntParameter& parameter, std::int32_t value)
{
    // Without this step a routing left behind would go on moving the recalled value.
    removeRoutings (parameter);
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
}
} // namespace

CommonFxLfo::CommonFxLfo (std::int32_t lfoIndex, ModulationContext* context)
    : StorableServerObject (lfoIndex == 0 ? "0" : "1"),
      index (lfoIndex),
      resetTriggerSource (context, -1, "Reset Trigger Source")
{
    // Values are stored as scaled integers: 700 is 0.7 Hz here, and 4000 below is 40 BPM.
    addParameter (frequency, "Frequency", &ModulatorDescriptors::commonEffectLfoFrequency(), Value::makeInt (700), 1);
    addParameter (tempoSync, "Tempo Sync", &ArpeggiatorDescriptors::bpmMidiSwitch(), Value::makeInt (off), 1);
    addParameter (bpm, "BPM", &ArpeggiatorDescriptors::bpm(), Value::makeInt (4000), 1);
    addParameter (baseNote, "Base Note", &ArpeggiatorDescriptors::tempoNoteLength(), Value::makeInt (12), 1);
    addParameter (times, "Times", &ArpeggiatorDescriptors::times(), Value::makeInt (1), 1);
    addChild (&resetTriggerSource);
    addParameter (resetTriggerThreshold, "Reset Trigger Threshold", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (50), 1);
    // With Tempo Sync off at the start, this leaves Frequency enabled and BPM, Base Note and Times
    // disabled.
    updateEnablement();
}

CommonFxLfo::~CommonFxLfo()
{
    // The children are members of this object, so they are taken out of the child list before the
    // members are destroyed.
    removeChildren (0, getNumChildren(), false);
}

void CommonFxLfo::updateEnablement()
{
    const auto sync = tempoSync.getStoredInt();
    // An unknown sync value leaves the enablement as it was.
    if (sync < off || sync > ownTempo)
        return;

    // Frequency counts only when free-running and BPM only with the LFO's own tempo, while Base
    // Note and Times serve both synchronised modes.
    frequency.setEnabled (sync == off);
    bpm.setEnabled (sync == ownTempo);
    baseNote.setEnabled (sync != off);
    times.setEnabled (sync != off);
}

void CommonFxLfo::childValueChanged (Object* child, std::int32_t changeType)
{
    // The enablement is updated first, so it already fits the new mode when the base class handles
    // the change.
    if (child == &tempoSync)
        updateEnablement();
    StorableServerObject::childValueChanged (child, changeType);
}

void CommonFxLfo::recallDefaults()
{
    recall (frequency, 700);
    recall (tempoSync, off);
    recall (bpm, 4000);
    recall (baseNote, 6);
    recall (times, 1);
    resetTriggerSource.setValue (Value::makeInt (0), ChangeType::direct);
    recall (resetTriggerThreshold, 50);
}

void CommonFxLfo::computeRate (const ModulationSourceData& data, const MidiSyncManager::SyncPosition& clock, EffectLfoRate& rate) const
{
    // Frequency and the reset threshold are read with their modulation; the tempo, note and sync
    // settings below are taken as stored.
    const auto hz = ModulatedValue::laneZero (frequency, data) * 0.001f;
    const auto tempo = static_cast<float> (bpm.getStoredInt()) * 0.01f;
    rate.increment = getLfoPhaseIncrement (clock, rate.residue, tempoSync.getStoredInt(), hz, tempo, baseNote.getStoredInt(), times.getStoredInt());

    const auto threshold = ModulatedValue::laneZero (resetTriggerThreshold, data) * 0.01f;
    const auto* source = resetTriggerSource.getSource();
    if (source == nullptr)
    {
        // A missing source counts as level 0, so the same comparison holds: 0 exceeds the
        // threshold only when modulation has pushed it below zero.
        rate.reset = threshold < 0.0f ? 1 : 0;
        return;
    }
    // The source id also selects which output is read, and the first lane alone decides. The
    // comparison is strict: with a threshold of 50 percent, a level of exactly 0.5 gives no reset.
    // The flag stays 1 for as long as the level is above.
    const auto level = source->getValue (data, modulationSourceOutputIndex (resetTriggerSource.getSourceId()))[0];
    rate.reset = level > threshold ? 1 : 0;
}

void CommonFxLfo::writeToMessage (ZubiProtocolMessage::CommonFxLfo& message)
{
    frequency.writeToFloatParameterMessage (*message.mutable_lfo_speed_hz());
    tempoSync.writeToIntParameterMessage (*message.mutable_lfo_sync());
    bpm.writeToFloatParameterMessage (*message.mutable_lfo_bpm());
    baseNote.writeToIntParameterMessage (*message.mutable_lfo_base_note());
    times.writeToFloatParameterMessage (*message.mutable_lfo_times());
    resetTriggerThreshold.writeToFloatParameterMessage (*message.mutable_reset_threshold_unsigned_percent());
    resetTriggerSource.writeSource (*message.mutable_reset_trigger_source());
}

void CommonFxLfo::readFromMessage (const ZubiProtocolMessage::CommonFxLfo& message)
{
    frequency.readFromFloatParameterMessage (message.lfo_speed_hz());
    tempoSync.readFromIntParameterMessage (message.lfo_sync());
    bpm.readFromFloatParameterMessage (message.lfo_bpm());
    baseNote.readFromIntParameterMessage (message.lfo_base_note());
    times.readFromFloatParameterMessage (message.lfo_times());
    resetTriggerThreshold.readFromFloatParameterMessage (message.reset_threshold_unsigned_percent());
    resetTriggerSource.readSource (message.reset_trigger_source(), 0);
}
} // namespace Corvane
