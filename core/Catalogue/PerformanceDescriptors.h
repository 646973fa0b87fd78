#pragma once

#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
class AudioInputChannelSelectParameterDescriptor;
class FixedStringListParameterDescriptor;
class IntegerParameterDescriptor;
class MaxNumNotesDescriptor;
class MinusInfinityGainDecibelParameterDescriptor;
class MonoPriorityDescriptor;
class ParameterDescriptorAssignableMacroType;
class ParameterDescriptorDirection;
class ParameterDescriptorPatchVoiceType;
class ParameterDescriptorTrackType;
class ParameterDescriptorVectorEGOutputSelect;
class ParameterDescriptorVelocityZoneType;
class StereoChannelSelectParameterDescriptor;
class SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor;
class VoiceAssignModeDescriptor;
class VolumeParameterDescriptor;
template <int N> class CentsParameterDescriptorTemplate;

/** The catalogue's entries of the performance's keyboard settings, tracks and their routing,
    programs and program patches, voice assignment and unison, and the velocity zones of
    multisample sets. */
class PerformanceDescriptors
{
public:
    /** "Keyboard Octave Shift": -2..2. */
    static IntegerParameterDescriptor& keyboardOctaveShift();
    /** "Keyboard Transpose": -12..12 semitones. */
    static IntegerParameterDescriptor& keyboardTranspose();
    /** "Performance Random Pitch": 0.0..50.0 cents. */
    static CentsParameterDescriptorTemplate<10>& performanceRandomPitch();
    /** "Track Type". */
    static ParameterDescriptorTrackType& trackType();
    /** "Send Routing": post- or pre-fader. */
    static FixedStringListParameterDescriptor& sendRouting();
    /** "Track Volume": minus infinity to +6.0 dB. */
    static MinusInfinityGainDecibelParameterDescriptor& trackVolume();
    /** "Volume" of audio output channels: minus infinity to +6.0 dB. */
    static MinusInfinityGainDecibelParameterDescriptor& volume();
    /** "PanOutput Level": minus infinity to 0.0 dB. */
    static MinusInfinityGainDecibelParameterDescriptor& panOutputLevel();
    /** "Key Fade Range" of track zones: 0..127. */
    static IntegerParameterDescriptor& keyFadeRange();
    /** "Velocity Fade Range" of track zones: 0..126. */
    static IntegerParameterDescriptor& velocityFadeRange();
    /** "Track Octave Shift": -3..3. */
    static IntegerParameterDescriptor& trackOctaveShift();
    /** "Track Tune": -100..100 cents. */
    static CentsParameterDescriptorTemplate<1>& trackTune();
    /** "VEG Output Select". */
    static ParameterDescriptorVectorEGOutputSelect& vegOutputSelect();
    /** "Audio Input Channel Select". */
    static AudioInputChannelSelectParameterDescriptor& audioInputChannelSelect();
    /** "Assignable Macro Type". */
    static ParameterDescriptorAssignableMacroType& assignableMacroType();
    /** "Layer Rotate Direction". */
    static ParameterDescriptorDirection& layerRotateDirection();
    /** "Layer Rotate Layers Per Note": 1..3. */
    static IntegerParameterDescriptor& layerRotateLayersPerNote();

    /** "Program Random Pitch": 0.0..50.0 cents. */
    static CentsParameterDescriptorTemplate<10>& programRandomPitch();
    /** "Pitch Transpose" of programs: -60..60 semitones. */
    static IntegerParameterDescriptor& programPitchTranspose();
    /** "Program Volume": minus infinity to 0.0 dB, not modulatable. */
    static MinusInfinityGainDecibelParameterDescriptor& programVolume();
    /** "Patch Delay Time": 0..5 s in sub-rate ticks (750 per second). */
    static SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor& patchDelayTime();
    /** "Key Fade Range" of patch zones: 0..127. */
    static IntegerParameterDescriptor& patchKeyFadeRange();
    /** "Velocity Fade Range" of patch zones: 0..126. */
    static IntegerParameterDescriptor& patchVelocityFadeRange();
    /** "Pitch Transpose" of program patches: -60..60 semitones. */
    static IntegerParameterDescriptor& patchPitchTranspose();
    /** "TriggerType": 0..2 (no object uses it). */
    static IntegerParameterDescriptor& triggerType();
    /** "Patch Voice Type": the voice model of a program patch, by registry index. */
    static ParameterDescriptorPatchVoiceType& patchVoiceType();
    /** "Voice Assign Mode". */
    static VoiceAssignModeDescriptor& voiceAssignMode();
    /** "Mono Priority" with three choices (the default form). */
    static MonoPriorityDescriptor& monoPriority();
    /** "Mono Priority" with "Duo" as a fourth choice. */
    static MonoPriorityDescriptor& monoPriorityWithDuo();
    /** "Voice Assign Max Num Notes": 0 ("Dynamic")..64 or the synthesis limit. */
    static MaxNumNotesDescriptor& voiceAssignMaxNumNotes();
    /** "Num Unison Voices": 1..16. */
    static IntegerParameterDescriptor& numUnisonVoices();
    /** "Unison Detune": 0..200 cents. */
    static CentsParameterDescriptorTemplate<1>& unisonDetune();

    /** "MS Velocity Fade Range": 0..126. */
    static IntegerParameterDescriptor& msVelocityFadeRange();
    /** "MS Velocity Fade State Range": 0..254. */
    static IntegerParameterDescriptor& msVelocityFadeStateRange();
    /** "Velocity Zone Detune": -100..100 cents. */
    static CentsParameterDescriptorTemplate<1>& velocityZoneDetune();
    /** "Velocity Zone Types". */
    static ParameterDescriptorVelocityZoneType& velocityZoneTypes();
    /** "StereoChannelSelectParameterDescriptor". */
    static StereoChannelSelectParameterDescriptor& stereoChannelSelect();
    /** "Volume Decibel": minus infinity to 0.0 dB. */
    static VolumeParameterDescriptor& volumeDecibel();

    /** Every entry of the area, in construction order. */
    static const DescriptorCatalogue::EntryList& getEntries();
};
} // namespace Corvane
