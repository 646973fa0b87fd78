/*
 * Holds the arpeggiator's parameter descriptors as members of one lazily built object and gives
 * access to them singly or as a list. The first call of any accessor constructs the object, whose
 * constructor completes the set-up of some descriptors before a reference gets out. Later calls
 * return references into that same object, so a change made through one of them is seen by every
 * user. A new descriptor needs a member, a place in the list and an accessor.
 */
#include "Catalogue/ArpeggiatorDescriptors.h"

#include "Catalogue/Modulation/TimesParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"

#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/PitchTuneParameterDescriptorTemplate.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/Descriptors/SyncSwitchParameterDescriptor.h"

namespace Corvane
{
namespace
{

// The list below holds pointers to this object's own members. A copy would carry a list that still
// points into the original, so the object must stay the single instance that entries() keeps.
struct Entries
{
    BPMParameterDescriptors::BPMParameterDescriptor bpm { "BPM" };
    BPMParameterDescriptors::SyncSwitchParameterDescriptor bpmMidiSwitch { "BPM Midi Switch" };
    NoteLengthParameterDescriptor tempoNoteLength { "Note Length", 1, true };
    BPMParameterDescriptors::TimesParameterDescriptor times { "Times", 1, 32, false, true };
    ParameterDescriptorArpeggiatorType arpeggiatorType { "Arpeggiator Type" };
    ArpeggiatorSlotDescriptors::ArpModeParameterDescriptor arpMode { "Arp Mode" };
    ArpeggiatorSlotDescriptors::ArpOctaveParameterDescriptor arpOctave { "Arp Octave" };
    TempoResolutionParameterDescriptor arpResolution { "Arp Resolution", true };
    ScaledValueParameterDescriptor<1> arpStepMod { "Arp Step Mod", -64.0f, 64.0f, false, true };
    ScaledValueParameterDescriptor<1> arpVelocity { "Arp Velocity", 0.0f, 127.0f, false, true };
    // Built with the same range and flags as arpVelocity. The two differ in the constructor below,
    // which enables modulation intensity for arpVelocity but not for this one.
    ScaledValueParameterDescriptor<1> arpVelocityNonMod { "Arp Velocity Non Mod", 0.0f, 127.0f, false, true };
    ScaledValueParameterDescriptor<1> arpLength { "Arp Length", 1.0f, 64.0f, false, true };
    ScaledValueParameterDescriptor<1> arpFlam { "Arp Flam", -99.0f, 99.0f, false, true };
    PitchTuneParameterDescriptorTemplate<1> arpStepPitch { "Arp Step Pitch", -4800.0f, 4800.0f, -4800.0f, 4800.0f, false, 0.0f, 0 };
    ArpeggiatorSlotDescriptors::ArpTypeParameterDescriptor arpType { "Arp Type" };
    ArpeggiatorSlotDescriptors::ArpOctaveMotionParameterDescriptor arpOctaveMotion { "Arp Octave Motion" };
    ArpeggiatorSlotDescriptors::ArpStepsPerBeatParameterDescriptor arpStepsPerBeat { "Arp Steps Per Beat" };
    ArpeggiatorSlotDescriptors::ArpToneModeParameterDescriptor arpToneMode { "Arp Tone Mode" };
    ArpeggiatorSlotDescriptors::ArpFixedMotionParameterDescriptor arpFixedMotion { "Arp Fixed Motion" };

    // Follows the order in which the members are declared. A descriptor left out here would still
    // work through its accessor but would be absent from getEntries().
    DescriptorCatalogue::EntryList entries {
        &bpm, &bpmMidiSwitch, &tempoNoteLength, &times, &arpeggiatorType, &arpMode, &arpOctave, &arpResolution, &arpStepMod, &arpVelocity, &arpVelocityNonMod, &arpLength, &arpFlam, &arpStepPitch, &arpType, &arpOctaveMotion, &arpStepsPerBeat, &arpToneMode, &arpFixedMotion
    };

