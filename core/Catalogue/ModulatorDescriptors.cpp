#include "Catalogue/ModulatorDescriptors.h"

#include "Catalogue/Modulation/FrameRateParameterDescriptor.h"
#include "Catalogue/Modulation/FrequencyParamDescriptor.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/Modulation/KeyTrackSlopeParameterDescriptor.h"
#include "Catalogue/Modulation/LagTimeParameterDescriptor.h"
#include "Catalogue/Modulation/LfoParamDesc.h"
#include "Catalogue/Modulation/LfoWaveformTables.h"
#include "Catalogue/Modulation/LoopCountParameterDescriptor.h"
#include "Catalogue/Modulation/ParameterDescriptorEGBipolarLevel.h"
#include "Catalogue/Modulation/ParameterDescriptorEGCurve.h"
#include "Catalogue/Modulation/ParameterDescriptorEGCurveTenths.h"
#include "Catalogue/Modulation/ParameterDescriptorEGLevelBase.h"
#include "Catalogue/Modulation/ParameterDescriptorEGUnipolarExtendedLevel.h"
#include "Catalogue/Modulation/PhaseDegreesParameterDescriptorTemplate.h"
#include "Catalogue/Modulation/ScalableLinearLfoFrequencyParameterDescriptor.h"
#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"
#include "Parameter/ScaledFloatParameterStorageConverter.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/EG/ADSR.pb.h"

namespace Corvane
{
namespace
{
using Basic = BasicParameterDescriptor;

/** A preset of the analog envelope. */
class ParameterDescriptorEGPreset : public FixedStringListParameterDescriptor
{
public:
    /** Stores presets as the stored enum (which has no 2); unknown values read as "Custom". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ADSR_Preset, std::int32_t, 9, 0>;

    explicit ParameterDescriptorEGPreset (const char* name)
        : FixedStringListParameterDescriptor (name, texts, 9, &storageTable(), false, 0)
    {
    }

private:
    static constexpr const char* texts[] = { "Custom", "Brellan", "Ostrane EG 1", "Ostrane EG 2", "Vantrel ADSR",
                                             "Vantrel AR", "Plenn", "Dask", "Linear" };

    static const StorageConverter& storageTable()
    {
        static const StorageConverter table { 0, 1, 3, 4, 5, 6, 7, 9, 8 };
        return table;
    }
};

/** Where the analog envelope starts: from zero or from its current value. */
class ParameterDescriptorEGStartFrom : public FixedStringListParameterDescriptor
{
public:
    /** Stores the choice as the stored enum; unknown values read as "Zero". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ADSR_StartFrom, std::int32_t, 2, 0>;

    ParameterDescriptorEGStartFrom (const char* name, bool modulatable)
        : FixedStringListParameterDescriptor (name, texts, 2, &storageTable(), modulatable, 0)
    {
    }

private:
    static constexpr const char* texts[] = { "Zero", "Current Value" };

    static const StorageConverter& storageTable()
    {
        static const StorageConverter table { 0, 1 };
        return table;
    }
};

/** A stage time of the analog envelope in milliseconds, on a knob with 0.1, 1 and 5 seconds at the quarters. */
class AnalogAdsrTimeParameterDescriptor : public MultiplicativelyModulatedTimeParameterDescriptor
{
public:
    AnalogAdsrTimeParameterDescriptor (const char* name, double minimumSeconds, double maximumSeconds)
        : MultiplicativelyModulatedTimeParameterDescriptor (name, minimumSeconds, maximumSeconds, minimumSeconds, maximumSeconds, 0.001,
                                                            1000.0f, true),
          minimumTime (static_cast<float> (minimumSeconds))
    {
        taper.addBreakPoint (0.0f, Value::makeInt (getMinInt()));
        taper.addBreakPoint (0.25f, Value::makeInt (100));
        taper.addBreakPoint (0.5f, Value::makeInt (1000));
        taper.addBreakPoint (0.75f, Value::makeInt (5000));
        taper.addBreakPoint (1.0f, Value::makeInt (getMaxInt()));
    }

    const ParameterControlTaper* getControlTaper() const override { return &taper; }

