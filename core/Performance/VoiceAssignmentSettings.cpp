/*
 * Holds a program's voice assignment as a tree of child parameters and moves it to and from its
 * protobuf message. The constructor builds the tree from member objects and shared descriptors,
 * and the destructor takes it apart while those members still exist. Reading adds fallbacks for
 * fields that older data lacks. A change of the mode arrives in childValueChanged and decides, by
 * way of isMonophonic, whether the note limit or the legato and priority parameters are enabled.
 */
#include "Performance/VoiceAssignmentSettings.h"

#include "Bank/LegacyChordConversion.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/MaxNumNotesDescriptor.h"
#include "Catalogue/Performance/PerformanceChoiceLists.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Performance/Performance.h"

// The chord-mode flag of older programs is read on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Corvane
{
VoiceAssignmentSettings::VoiceAssignmentSettings (const char* name) : ServerObject (name)
{
    auto* switchDescriptor = &GenericDescriptors::boolNonModulatable();
    addParameter (stealingPriority, "Stealing Priority", switchDescriptor, Value::makeInt (0), 1);
    addParameter (mode, "Voice Assign Mode", &PerformanceDescriptors::voiceAssignMode(), Value::makeInt (poly), 1);
    addParameter (singleTrigger, "Single Trigger", switchDescriptor, Value::makeInt (0), 1);
    addParameter (maxNumNotes, "Max # of Notes", &PerformanceDescriptors::voiceAssignMaxNumNotes(), Value::makeInt (0), 1);
    addParameter (monoLegato, "Mono Legato", switchDescriptor, Value::makeInt (0), 1);
    // The 2 is "Last"; readFromMessage uses the same number when the field is missing, so the two
    // must stay equal.
    addParameter (monoPriority, "Mono Priority", &PerformanceDescriptors::monoPriority(), Value::makeInt (2), 1);
    addParameter (numUnisonVoices, "# of Unison Voices", &PerformanceDescriptors::numUnisonVoices(), Value::makeInt (1), 1);
    addParameter (unisonDetune, "Unison Detune", &PerformanceDescriptors::unisonDetune(), Value::makeInt (0), 1);
    addParameter (unisonThickness, "Unison Thickness", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (0), 1);
    addParameter (unisonStereoSpread, "Unison Stereo Spread", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (0), 1);
    addChild (&chordProcessor);
    addParameter (hold, "Hold", switchDescriptor, Value::makeInt (0), 1);
    // The range gets its two key parameters before it joins the tree.
    holdRange.initialise ("Bottom Key", "Top Key", &GenericDescriptors::nonModulatableStandardMidiKey());
    addChild (&holdRange);
    // Brings the enabled states in line with the default Poly: the note limit on, legato and
    // priority off.
    updateEnablement();
}

VoiceAssignmentSettings::~VoiceAssignmentSettings()
{
    // Members are destroyed before the ServerObject base, so the notes and then the child list are
    // emptied here, while the objects they refer to still exist.
    auto& notes = chordProcessor.getNotes();
    notes.removeChildren (0, notes.getNumChildren(), true);
    removeChildren (0, getNumChildren(), false);
}

void VoiceAssignmentSettings::writeToMessage (ZubiProtocolMessage::VoiceAssignmentSettings& message) const
{
    // Each mutable_ call creates its field, so a written message has every field present, even at
    // default values. Reading it back therefore does not take the missing-priority path.
    stealingPriority.writeToBoolParameterMessage (*message.mutable_stealing_priority());
    mode.writeToIntParameterMessage (*message.mutable_mode());
    singleTrigger.writeToBoolParameterMessage (*message.mutable_single_trigger());
    maxNumNotes.writeToIntParameterMessage (*message.mutable_max_num_notes());
    monoLegato.writeToBoolParameterMessage (*message.mutable_mono_legato());
    monoPriority.writeToIntParameterMessage (*message.mutable_mono_priority());
    numUnisonVoices.writeToIntParameterMessage (*message.mutable_num_unison_voices());
    unisonDetune.writeToFloatParameterMessage (*message.mutable_unison_detune_cents());
    unisonThickness.writeToFloatParameterMessage (*message.mutable_unison_thickness_percent());
    unisonStereoSpread.writeToFloatParameterMessage (*message.mutable_unison_stereo_spread_unsigned_percent());
    // The cast lets this const method call the chord processor's writer.
    const_cast<ProgramChordProcessor&> (chordProcessor).writeToMessage (*message.mutable_chord_processor());
    hold.writeToBoolParameterMessage (*message.mutable_hold());
    holdRange.writeToMessage (*message.mutable_hold_range());
}

void VoiceAssignmentSettings::readFromMessage (const ZubiProtocolMessage::VoiceAssignmentSettings& message)
{
    // Protobuf returns the shared default instance for a sub-message that is not set, so comparing
    // addresses tells whether the program stored any voice assignment at all.
    const bool isDefault = &message == &ZubiProtocolMessage::VoiceAssignmentSettings::default_instance();

    stealingPriority.readFromBoolParameterMessage (message.stealing_priority());
    mode.readFromIntParameterMessage (message.mode());
    singleTrigger.readFromBoolParameterMessage (message.single_trigger());
    maxNumNotes.readFromIntParameterMessage (message.max_num_notes());
    monoLegato.readFromBoolParameterMessage (message.mono_legato());

    // A plain read of a missing field would take the protobuf default instead of "Last".
    if (isDefault || ! message.has_mono_priority())
    {
        monoPriority.setValue (Value::makeInt (2), ChangeType::direct);
        // Clears the parameter's children too, so that nothing from the previously loaded program
        // stays attached to the default value.
        monoPriority.setNumChildren (0);
    }
    else
    {
        monoPriority.readFromIntParameterMessage (message.mono_priority());
    }

    numUnisonVoices.readFromIntParameterMessage (message.num_unison_voices());
    unisonDetune.readFromFloatParameterMessage (message.unison_detune_cents());
    unisonThickness.readFromFloatParameterMessage (message.unison_thickness_percent());
    unisonStereoSpread.readFromFloatParameterMessage (message.unison_stereo_spread_unsigned_percent());
    chordProcessor.readFromMessage (message.chord_processor());

    // Must follow the chord processor's own read, which would otherwise overwrite the enable state
    // set here. A flag without older chord notes is ignored, and the state read from the chord
    // processor stands.
    if (! isDefault && message.has_chord_mode_on() && hasLegacyChordNotes (message.chord_processor()))
        chordProcessor.getEnable().readFromBoolParameterMessage (message.chord_mode_on());

    hold.readFromBoolParameterMessage (message.hold());
    holdRange.readFromRangeMessage (message.hold_range());
}

bool VoiceAssignmentSettings::isMonophonic() const
{
    // Poly answers at once, so the owning performance is looked up only in Mono.
    if (mode.getStoredInt() != mono)
        return false;

    // Settings without an owning performance go by the mode alone. In Mono with a performance, a
    // stored Chord Mode of 0 gives true and 1 gives false.
    auto* performance = getOwningPerformance();
    return performance == nullptr || performance->getChordProcessor().getChordMode().getStoredInt() == 0;
}

void VoiceAssignmentSettings::setDuoAvailable (bool available)
{
    // Swaps the list of choices between two shared descriptors; this method sets no value itself.
    monoPriority.setParameterDescriptor (available ? &PerformanceDescriptors::monoPriorityWithDuo() : &PerformanceDescriptors::monoPriority());
}

void VoiceAssignmentSettings::updateEnablement()
{
    // The result also depends on the performance's Chord Mode, which is not a child of this
    // object, so a change there needs a call to this method from outside.
    const bool monophonic = isMonophonic();
    maxNumNotes.setEnabled (! monophonic);
    monoLegato.setEnabled (monophonic);
    monoPriority.setEnabled (monophonic);
}

void VoiceAssignmentSettings::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);

    // The child is recognised by its address, and the change type plays no part in the decision.
    if (child == &mode)
        updateEnablement();
}
} // namespace Corvane