    // Runs once, after all members are built, and does the set-up that the descriptors'
    // constructor arguments above do not cover.
    Entries()
    {
        times.enableModulationIntensity();
        // In this table, as in the others set here, each value equals its position: position 3
        // holds 3. Reordering or removing values would break that match between position and
        // stored value.
        arpMode.getStorageTable().setTable ({ 0, 1, 2, 3, 4 });
        arpOctave.getStorageTable().setTable ({ 0, 1, 2, 3 });
        arpStepMod.enableModulationIntensity();
        arpVelocity.enableModulationIntensity();
        arpLength.enableModulationIntensity();
        arpType.getStorageTable().setTable ({ 0, 1, 2, 3 });
        arpOctaveMotion.getStorageTable().setTable ({ 0, 1, 2, 3 });
        arpStepsPerBeat.getStorageTable().setTable ({ 0, 1, 2 });
        arpToneMode.getStorageTable().setTable ({ 0, 1 });
        arpFixedMotion.getStorageTable().setTable ({ 0, 1 });
    }
};

Entries& entries()
{
    // Built on the first call, and the language makes this safe to happen from several threads at
    // once. It is destroyed at program exit, so references from the accessors must not be used
    // after that. A static object whose constructor calls an accessor is destroyed before this one
    // and may still use it in its destructor.
    static Entries instance;
    return instance;
}

} // namespace

BPMParameterDescriptors::BPMParameterDescriptor& ArpeggiatorDescriptors::bpm() { return entries().bpm; }
BPMParameterDescriptors::SyncSwitchParameterDescriptor& ArpeggiatorDescriptors::bpmMidiSwitch() { return entries().bpmMidiSwitch; }
NoteLengthParameterDescriptor& ArpeggiatorDescriptors::tempoNoteLength() { return entries().tempoNoteLength; }
BPMParameterDescriptors::TimesParameterDescriptor& ArpeggiatorDescriptors::times() { return entries().times; }
ParameterDescriptorArpeggiatorType& ArpeggiatorDescriptors::arpeggiatorType() { return entries().arpeggiatorType; }
ArpeggiatorSlotDescriptors::ArpModeParameterDescriptor& ArpeggiatorDescriptors::arpMode() { return entries().arpMode; }
ArpeggiatorSlotDescriptors::ArpOctaveParameterDescriptor& ArpeggiatorDescriptors::arpOctave() { return entries().arpOctave; }
TempoResolutionParameterDescriptor& ArpeggiatorDescriptors::arpResolution() { return entries().arpResolution; }
ScaledValueParameterDescriptor<1>& ArpeggiatorDescriptors::arpStepMod() { return entries().arpStepMod; }
ScaledValueParameterDescriptor<1>& ArpeggiatorDescriptors::arpVelocity() { return entries().arpVelocity; }
ScaledValueParameterDescriptor<1>& ArpeggiatorDescriptors::arpVelocityNonMod() { return entries().arpVelocityNonMod; }
ScaledValueParameterDescriptor<1>& ArpeggiatorDescriptors::arpLength() { return entries().arpLength; }
ScaledValueParameterDescriptor<1>& ArpeggiatorDescriptors::arpFlam() { return entries().arpFlam; }
PitchTuneParameterDescriptorTemplate<1>& ArpeggiatorDescriptors::arpStepPitch() { return entries().arpStepPitch; }
ArpeggiatorSlotDescriptors::ArpTypeParameterDescriptor& ArpeggiatorDescriptors::arpType() { return entries().arpType; }
ArpeggiatorSlotDescriptors::ArpOctaveMotionParameterDescriptor& ArpeggiatorDescriptors::arpOctaveMotion() { return entries().arpOctaveMotion; }
ArpeggiatorSlotDescriptors::ArpStepsPerBeatParameterDescriptor& ArpeggiatorDescriptors::arpStepsPerBeat() { return entries().arpStepsPerBeat; }
ArpeggiatorSlotDescriptors::ArpToneModeParameterDescriptor& ArpeggiatorDescriptors::arpToneMode() { return entries().arpToneMode; }
ArpeggiatorSlotDescriptors::ArpFixedMotionParameterDescriptor& ArpeggiatorDescriptors::arpFixedMotion() { return entries().arpFixedMotion; }

// The pointers in this list lead to the same objects that the accessors above return, so set-up
// done through either way shows in both.
const DescriptorCatalogue::EntryList& ArpeggiatorDescriptors::getEntries() { return entries().entries; }
} // namespace Corvane