    /** The minimum time the entry was built with, in seconds. */
    float getMinimumTime() const noexcept { return minimumTime; }

private:
    float minimumTime;
    PiecewiseLinearParameterControlTaper taper;
};

struct Entries
{
    ParameterDescriptorCommonModulatorType commonModulatorType { "Common Modulator Type" };
    ParameterDescriptorVoiceModulatorType voiceModulatorType { "Voice Modulator Type" };
    FrequencyParamDescriptor lfoFrequency {  };
    LfoParamDesc lfoOffset { "LFO Offset", -100.0f, 100.0f, true, true };
    LfoParamDesc lfoShape { "LFO Shape", -100.0f, 100.0f, true, true };
    ParameterDescriptorLfoShapeMode lfoShapeMode { "LFO Shape Mode" };
    ParameterDescriptorLfoSyncNotesMode lfoSyncNotesMode { "LFO Sync Notes Mode" };
    ParameterDescriptorLfoWaveform lfoWaveform { "LFO Waveform", true };
    PhaseDegreesParameterDescriptorTemplate<1> lfoPhase { "Phase", -180.0f, 180.0f, true, false };
    ScalableLinearLfoFrequencyParameterDescriptor<1000> commonEffectLfoFrequency { "Common Effect Lfo Frequency", 0.02f, 20.0f, true };
    ParameterDescriptorEGPreset egPreset { "EG Preset" };
    ParameterDescriptorEGStartFrom egStartFrom { "EG Start From", true };
    ParameterDescriptorEGLevelBase analogAdsrAttackOvershoot { "Analog ADSR Attack Overshoot", 0.0f, 20.0f, true, true };
    AnalogAdsrTimeParameterDescriptor analogAdsrTimeFromZero { "Analog ADSR Time", 0.0, 90.0 };
    AnalogAdsrTimeParameterDescriptor analogAdsrTime { "Analog ADSR Time", 0.001, 90.0 };
    ParameterDescriptorEGBipolarLevel egLevelBipolar { "EG Level Bipolar", -100.0f, 100.0f, false };
    ParameterDescriptorEGUnipolarExtendedLevel egLevelUnipolarExtended { "EG Level Unipolar Extended", 0.0f, 100.0f };
    ParameterDescriptorEGCurve egCurveInteger { "EG Curve Integer", 0.0f, 10.0f, false, false };
    ParameterDescriptorEGCurveTenths egCurveTenths { "EG Curve Tenths", 0.0f, 10.0f, false, true };
    FrameRateParameterDescriptor physicsTime { "Time", 0.0f, 1.0f, true, true };
    LagTimeParameterDescriptor physicsLagTime { "Orrery Physics Lag Time", 0.0f, 10.0f, true, false };
    ScaledValueParameterDescriptor<1> physicsDegrees { "Degrees", 0.0f, 360.0f, false, false };
    BasicParameterDescriptor physicsPosition { "Position", 0, 100, nullptr, Basic::NUMERIC_INT, &ScaledFloatParameterStorageConverter<100>::getInstance(), true, true };
    BasicParameterDescriptor physicsNonModPosition { "Non-mod Position", 0, 100, nullptr, Basic::NUMERIC_INT, &ScaledFloatParameterStorageConverter<100>::getInstance(), false, false };
    ParameterDescriptorGravityContour gravityContour { "Gravity Contour" };
    KeyTrackSlopeParameterDescriptor keyTrackSlope { "KeyTrack Slope", -12.01f, 12.01f, false, true };
    ScaledValueParameterDescriptor<100> numberGeneratorValue { "NumberGenerator Value", -100.0f, 100.0f, true, true };
    LoopCountParameterDescriptor vectorEnvelopeLoopRepeat { "Loop Repeat", 127, true };
    ParameterDescriptorClassicVEGLoopType vectorEnvelopeLoopType { "Loop Type" };
    ParameterDescriptorClassicVEGVolumeMode vectorEnvelopeVolumeMode { "Volume Mode" };
    ParameterDescriptorSequenceMode vectorEnvelopeModes { "Modes" };
    ModulationProcessTypeParameterDescriptor modulationProcessType { "Modulation Process Type" };
    GateControlSourceModeParameterDescriptor gateControlSourceMode { "Modulation Process Gate Control Source Mode" };
    GateOutputModeParameterDescriptor gateOutputMode { "Modulation Process Gate Output Mode" };
    PercentHundredthsParameterDescriptor offsetOffset { "Modulation Process Offset Offset", -200.0f, 200.0f, false, true };
    PercentHundredthsParameterDescriptor offsetLevel { "Modulation Process Offset Level", -200.0f, 200.0f, false, true };
    PercentHundredthsParameterDescriptor scaleAmount { "Modulation Process Scale Amount", -100.0f, 100.0f, false, true };
    ShapeModeParameterDescriptor shapeMode { "Modulation Process Shape Mode" };
    PercentHundredthsParameterDescriptor sumAmount { "Modulation Process Sum Amount", -100.0f, 100.0f, false, true };
    IntegerParameterDescriptor quantizeSteps { "Modulation Process Quantize Steps", 1, 32, nullptr, Basic::NUMERIC_INT, nullptr, false, false };

