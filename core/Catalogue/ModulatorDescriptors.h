#pragma once

#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
class BasicParameterDescriptor;
class FixedStringListParameterDescriptor;
class FrameRateParameterDescriptor;
class FrequencyParamDescriptor;
class GateControlSourceModeParameterDescriptor;
class GateOutputModeParameterDescriptor;
class IntegerParameterDescriptor;
class KeyTrackSlopeParameterDescriptor;
class LagTimeParameterDescriptor;
class LfoParamDesc;
class LoopCountParameterDescriptor;
class ModulationProcessTypeParameterDescriptor;
class MultiplicativelyModulatedTimeParameterDescriptor;
class ParameterDescriptorClassicVEGLoopType;
class ParameterDescriptorClassicVEGVolumeMode;
class ParameterDescriptorCommonModulatorType;
class ParameterDescriptorEGBipolarLevel;
class ParameterDescriptorEGCurve;
class ParameterDescriptorEGCurveTenths;
class ParameterDescriptorEGLevelBase;
class ParameterDescriptorEGUnipolarExtendedLevel;
class ParameterDescriptorGravityContour;
class ParameterDescriptorLfoShapeMode;
class ParameterDescriptorLfoSyncNotesMode;
class ParameterDescriptorLfoWaveform;
class ParameterDescriptorSequenceMode;
class ParameterDescriptorVoiceModulatorType;
class PercentHundredthsParameterDescriptor;
class ShapeModeParameterDescriptor;
template <int N> class PhaseDegreesParameterDescriptorTemplate;
template <int N> class ScalableLinearLfoFrequencyParameterDescriptor;
template <int N> class ScaledValueParameterDescriptor;
}

namespace Corvane
{

/** The catalogue entries of the modulators (LFO, envelopes, analog ADSR, key track, number generator, physics modulator, classic vector envelope), the modulator types, the common effect LFO's rate and the modulation processes. */
class ModulatorDescriptors
{
public:
    /** "Common Modulator Type" (dynamic common modulators). */
    static ParameterDescriptorCommonModulatorType& commonModulatorType();
    /** "Voice Modulator Type" (dynamic voice modulators). */
    static ParameterDescriptorVoiceModulatorType& voiceModulatorType();
    /** "LFO Frequency", 0.001..32 Hz with exponential intensity. */
    static FrequencyParamDescriptor& lfoFrequency();
    /** "LFO Offset". */
    static LfoParamDesc& lfoOffset();
    /** "LFO Shape". */
    static LfoParamDesc& lfoShape();
    /** "LFO Shape Mode". */
    static ParameterDescriptorLfoShapeMode& lfoShapeMode();
    /** "LFO Sync Notes Mode". */
    static ParameterDescriptorLfoSyncNotesMode& lfoSyncNotesMode();
    /** "LFO Waveform", modulatable. */
    static ParameterDescriptorLfoWaveform& lfoWaveform();
    /** "Phase" of the LFO (not engine-synchronised). */
    static PhaseDegreesParameterDescriptorTemplate<1>& lfoPhase();
    /** "Common Effect Lfo Frequency", 0.02..20 Hz. */
    static ScalableLinearLfoFrequencyParameterDescriptor<1000>& commonEffectLfoFrequency();
    /** "EG Preset" (file-local ParameterDescriptorEGPreset). */
    static FixedStringListParameterDescriptor& egPreset();
    /** "EG Start From", modulatable (file-local ParameterDescriptorEGStartFrom). */
    static FixedStringListParameterDescriptor& egStartFrom();
    /** "Analog ADSR Attack Overshoot". */
    static ParameterDescriptorEGLevelBase& analogAdsrAttackOvershoot();
    /** "Analog ADSR Time" from 0 ms (delay and hold; file-local AnalogAdsrTimeParameterDescriptor). */
    static MultiplicativelyModulatedTimeParameterDescriptor& analogAdsrTimeFromZero();
    /** "Analog ADSR Time" from 1 ms (attack, decay, release). */
    static MultiplicativelyModulatedTimeParameterDescriptor& analogAdsrTime();
    /** "EG Level Bipolar". */
    static ParameterDescriptorEGBipolarLevel& egLevelBipolar();
    /** "EG Level Unipolar Extended", intensities -150..150. */
    static ParameterDescriptorEGUnipolarExtendedLevel& egLevelUnipolarExtended();
    /** "EG Curve Integer". */
    static ParameterDescriptorEGCurve& egCurveInteger();
    /** "EG Curve Tenths". */
    static ParameterDescriptorEGCurveTenths& egCurveTenths();
    /** "Time" (frame rate of the physics modulator). */
    static FrameRateParameterDescriptor& physicsTime();
    /** "Orrery Physics Lag Time". */
    static LagTimeParameterDescriptor& physicsLagTime();
    /** "Degrees". */
    static ScaledValueParameterDescriptor<1>& physicsDegrees();
    /** "Position", modulatable. */
    static BasicParameterDescriptor& physicsPosition();
    /** "Non-mod Position". */
    static BasicParameterDescriptor& physicsNonModPosition();
    /** "Gravity Contour". */
    static ParameterDescriptorGravityContour& gravityContour();
    /** "KeyTrack Slope", with "-Inf" and "+Inf" at its ends. */
    static KeyTrackSlopeParameterDescriptor& keyTrackSlope();
    /** "NumberGenerator Value". */
    static ScaledValueParameterDescriptor<100>& numberGeneratorValue();
    /** "Loop Repeat" of the classic vector envelope, 0..127. */
    static LoopCountParameterDescriptor& vectorEnvelopeLoopRepeat();
    /** "Loop Type". */
    static ParameterDescriptorClassicVEGLoopType& vectorEnvelopeLoopType();
    /** "Volume Mode". */
    static ParameterDescriptorClassicVEGVolumeMode& vectorEnvelopeVolumeMode();
    /** "Modes" ("Time", "Tempo") of the classic vector envelope. */
    static ParameterDescriptorSequenceMode& vectorEnvelopeModes();
    /** "Modulation Process Type". */
    static ModulationProcessTypeParameterDescriptor& modulationProcessType();
    /** "Modulation Process Gate Control Source Mode". */
    static GateControlSourceModeParameterDescriptor& gateControlSourceMode();
    /** "Modulation Process Gate Output Mode". */
    static GateOutputModeParameterDescriptor& gateOutputMode();
    /** "Modulation Process Offset Offset". */
    static PercentHundredthsParameterDescriptor& offsetOffset();
    /** "Modulation Process Offset Level". */
    static PercentHundredthsParameterDescriptor& offsetLevel();
    /** "Modulation Process Scale Amount". */
    static PercentHundredthsParameterDescriptor& scaleAmount();
    /** "Modulation Process Shape Mode". */
    static ShapeModeParameterDescriptor& shapeMode();
    /** "Modulation Process Sum Amount". */
    static PercentHundredthsParameterDescriptor& sumAmount();
    /** "Modulation Process Quantize Steps". */
    static IntegerParameterDescriptor& quantizeSteps();

    /** Every entry of the area, in construction order (builds the area). */
    static const DescriptorCatalogue::EntryList& getEntries();
};

} // namespace Corvane
