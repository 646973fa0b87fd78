#include "Catalogue/WaveSequencingDescriptors.h"

#include "Catalogue/Modulation/LoopCountParameterDescriptor.h"
#include "Catalogue/Modulation/PhaseDegreesParameterDescriptorTemplate.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"
#include "Catalogue/Sequencing/ShapeOffsetAndLevelParameterDescriptor.h"
#include "Catalogue/Sequencing/SpeedScaleParameterDescriptor.h"
#include "Catalogue/Sequencing/SpeedScaleParameterIntensity.h"
#include "Catalogue/Sequencing/VectorEGPositionParamDesc.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Voice/TransposeOctaveParameterDescriptor.h"
#include "Catalogue/Voice/TuneParameterDescriptor.h"

#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"

namespace Corvane
{
namespace
{
using Basic = BasicParameterDescriptor;

struct Entries
{
    SpeedRatioParameterDescriptor speedRatio { "Speed Ratio", true };
    SpeedScaleParameterDescriptor speedScaling {  };
    SpeedScaleParameterIntensity speedScalingIntensity { speedScaling };
    PercentParameterDescriptor swingPercent { "Swing Percent", -300.0f, 300.0f, true, true };
    TempoResolutionParameterDescriptor swingResolution { "Swing Resolution", true };
    ParameterDescriptorSequenceMode timingLaneModes { "Modes" };
    ParameterDescriptorXFadeType crossfadeModes { "Modes" };
    LoopCountParameterDescriptor sequenceLoopRepeat { "Loop Repeat", 101, true };
    ParameterDescriptorLoopType loopTypes { "Loop Types" };
    IntegerParameterDescriptor soloStepIndex { "Solo Step Index", -1, 64, &IntegerNumberParameterTextConverter<1>::getInstance(), Basic::NUMERIC_INT, nullptr, false, false };
    RhythmicStepGeneratorDurationParameterDescriptor stepTime { "RSG Step Time", 0.0, 10.0, 750.0f, 10.0 };
    RhythmicStepGeneratorDurationParameterDescriptor vectorEnvelopeStepTime { "RSG Step Time", 0.0, 60.0, 750.0f, 60.0 };
    RhythmicStepGeneratorDurationParameterDescriptor masterDuration { "Master Duration ms", 1.0 / 750.0, 120.0, 750.0f, 120.0 };
    ParameterDescriptorGeneratorMasterMode masterModes { "Master Modes" };
    IntegerParameterDescriptor masterBaseNoteMultiplier { "Base Note Multiplier", 1, 32, nullptr, Basic::NUMERIC_INT, nullptr, false, false };
    NoteLengthParameterDescriptor noteLength { "Note Length", 1, true };
    NoteLengthParameterDescriptor noteLengthWithOff { "Note Length", 0, true };
    ParameterDescriptorStepType stepTypes { "Step Types" };
    RhythmicStepGeneratorDurationParameterDescriptor crossfadeDuration { "Duration seconds", 0.0, 10.0, 750.0f, 10.0 };
    IntegerParameterDescriptor stepBaseNoteMultiplier { "Base Note Multiplier", 1, 32, nullptr, Basic::NUMERIC_INT, nullptr, false, false };
    LaneLevelStepTransitionTypeParameterDescriptor pitchLaneTransitionTypes { "Types" };
    LaneLevelStepTransitionTypeParameterDescriptor stepSeqLaneTransitionTypes { "Types" };
    ParameterDescriptorScaleTypes fixedPitchLaneScaleType { "Scale Type" };
    ParameterDescriptorScaleTypes pitchLaneScaleType { "Scale Type" };
    PitchModParamDescriptors::TransposeSemitonesParameterDescriptor pitchStepTranspose { "Pitch Transpose", -24, 24, true, false };
    PitchModParamDescriptors::TuneParameterDescriptor pitchModTune { "Pitch Mod Tune", -1200.0f, 1200.0f, -7200.0f, 7200.0f, true };
    StepTransitionTypeParameterDescriptor pitchStepTransitionTypes { "Types" };
    StepTransitionTypeParameterDescriptor stepSeqStepTransitionTypes { "Types" };
    ParameterDescriptorValueMode valueMode { "Value Mode" };
    PhaseDegreesParameterDescriptorTemplate<1> shapePhase { "Phase", -180.0f, 180.0f, true, true };
    ParameterDescriptorShape shape { "Shape" };
    ShapeOffsetAndLevelParameterDescriptor shapeLevel { "Shape Level", -2.0f, 2.0f };
    ShapeOffsetAndLevelParameterDescriptor shapeOffset { "Shape Offset", -1.0f, 1.0f };
    VectorEGPositionParamDesc vectorPosition { "Position", -127, 127, false, true };
    MinusInfinityGainDecibelParameterDescriptor volume { "Volume", 6.0f, true };
    CentsParameterDescriptorTemplate<1> sampleStepTune { "Vesk Step Tune", -99.0f, 99.0f, false, true };
    PitchModParamDescriptors::TransposeSemitonesParameterDescriptor sampleStepTranspose { "Pitch Transpose", -12, 12, false, false };
    ParameterDescriptorFixedPitchSelect fixedPitchSelect { "Fixed Pitch Select" };
    PitchModParamDescriptors::TransposeOctaveParameterDescriptor pitchOctave { "Pitch Octave", -2, 2, false, false };
    PitchModParamDescriptors::TransposeSemitonesParameterDescriptor pitchTranspose { "Pitch Transpose", -12, 12, false, false };

