#pragma once

#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
class NoteLengthParameterDescriptor;
class ParameterDescriptorArpeggiatorType;
class TempoResolutionParameterDescriptor;
template <int N> class PitchTuneParameterDescriptorTemplate;
template <int N> class ScaledValueParameterDescriptor;
}

namespace Corvane::ArpeggiatorSlotDescriptors
{
class ArpFixedMotionParameterDescriptor;
class ArpModeParameterDescriptor;
class ArpOctaveMotionParameterDescriptor;
class ArpOctaveParameterDescriptor;
class ArpStepsPerBeatParameterDescriptor;
class ArpToneModeParameterDescriptor;
class ArpTypeParameterDescriptor;
}

namespace Corvane::BPMParameterDescriptors
{
class BPMParameterDescriptor;
class SyncSwitchParameterDescriptor;
class TimesParameterDescriptor;
}

namespace Corvane
{

/** The catalogue entries of tempo-synchronised rates (BPM, sync switch, note length, multiplier), of the performance's arpeggiator type, and of the arpeggiator slots and their patterns. Every arpeggiator table maps index i to stored value i. */
class ArpeggiatorDescriptors
{
public:
    /** "BPM", 40.00..300.00. */
    static BPMParameterDescriptors::BPMParameterDescriptor& bpm();
    /** "BPM Midi Switch". */
    static BPMParameterDescriptors::SyncSwitchParameterDescriptor& bpmMidiSwitch();
    /** "Note Length" of tempo-synchronised rates ("Off" cannot be chosen). */
    static NoteLengthParameterDescriptor& tempoNoteLength();
    /** "Times". */
    static BPMParameterDescriptors::TimesParameterDescriptor& times();
    /** "Arpeggiator Type". */
    static ParameterDescriptorArpeggiatorType& arpeggiatorType();
    /** "Arp Mode". */
    static ArpeggiatorSlotDescriptors::ArpModeParameterDescriptor& arpMode();
    /** "Arp Octave". */
    static ArpeggiatorSlotDescriptors::ArpOctaveParameterDescriptor& arpOctave();
    /** "Arp Resolution", modulatable. */
    static TempoResolutionParameterDescriptor& arpResolution();
    /** "Arp Step Mod". */
    static ScaledValueParameterDescriptor<1>& arpStepMod();
    /** "Arp Velocity". */
    static ScaledValueParameterDescriptor<1>& arpVelocity();
    /** "Arp Velocity Non Mod". */
    static ScaledValueParameterDescriptor<1>& arpVelocityNonMod();
    /** "Arp Length". */
    static ScaledValueParameterDescriptor<1>& arpLength();
    /** "Arp Flam". */
    static ScaledValueParameterDescriptor<1>& arpFlam();
    /** "Arp Step Pitch". */
    static PitchTuneParameterDescriptorTemplate<1>& arpStepPitch();
    /** "Arp Type". */
    static ArpeggiatorSlotDescriptors::ArpTypeParameterDescriptor& arpType();
    /** "Arp Octave Motion". */
    static ArpeggiatorSlotDescriptors::ArpOctaveMotionParameterDescriptor& arpOctaveMotion();
    /** "Arp Steps Per Beat". */
    static ArpeggiatorSlotDescriptors::ArpStepsPerBeatParameterDescriptor& arpStepsPerBeat();
    /** "Arp Tone Mode". */
    static ArpeggiatorSlotDescriptors::ArpToneModeParameterDescriptor& arpToneMode();
    /** "Arp Fixed Motion". */
    static ArpeggiatorSlotDescriptors::ArpFixedMotionParameterDescriptor& arpFixedMotion();

    /** Every entry of the area, in construction order (builds the area). */
    static const DescriptorCatalogue::EntryList& getEntries();
};

} // namespace Corvane
