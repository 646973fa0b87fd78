#pragma once

#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
class IntegerParameterDescriptor;
class LaneLevelStepTransitionTypeParameterDescriptor;
class LoopCountParameterDescriptor;
class MinusInfinityGainDecibelParameterDescriptor;
class NoteLengthParameterDescriptor;
class ParameterDescriptorFixedPitchSelect;
class ParameterDescriptorGeneratorMasterMode;
class ParameterDescriptorLoopType;
class ParameterDescriptorScaleTypes;
class ParameterDescriptorSequenceMode;
class ParameterDescriptorShape;
class ParameterDescriptorStepType;
class ParameterDescriptorValueMode;
class ParameterDescriptorXFadeType;
class PercentParameterDescriptor;
class RhythmicStepGeneratorDurationParameterDescriptor;
class ShapeOffsetAndLevelParameterDescriptor;
class SpeedRatioParameterDescriptor;
class SpeedScaleParameterDescriptor;
class SpeedScaleParameterIntensity;
class StepTransitionTypeParameterDescriptor;
class TempoResolutionParameterDescriptor;
class VectorEGPositionParamDesc;
template <int N> class CentsParameterDescriptorTemplate;
template <int N> class PhaseDegreesParameterDescriptorTemplate;
}

namespace Corvane::PitchModParamDescriptors
{
class TransposeOctaveParameterDescriptor;
class TransposeSemitonesParameterDescriptor;
class TuneParameterDescriptor;
}

namespace Corvane
{

/** The catalogue entries of wave sequencing: the timing lane, the sequence control, the step generator with its master control, lanes and steps, and the pitch entries that sample steps share with the voice pitch. */
class WaveSequencingDescriptors
{
public:
    /** "Speed Ratio", modulatable. */
    static SpeedRatioParameterDescriptor& speedRatio();
    /** "Speed Scaling", 0.01..100.00. */
    static SpeedScaleParameterDescriptor& speedScaling();
    /** The shared intensity of "Speed Scaling" routings, which "Speed Scaling" answers. */
    static SpeedScaleParameterIntensity& speedScalingIntensity();
    /** "Swing Percent". */
    static PercentParameterDescriptor& swingPercent();
    /** "Swing Resolution", modulatable. */
    static TempoResolutionParameterDescriptor& swingResolution();
    /** "Modes" ("Time", "Tempo") of the timing lane. */
    static ParameterDescriptorSequenceMode& timingLaneModes();
    /** "Modes" ("Off", "Time", "Tempo") of step crossfades. */
    static ParameterDescriptorXFadeType& crossfadeModes();
    /** "Loop Repeat" of the sequence control, 0..101. */
    static LoopCountParameterDescriptor& sequenceLoopRepeat();
    /** "Loop Types". */
    static ParameterDescriptorLoopType& loopTypes();
    /** "Solo Step Index". */
    static IntegerParameterDescriptor& soloStepIndex();
    /** "RSG Step Time", 0..10 s (timing steps of the step generator). */
    static RhythmicStepGeneratorDurationParameterDescriptor& stepTime();
    /** "RSG Step Time", 0..60 s (timing steps of the classic vector envelope). */
    static RhythmicStepGeneratorDurationParameterDescriptor& vectorEnvelopeStepTime();
    /** "Master Duration ms", one quantum (1/750 s) to 120 s. */
    static RhythmicStepGeneratorDurationParameterDescriptor& masterDuration();
    /** "Master Modes". */
    static ParameterDescriptorGeneratorMasterMode& masterModes();
    /** "Base Note Multiplier" of the master control. */
    static IntegerParameterDescriptor& masterBaseNoteMultiplier();
    /** "Note Length" from "1/32 triplet" ("Off" cannot be chosen). */
    static NoteLengthParameterDescriptor& noteLength();
    /** "Note Length" with "Off" (crossfade durations). */
    static NoteLengthParameterDescriptor& noteLengthWithOff();
    /** "Step Types". */
    static ParameterDescriptorStepType& stepTypes();
    /** "Duration seconds", 0..10 s (crossfades of timing steps). */
    static RhythmicStepGeneratorDurationParameterDescriptor& crossfadeDuration();
    /** "Base Note Multiplier" of timing steps. */
    static IntegerParameterDescriptor& stepBaseNoteMultiplier();
    /** "Types" of the fixed-modulation pitch lane. */
    static LaneLevelStepTransitionTypeParameterDescriptor& pitchLaneTransitionTypes();
    /** "Types" of the fixed-modulation step-sequence lane. */
    static LaneLevelStepTransitionTypeParameterDescriptor& stepSeqLaneTransitionTypes();
    /** "Scale Type" of the fixed-modulation pitch lane. */
    static ParameterDescriptorScaleTypes& fixedPitchLaneScaleType();
    /** "Scale Type" of the pitch lane. */
    static ParameterDescriptorScaleTypes& pitchLaneScaleType();
    /** "Pitch Transpose" of pitch steps, -24..24. */
    static PitchModParamDescriptors::TransposeSemitonesParameterDescriptor& pitchStepTranspose();
    /** "Pitch Mod Tune". */
    static PitchModParamDescriptors::TuneParameterDescriptor& pitchModTune();
    /** "Types" of pitch steps. */
    static StepTransitionTypeParameterDescriptor& pitchStepTransitionTypes();
    /** "Types" of step-sequence steps. */
    static StepTransitionTypeParameterDescriptor& stepSeqStepTransitionTypes();
    /** "Value Mode". */
    static ParameterDescriptorValueMode& valueMode();
    /** "Phase" of shape steps. */
    static PhaseDegreesParameterDescriptorTemplate<1>& shapePhase();
    /** "Shape", the 56 curves. */
    static ParameterDescriptorShape& shape();
    /** "Shape Level". */
    static ShapeOffsetAndLevelParameterDescriptor& shapeLevel();
    /** "Shape Offset". */
    static ShapeOffsetAndLevelParameterDescriptor& shapeOffset();
    /** "Position" of vector envelope steps. */
    static VectorEGPositionParamDesc& vectorPosition();
    /** "Volume" of volume steps, up to +6 dB. */
    static MinusInfinityGainDecibelParameterDescriptor& volume();
    /** "Vesk Step Tune". */
    static CentsParameterDescriptorTemplate<1>& sampleStepTune();
    /** "Pitch Transpose" of sample steps. */
    static PitchModParamDescriptors::TransposeSemitonesParameterDescriptor& sampleStepTranspose();
    /** "Fixed Pitch Select". */
    static ParameterDescriptorFixedPitchSelect& fixedPitchSelect();
    /** "Pitch Octave". */
    static PitchModParamDescriptors::TransposeOctaveParameterDescriptor& pitchOctave();
    /** "Pitch Transpose" of the voice pitch, modulatable. */
    static PitchModParamDescriptors::TransposeSemitonesParameterDescriptor& pitchTranspose();

    /** Every entry of the area, in construction order (builds the area). */
    static const DescriptorCatalogue::EntryList& getEntries();
};

} // namespace Corvane