    DescriptorCatalogue::EntryList entries {
        &speedRatio, &speedScaling, &speedScalingIntensity, &swingPercent, &swingResolution, &timingLaneModes, &crossfadeModes, &sequenceLoopRepeat, &loopTypes, &soloStepIndex, &stepTime, &vectorEnvelopeStepTime, &masterDuration, &masterModes, &masterBaseNoteMultiplier, &noteLength, &noteLengthWithOff, &stepTypes, &crossfadeDuration, &stepBaseNoteMultiplier, &pitchLaneTransitionTypes, &stepSeqLaneTransitionTypes, &fixedPitchLaneScaleType, &pitchLaneScaleType, &pitchStepTranspose, &pitchModTune, &pitchStepTransitionTypes, &stepSeqStepTransitionTypes, &valueMode, &shapePhase, &shape, &shapeLevel, &shapeOffset, &vectorPosition, &volume, &sampleStepTune, &sampleStepTranspose, &fixedPitchSelect, &pitchOctave, &pitchTranspose
    };

    Entries()
    {
        timingLaneModes.getStorageTable().setTable ({ ZubiProtocolMessage::SEQUENCE_MODE_TIME, ZubiProtocolMessage::SEQUENCE_MODE_TEMPO });
        masterBaseNoteMultiplier.enableModulationIntensity();
        stepBaseNoteMultiplier.enableModulationIntensity();
        for (auto* types : { &pitchLaneTransitionTypes, &stepSeqLaneTransitionTypes })
            types->getStorageTable().setTable ({ ZubiProtocolMessage::LANELEVEL_STEP_TRANSITION_TYPE_STEP,
                                                  ZubiProtocolMessage::LANELEVEL_STEP_TRANSITION_TYPE_RAMP,
                                                  ZubiProtocolMessage::LANELEVEL_STEP_TRANSITION_TYPE_EXP,
                                                  ZubiProtocolMessage::LANELEVEL_STEP_TRANSITION_TYPE_LOG,
                                                  ZubiProtocolMessage::LANELEVEL_STEP_TRANSITION_TYPE_USE_STEPS });
        for (auto* types : { &pitchStepTransitionTypes, &stepSeqStepTransitionTypes })
            types->getStorageTable().setTable ({ ZubiProtocolMessage::STEP_TRANSITION_TYPE_STEP, ZubiProtocolMessage::STEP_TRANSITION_TYPE_RAMP,
                                                  ZubiProtocolMessage::STEP_TRANSITION_TYPE_EXP, ZubiProtocolMessage::STEP_TRANSITION_TYPE_LOG });
        vectorPosition.enableModulationIntensity();
        pitchOctave.enableModulationIntensity();
        pitchTranspose.enableModulationIntensity();
    }
};

Entries& entries()
{
    static Entries instance;
    return instance;
}

} // namespace

SpeedRatioParameterDescriptor& WaveSequencingDescriptors::speedRatio() { return entries().speedRatio; }
SpeedScaleParameterDescriptor& WaveSequencingDescriptors::speedScaling() { return entries().speedScaling; }
SpeedScaleParameterIntensity& WaveSequencingDescriptors::speedScalingIntensity() { return entries().speedScalingIntensity; }
PercentParameterDescriptor& WaveSequencingDescriptors::swingPercent() { return entries().swingPercent; }
TempoResolutionParameterDescriptor& WaveSequencingDescriptors::swingResolution() { return entries().swingResolution; }
ParameterDescriptorSequenceMode& WaveSequencingDescriptors::timingLaneModes() { return entries().timingLaneModes; }
ParameterDescriptorXFadeType& WaveSequencingDescriptors::crossfadeModes() { return entries().crossfadeModes; }
LoopCountParameterDescriptor& WaveSequencingDescriptors::sequenceLoopRepeat() { return entries().sequenceLoopRepeat; }
ParameterDescriptorLoopType& WaveSequencingDescriptors::loopTypes() { return entries().loopTypes; }
IntegerParameterDescriptor& WaveSequencingDescriptors::soloStepIndex() { return entries().soloStepIndex; }
RhythmicStepGeneratorDurationParameterDescriptor& WaveSequencingDescriptors::stepTime() { return entries().stepTime; }
RhythmicStepGeneratorDurationParameterDescriptor& WaveSequencingDescriptors::vectorEnvelopeStepTime() { return entries().vectorEnvelopeStepTime; }
RhythmicStepGeneratorDurationParameterDescriptor& WaveSequencingDescriptors::masterDuration() { return entries().masterDuration; }
ParameterDescriptorGeneratorMasterMode& WaveSequencingDescriptors::masterModes() { return entries().masterModes; }
IntegerParameterDescriptor& WaveSequencingDescriptors::masterBaseNoteMultiplier() { return entries().masterBaseNoteMultiplier; }
NoteLengthParameterDescriptor& WaveSequencingDescriptors::noteLength() { return entries().noteLength; }
NoteLengthParameterDescriptor& WaveSequencingDescriptors::noteLengthWithOff() { return entries().noteLengthWithOff; }
ParameterDescriptorStepType& WaveSequencingDescriptors::stepTypes() { return entries().stepTypes; }
RhythmicStepGeneratorDurationParameterDescriptor& WaveSequencingDescriptors::crossfadeDuration() { return entries().crossfadeDuration; }
IntegerParameterDescriptor& WaveSequencingDescriptors::stepBaseNoteMultiplier() { return entries().stepBaseNoteMultiplier; }
LaneLevelStepTransitionTypeParameterDescriptor& WaveSequencingDescriptors::pitchLaneTransitionTypes() { return entries().pitchLaneTransitionTypes; }
LaneLevelStepTransitionTypeParameterDescriptor& WaveSequencingDescriptors::stepSeqLaneTransitionTypes() { return entries().stepSeqLaneTransitionTypes; }
ParameterDescriptorScaleTypes& WaveSequencingDescriptors::fixedPitchLaneScaleType() { return entries().fixedPitchLaneScaleType; }
ParameterDescriptorScaleTypes& WaveSequencingDescriptors::pitchLaneScaleType() { return entries().pitchLaneScaleType; }
PitchModParamDescriptors::TransposeSemitonesParameterDescriptor& WaveSequencingDescriptors::pitchStepTranspose() { return entries().pitchStepTranspose; }
PitchModParamDescriptors::TuneParameterDescriptor& WaveSequencingDescriptors::pitchModTune() { return entries().pitchModTune; }
StepTransitionTypeParameterDescriptor& WaveSequencingDescriptors::pitchStepTransitionTypes() { return entries().pitchStepTransitionTypes; }
StepTransitionTypeParameterDescriptor& WaveSequencingDescriptors::stepSeqStepTransitionTypes() { return entries().stepSeqStepTransitionTypes; }
ParameterDescriptorValueMode& WaveSequencingDescriptors::valueMode() { return entries().valueMode; }
PhaseDegreesParameterDescriptorTemplate<1>& WaveSequencingDescriptors::shapePhase() { return entries().shapePhase; }
ParameterDescriptorShape& WaveSequencingDescriptors::shape() { return entries().shape; }
ShapeOffsetAndLevelParameterDescriptor& WaveSequencingDescriptors::shapeLevel() { return entries().shapeLevel; }
ShapeOffsetAndLevelParameterDescriptor& WaveSequencingDescriptors::shapeOffset() { return entries().shapeOffset; }
VectorEGPositionParamDesc& WaveSequencingDescriptors::vectorPosition() { return entries().vectorPosition; }
MinusInfinityGainDecibelParameterDescriptor& WaveSequencingDescriptors::volume() { return entries().volume; }
CentsParameterDescriptorTemplate<1>& WaveSequencingDescriptors::sampleStepTune() { return entries().sampleStepTune; }
PitchModParamDescriptors::TransposeSemitonesParameterDescriptor& WaveSequencingDescriptors::sampleStepTranspose() { return entries().sampleStepTranspose; }
ParameterDescriptorFixedPitchSelect& WaveSequencingDescriptors::fixedPitchSelect() { return entries().fixedPitchSelect; }
PitchModParamDescriptors::TransposeOctaveParameterDescriptor& WaveSequencingDescriptors::pitchOctave() { return entries().pitchOctave; }
PitchModParamDescriptors::TransposeSemitonesParameterDescriptor& WaveSequencingDescriptors::pitchTranspose() { return entries().pitchTranspose; }

const DescriptorCatalogue::EntryList& WaveSequencingDescriptors::getEntries() { return entries().entries; }
} // namespace Corvane