    DescriptorCatalogue::EntryList entries {
        &commonModulatorType, &voiceModulatorType, &lfoFrequency, &lfoOffset, &lfoShape, &lfoShapeMode, &lfoSyncNotesMode, &lfoWaveform, &lfoPhase, &commonEffectLfoFrequency, &egPreset, &egStartFrom, &analogAdsrAttackOvershoot, &analogAdsrTimeFromZero, &analogAdsrTime, &egLevelBipolar, &egLevelUnipolarExtended, &egCurveInteger, &egCurveTenths, &physicsTime, &physicsLagTime, &physicsDegrees, &physicsPosition, &physicsNonModPosition, &gravityContour, &keyTrackSlope, &numberGeneratorValue, &vectorEnvelopeLoopRepeat, &vectorEnvelopeLoopType, &vectorEnvelopeVolumeMode, &vectorEnvelopeModes, &modulationProcessType, &gateControlSourceMode, &gateOutputMode, &offsetOffset, &offsetLevel, &scaleAmount, &shapeMode, &sumAmount, &quantizeSteps
    };

    Entries()
    {
        // The LFO's wave tables are built with its descriptors, before any engine thread reads them.
        LfoWaveformTables::sine();
        LfoWaveformTables::guitar();
        LfoWaveformTables::exponentialSawDown();
        LfoWaveformTables::exponentialTriangle();
        egLevelBipolar.enableModulationIntensity();
        egCurveInteger.enableModulationIntensity();
        egCurveTenths.enableModulationIntensity();
        vectorEnvelopeModes.getStorageTable().setTable ({ ZubiProtocolMessage::SEQUENCE_MODE_TIME, ZubiProtocolMessage::SEQUENCE_MODE_TEMPO });
    }
};

Entries& entries()
{
    static Entries instance;
    return instance;
}

} // namespace

ParameterDescriptorCommonModulatorType& ModulatorDescriptors::commonModulatorType() { return entries().commonModulatorType; }
ParameterDescriptorVoiceModulatorType& ModulatorDescriptors::voiceModulatorType() { return entries().voiceModulatorType; }
FrequencyParamDescriptor& ModulatorDescriptors::lfoFrequency() { return entries().lfoFrequency; }
LfoParamDesc& ModulatorDescriptors::lfoOffset() { return entries().lfoOffset; }
LfoParamDesc& ModulatorDescriptors::lfoShape() { return entries().lfoShape; }
ParameterDescriptorLfoShapeMode& ModulatorDescriptors::lfoShapeMode() { return entries().lfoShapeMode; }
ParameterDescriptorLfoSyncNotesMode& ModulatorDescriptors::lfoSyncNotesMode() { return entries().lfoSyncNotesMode; }
ParameterDescriptorLfoWaveform& ModulatorDescriptors::lfoWaveform() { return entries().lfoWaveform; }
PhaseDegreesParameterDescriptorTemplate<1>& ModulatorDescriptors::lfoPhase() { return entries().lfoPhase; }
ScalableLinearLfoFrequencyParameterDescriptor<1000>& ModulatorDescriptors::commonEffectLfoFrequency() { return entries().commonEffectLfoFrequency; }
FixedStringListParameterDescriptor& ModulatorDescriptors::egPreset() { return entries().egPreset; }
FixedStringListParameterDescriptor& ModulatorDescriptors::egStartFrom() { return entries().egStartFrom; }
ParameterDescriptorEGLevelBase& ModulatorDescriptors::analogAdsrAttackOvershoot() { return entries().analogAdsrAttackOvershoot; }
MultiplicativelyModulatedTimeParameterDescriptor& ModulatorDescriptors::analogAdsrTimeFromZero() { return entries().analogAdsrTimeFromZero; }
MultiplicativelyModulatedTimeParameterDescriptor& ModulatorDescriptors::analogAdsrTime() { return entries().analogAdsrTime; }
ParameterDescriptorEGBipolarLevel& ModulatorDescriptors::egLevelBipolar() { return entries().egLevelBipolar; }
ParameterDescriptorEGUnipolarExtendedLevel& ModulatorDescriptors::egLevelUnipolarExtended() { return entries().egLevelUnipolarExtended; }
ParameterDescriptorEGCurve& ModulatorDescriptors::egCurveInteger() { return entries().egCurveInteger; }
ParameterDescriptorEGCurveTenths& ModulatorDescriptors::egCurveTenths() { return entries().egCurveTenths; }
FrameRateParameterDescriptor& ModulatorDescriptors::physicsTime() { return entries().physicsTime; }
LagTimeParameterDescriptor& ModulatorDescriptors::physicsLagTime() { return entries().physicsLagTime; }
ScaledValueParameterDescriptor<1>& ModulatorDescriptors::physicsDegrees() { return entries().physicsDegrees; }
BasicParameterDescriptor& ModulatorDescriptors::physicsPosition() { return entries().physicsPosition; }
BasicParameterDescriptor& ModulatorDescriptors::physicsNonModPosition() { return entries().physicsNonModPosition; }
ParameterDescriptorGravityContour& ModulatorDescriptors::gravityContour() { return entries().gravityContour; }
KeyTrackSlopeParameterDescriptor& ModulatorDescriptors::keyTrackSlope() { return entries().keyTrackSlope; }
ScaledValueParameterDescriptor<100>& ModulatorDescriptors::numberGeneratorValue() { return entries().numberGeneratorValue; }
LoopCountParameterDescriptor& ModulatorDescriptors::vectorEnvelopeLoopRepeat() { return entries().vectorEnvelopeLoopRepeat; }
ParameterDescriptorClassicVEGLoopType& ModulatorDescriptors::vectorEnvelopeLoopType() { return entries().vectorEnvelopeLoopType; }
ParameterDescriptorClassicVEGVolumeMode& ModulatorDescriptors::vectorEnvelopeVolumeMode() { return entries().vectorEnvelopeVolumeMode; }
ParameterDescriptorSequenceMode& ModulatorDescriptors::vectorEnvelopeModes() { return entries().vectorEnvelopeModes; }
ModulationProcessTypeParameterDescriptor& ModulatorDescriptors::modulationProcessType() { return entries().modulationProcessType; }
GateControlSourceModeParameterDescriptor& ModulatorDescriptors::gateControlSourceMode() { return entries().gateControlSourceMode; }
GateOutputModeParameterDescriptor& ModulatorDescriptors::gateOutputMode() { return entries().gateOutputMode; }
PercentHundredthsParameterDescriptor& ModulatorDescriptors::offsetOffset() { return entries().offsetOffset; }
PercentHundredthsParameterDescriptor& ModulatorDescriptors::offsetLevel() { return entries().offsetLevel; }
PercentHundredthsParameterDescriptor& ModulatorDescriptors::scaleAmount() { return entries().scaleAmount; }
ShapeModeParameterDescriptor& ModulatorDescriptors::shapeMode() { return entries().shapeMode; }
PercentHundredthsParameterDescriptor& ModulatorDescriptors::sumAmount() { return entries().sumAmount; }
IntegerParameterDescriptor& ModulatorDescriptors::quantizeSteps() { return entries().quantizeSteps; }

const DescriptorCatalogue::EntryList& ModulatorDescriptors::getEntries() { return entries().entries; }
} // namespace Corvane
