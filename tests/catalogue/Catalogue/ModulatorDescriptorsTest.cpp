/*
 * Holds the modulator catalogue against a hand-written table of expectations, then checks by hand
 * what a table row cannot express. The helpers build the rows that share a shape, rows() joins
 * them with the individual ones, and the first test passes the result to the shared catalogue
 * checks. The later tests look at enum storage, modulation ranges, intensity texts and control
 * tapers. Most numbers are raw integer steps, while text and storage use the scaled unit, so an
 * expected value has to be read with its entry's scale in mind.
 */
#include "CatalogueCheck.h"

#include "Catalogue/ModulatorDescriptors.h"
#include "Catalogue/Modulation/FrameRateParameterDescriptor.h"
#include "Catalogue/Modulation/FrequencyParamDescriptor.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/Modulation/KeyTrackSlopeParameterDescriptor.h"
#include "Catalogue/Modulation/LagTimeParameterDescriptor.h"
#include "Catalogue/Modulation/LfoParamDesc.h"
#include "Catalogue/Modulation/LoopCountParameterDescriptor.h"
#include "Catalogue/Modulation/ParameterDescriptorEGBipolarLevel.h"
#include "Catalogue/Modulation/ParameterDescriptorEGCurve.h"
#include "Catalogue/Modulation/ParameterDescriptorEGCurveTenths.h"
#include "Catalogue/Modulation/ParameterDescriptorEGLevelBase.h"
#include "Catalogue/Modulation/ParameterDescriptorEGUnipolarExtendedLevel.h"
#include "Catalogue/Modulation/PhaseDegreesParameterDescriptorTemplate.h"
#include "Catalogue/Modulation/ScalableLinearLfoFrequencyParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/ParameterControlTaper.h"
#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using M = ModulatorDescriptors;
using PD = ParameterDescriptor;

namespace
{
Value f (float v) { return Value::makeFloat (v); }
Value i (std::int32_t v) { return Value::makeInt (v); }

// Turns a knob position from 0 to 1 into the raw integer value by way of the entry's taper. The
// taper is used without a null check, so this is only for entries that have one.
std::int32_t valueAt (const ParameterDescriptor& d, float position)
{
    return d.getControlTaper()->getValueForPosition (position, 1.0f, nullptr).getInt();
}

// Row for a choice list, whose values are the indices 0 to count - 1; 11 names give a maximum of
// 10. It fixes engine at true, which is why the modulation process lists, whose rows leave engine
// out, are spelled out in rows() instead.
CatalogueRow list (ParameterDescriptor& d, const char* name, const char* className, std::int32_t count, bool modulatable = false)
{
    return { .entry = &d, .name = name, .className = className, .minimum = 0, .maximum = count - 1,
             .type = PD::STRING_LIST, .modulatable = modulatable, .engine = true };
}

// Row for a signed percentage held in hundredths. The limit has to be a whole number of percent,
// because the text of the lower end is put together from limit / 100 and a literal ".00": 20000
// gives "-200.00".
CatalogueRow percentHundredths (ParameterDescriptor& d, const char* name, std::int32_t limit)
{
    // Raw 150 shows as "+1.50" and is stored as 1.5. Reading back -250.0 would be raw -25000,
    // beyond both limits in use (20000 and 10000), so it has to come back as -limit. A limit above
    // 25000 would break that expectation.
    return { .entry = &d, .name = name, .className = "PercentHundredthsParameterDescriptor", .minimum = -limit, .maximum = limit,
             .unit = "%", .engine = true, .step = 100,
             .texts = { { 150, "+1.50" }, { -limit, "-" + std::to_string (limit / 100) + ".00" } },
             .stored = { { 150, f (1.5f) } }, .readBack = { { f (-250.0f), -limit } } };
}

// Expected properties of the entries, one row each. Names are not unique: both analog envelope
// times are called "Analog ADSR Time", so a row is tied to its descriptor by the entry pointer.
// The designated initialisers must follow the declaration order of CatalogueRow, and a field left
// out takes its default. In texts and stored the raw value comes first; in parses and readBack it
// comes last, after the text or the stored value it is made from.
std::vector<CatalogueRow> rows()
{
    // Some rows pin down edge cases. For the analog time from zero, an integer 7 in storage reads
    // as 0, since that entry stores floats, and a text without a number also gives 0. A curve of
    // 2.25 is raw 22.5 and rounds up to 23. For the lag time a bare "1.5" means seconds, "250
    // msec" is taken as milliseconds, and "99" is cut to the maximum of 10000. The key track slope
    // uses the steps just past 12.00, -1201 and 1201, for the infinities, and the loop count keeps
    // 0 for "Off" and 127 for "Inf".
    return {
        list (M::commonModulatorType(), "Common Modulator Type", "ParameterDescriptorCommonModulatorType", 11),
        list (M::voiceModulatorType(), "Voice Modulator Type", "ParameterDescriptorVoiceModulatorType", 11),
        { .entry = &M::lfoFrequency(), .name = "LFO Frequency", .className = "FrequencyParamDescriptor", .minimum = 1, .maximum = 32000,
          .unit = "Hz", .modulatable = true, .engine = true, .step = 1,
          .texts = { { 1, "0.001" }, { 32000, "32.000" }, { 1500, "1.500" } }, .parses = { { "2.5", 2500 } },
          .stored = { { 1, f (0.001f) }, { 1500, f (1.5f) } }, .readBack = { { f (0.25f), 250 } } },
        { .entry = &M::lfoOffset(), .name = "LFO Offset", .className = "LfoParamDesc", .minimum = -100, .maximum = 100,
          .modulatable = true, .engine = true, .step = 10, .texts = { { 50, "+50" }, { -50, "-50" } }, .stored = { { -50, f (-50.0f) } } },
        { .entry = &M::lfoShape(), .name = "LFO Shape", .className = "LfoParamDesc", .minimum = -100, .maximum = 100,
          .modulatable = true, .engine = true, .step = 10, .texts = { { 0, "0" } }, .stored = { { 100, f (100.0f) } } },
        list (M::lfoShapeMode(), "LFO Shape Mode", "ParameterDescriptorLfoShapeMode", 2),
        list (M::lfoSyncNotesMode(), "LFO Sync Notes Mode", "ParameterDescriptorLfoSyncNotesMode", 2),
        list (M::lfoWaveform(), "LFO Waveform", "ParameterDescriptorLfoWaveform", 19, true),
        { .entry = &M::lfoPhase(), .name = "Phase", .className = "PhaseDegreesParameterDescriptorTemplate<1>", .minimum = -180,
          .maximum = 180, .unit = "deg", .modulatable = true, .engine = false, .step = 10, .texts = { { 90, "+90" } },
          .stored = { { -90, f (-90.0f) } } },
        { .entry = &M::commonEffectLfoFrequency(), .name = "Common Effect Lfo Frequency",
          .className = "ScalableLinearLfoFrequencyParameterDescriptor<1000>", .minimum = 20, .maximum = 20000, .unit = "Hz",
          .modulatable = true, .engine = true, .step = 1000, .texts = { { 20, "0.020" }, { 20000, "20.000" } },
          .stored = { { 20, f (0.02f) } }, .readBack = { { f (1.5f), 1500 } } },
        list (M::egPreset(), "EG Preset", "ParameterDescriptorEGPreset", 9),
        list (M::egStartFrom(), "EG Start From", "ParameterDescriptorEGStartFrom", 2, true),
        { .entry = &M::analogAdsrAttackOvershoot(), .name = "Analog ADSR Attack Overshoot", .className = "ParameterDescriptorEGLevelBase",
          .minimum = 0, .maximum = 20, .modulatable = true, .engine = true, .texts = { { 20, "20" } }, .stored = { { 20, f (20.0f) } } },
        { .entry = &M::analogAdsrTimeFromZero(), .name = "Analog ADSR Time", .className = "AnalogAdsrTimeParameterDescriptor",
          .minimum = 0, .maximum = 90000, .unit = "sec", .modulatable = true, .engine = true,
          .texts = { { 1500, "1.500" }, { 0, "0.000" } }, .parses = { { "2.5", 2500 }, { "nonsense", 0 } },
          .stored = { { 1500, f (1.5f) } }, .readBack = { { f (2.0f), 2000 }, { i (7), 0 } } },
        { .entry = &M::analogAdsrTime(), .name = "Analog ADSR Time", .className = "AnalogAdsrTimeParameterDescriptor", .minimum = 1,
          .maximum = 90000, .unit = "sec", .modulatable = true, .engine = true, .texts = { { 1, "0.001" } },
          .stored = { { 90000, f (90.0f) } } },
        { .entry = &M::egLevelBipolar(), .name = "EG Level Bipolar", .className = "ParameterDescriptorEGBipolarLevel", .minimum = -100,
          .maximum = 100, .modulatable = true, .engine = true, .step = 10, .texts = { { 50, "+50" }, { -50, "-50" }, { 0, "0" } },
          .stored = { { 50, f (50.0f) } } },
        { .entry = &M::egLevelUnipolarExtended(), .name = "EG Level Unipolar Extended",
          .className = "ParameterDescriptorEGUnipolarExtendedLevel", .minimum = 0, .maximum = 100, .modulatable = true, .engine = true,
          .step = 10, .texts = { { 50, "50" } }, .stored = { { 100, f (100.0f) } } },
        { .entry = &M::egCurveInteger(), .name = "EG Curve Integer", .className = "ParameterDescriptorEGCurve", .minimum = 0, .maximum = 10,
          .modulatable = true, .engine = false, .texts = { { 0, "0 (linear)" }, { 5, "5" }, { 9, "9" }, { 10, "10 (exp/log)" } },
          .stored = { { 5, f (5.0f) } } },
        { .entry = &M::egCurveTenths(), .name = "EG Curve Tenths", .className = "ParameterDescriptorEGCurveTenths", .minimum = 0,
          .maximum = 100, .modulatable = true, .engine = true, .step = 10, .texts = { { 55, "5.5" }, { 0, "0.0" }, { 100, "10.0" } },
          .stored = { { 55, f (5.5f) } }, .readBack = { { f (2.25f), 23 } } },
        { .entry = &M::physicsTime(), .name = "Time", .className = "FrameRateParameterDescriptor", .minimum = 0, .maximum = 100,
          .modulatable = true, .engine = true, .step = 10, .texts = { { 100, "1.00" } }, .stored = { { 100, f (1.0f) } } },
        { .entry = &M::physicsLagTime(), .name = "Orrery Physics Lag Time", .className = "LagTimeParameterDescriptor", .minimum = 0,
          .maximum = 10000, .modulatable = true, .engine = false, .step = 1000,
          .texts = { { 1000, "1 sec" }, { 1500, "1.5 sec" }, { 250, "250 msec" }, { 0, "0 msec" } },
          .parses = { { "1.5", 1500 }, { "250 msec", 250 }, { "2 sec", 2000 }, { "abc", 0 }, { "99", 10000 } },
          .stored = { { 1500, f (1.5f) } }, .readBack = { { f (0.25f), 250 } } },
        { .entry = &M::physicsDegrees(), .name = "Degrees", .className = "ScaledValueParameterDescriptor<1>", .minimum = 0, .maximum = 360,
          .texts = { { 360, "360" } }, .stored = { { 360, f (360.0f) } } },
        { .entry = &M::physicsPosition(), .name = "Position", .className = "BasicParameterDescriptor", .minimum = 0, .maximum = 100,
          .modulatable = true, .engine = true, .texts = { { 50, "50" } }, .stored = { { 50, f (0.5f) } }, .readBack = { { f (0.25f), 25 } } },
        { .entry = &M::physicsNonModPosition(), .name = "Non-mod Position", .className = "BasicParameterDescriptor", .minimum = 0,
          .maximum = 100, .texts = { { 50, "50" } }, .stored = { { 100, f (1.0f) } } },
        list (M::gravityContour(), "Gravity Contour", "ParameterDescriptorGravityContour", 4),
        { .entry = &M::keyTrackSlope(), .name = "KeyTrack Slope", .className = "KeyTrackSlopeParameterDescriptor", .minimum = -1201,
          .maximum = 1201, .engine = true, .step = 100,
          .texts = { { -1201, "-Inf" }, { 1201, "+Inf" }, { 1200, "+12.00" }, { 0, "0.00" }, { -150, "-1.50" } },
          .parses = { { "1.5", 150 } }, .stored = { { 150, f (1.5f) } } },
        { .entry = &M::numberGeneratorValue(), .name = "NumberGenerator Value", .className = "ScaledValueParameterDescriptor<100>",
          .minimum = -10000, .maximum = 10000, .modulatable = true, .engine = true, .step = 100, .texts = { { 150, "+1.50" } },
          .stored = { { -150, f (-1.5f) } } },
        { .entry = &M::vectorEnvelopeLoopRepeat(), .name = "Loop Repeat", .className = "LoopCountParameterDescriptor", .minimum = 0,
          .maximum = 127, .modulatable = true, .engine = false, .texts = { { 0, "Off" }, { 127, "Inf" }, { 5, "5" }, { 126, "126" } },
          .parses = { { "Off", 0 }, { "inf", 127 }, { "12", 12 } }, .stored = { { 5, i (5) } } },
        list (M::vectorEnvelopeLoopType(), "Loop Type", "ParameterDescriptorClassicVEGLoopType", 5),
        list (M::vectorEnvelopeVolumeMode(), "Volume Mode", "ParameterDescriptorClassicVEGVolumeMode", 2),
        list (M::vectorEnvelopeModes(), "Modes", "ParameterDescriptorSequenceMode", 2),
        { .entry = &M::modulationProcessType(), .name = "Modulation Process Type", .className = "ModulationProcessTypeParameterDescriptor",
          .minimum = 0, .maximum = 7, .type = PD::STRING_LIST, .maxTextLength = 8 },
        { .entry = &M::gateControlSourceMode(), .name = "Modulation Process Gate Control Source Mode",
          .className = "GateControlSourceModeParameterDescriptor", .minimum = 0, .maximum = 1, .type = PD::STRING_LIST },
        { .entry = &M::gateOutputMode(), .name = "Modulation Process Gate Output Mode", .className = "GateOutputModeParameterDescriptor",
          .minimum = 0, .maximum = 2, .type = PD::STRING_LIST },
        percentHundredths (M::offsetOffset(), "Modulation Process Offset Offset", 20000),
        percentHundredths (M::offsetLevel(), "Modulation Process Offset Level", 20000),
        percentHundredths (M::scaleAmount(), "Modulation Process Scale Amount", 10000),
        { .entry = &M::shapeMode(), .name = "Modulation Process Shape Mode", .className = "ShapeModeParameterDescriptor", .minimum = 0,
          .maximum = 1, .type = PD::STRING_LIST },
        percentHundredths (M::sumAmount(), "Modulation Process Sum Amount", 10000),
        { .entry = &M::quantizeSteps(), .name = "Modulation Process Quantize Steps", .className = "IntegerParameterDescriptor",
          .minimum = 1, .maximum = 32, .texts = { { 32, "32" } }, .parses = { { "40", 32 } }, .stored = { { 7, i (7) } } },
    };
}
} // namespace

TEST (ModulatorDescriptors, EveryEntryMatchesItsTable)
{
    const auto table = rows();
    // Only this call is given the catalogue's own entry list; the next one sees just the table, so
    // an entry without a row has to be noticed here.
    checkRowsCoverEntries (table, M::getEntries());
    checkCatalogueRows (table);
}

// Each call gives the names in index order, the stored number for each index, then a stored number
// to read back and the index it must produce. The names and numbers pair up by position, so a new
// choice needs an entry at the same place in both lists.
TEST (ModulatorDescriptors, StringListsStoreTheirEnumsAndFallBack)
{
    // Index 5, "Key Track", is stored as 30 and index 10, "Vector EG", as 71. The stored numbers
    // have gaps, so an index must not be taken for a stored number.
    const std::vector<std::string> modulatorTypes { "Off", "LFO", "EG", "ADSR", "Analog ADSR", "Key Track", "Note Table",
                                                    "Step Sequencer", "Number Generator", "Modulation Processor", "Vector EG" };
    const std::vector<std::int32_t> modulatorStored { 0, 10, 20, 21, 23, 30, 31, 42, 50, 60, 71 };
    // 70 (the newer vector envelope) is not offered: it reads back as "Off".
    checkStringList (M::commonModulatorType(), modulatorTypes, modulatorStored, 70, 0);
    checkStringList (M::voiceModulatorType(), modulatorTypes, modulatorStored, 70, 0);
    // Compares addresses, not contents: the two lists convert alike, yet each must have a
    // converter object of its own.
    EXPECT_NE (&M::commonModulatorType().getStorageConverter(), &M::voiceModulatorType().getStorageConverter());

    // The stored enum numbers the two modes the other way round; unknown values read as "Asymmetric".
    checkStringList (M::lfoShapeMode(), { "Symmetric", "Asymmetric" }, { 1, 0 }, 5, 1);
    // Here and in the lists below whose numbers simply count up from 0, the value read back lies
    // outside the stored numbers and must give the first choice.
    checkStringList (M::lfoSyncNotesMode(), { "Sync Notes", "Free Run" }, { 0, 1 }, 2, 0);
    checkStringList (M::lfoWaveform(),
                     { "Triangle", "Saw Down", "Saw Up", "Square", "Sine", "Guitar", "Exponential Triangle", "Exponential Saw Down",
                       "Exponential Saw Up", "Step Triangle-4", "Step Triangle-6", "Step Saw Down-4", "Step Saw Down-6", "Random1 (S/H)",
                       "Random2 (S/H)", "Random3 (S/H)", "Random4 (Continuous)", "Random5 (Continuous)", "Random6 (Continuous)" },
                     { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, 19, 0);
    // The preset enum has no 2; "Dask" and "Linear" swap their numbers.
    checkStringList (M::egPreset(), { "Custom", "Brellan", "Ostrane EG 1", "Ostrane EG 2", "Vantrel ADSR", "Vantrel AR", "Plenn", "Dask", "Linear" },
                     { 0, 1, 3, 4, 5, 6, 7, 9, 8 }, 2, 0);
    checkStringList (M::egStartFrom(), { "Zero", "Current Value" }, { 0, 1 }, 9, 0);
    checkStringList (M::gravityContour(), { "Gravity", "Linear", "Shallow", "Steep" }, { 0, 1, 2, 3 }, 4, 0);
    checkStringList (M::vectorEnvelopeLoopType(), { "0->3", "1->3", "2->3", "0<->3", "1<->3" }, { 0, 1, 2, 3, 4 }, 5, 0);
    checkStringList (M::vectorEnvelopeVolumeMode(), { "Loud", "Smooth" }, { 0, 1 }, 2, 0);
    checkStringList (M::vectorEnvelopeModes(), { "Time", "Tempo" }, { 0, 1 }, 2, 0);
    // "Off" is index 0 but is stored as 2, and 3 and 4 are not used, so a stored 3 reads as "Off".
    // The longest name, "Quantize", has the 8 letters that this entry's row gives as
    // maxTextLength.
    checkStringList (M::modulationProcessType(), { "Off", "Gate", "Offset", "Scale", "Shape", "Smooth", "Sum", "Quantize" },
                     { 2, 5, 6, 7, 8, 9, 10, 11 }, 3, 0);
    checkStringList (M::gateControlSourceMode(), { "Control Source", "Process Input" }, { 0, 1 }, 2, 0);
    checkStringList (M::gateOutputMode(), { "Fixed Value", "Source Value", "Process Input Value" }, { 0, 1, 2 }, 3, 0);
    checkStringList (M::shapeMode(), { "Symmetric", "Asymmetric" }, { 0, 1 }, 2, 0);
    // States outright what the entry's row leaves to the default of its engine field.
    EXPECT_FALSE (M::modulationProcessType().isEngineSynchronised());
}

TEST (ModulatorDescriptors, LfoFrequencyIsModulatedInOctaves)
{
    auto& lfo = M::lfoFrequency();
    // The range counts 1000 steps per octave from 1 Hz. The lowest rate, 0.001 Hz, is 9.966
    // octaves below that and gives -9966; the highest, 32 Hz, is exactly 5 octaves above and gives
    // 5000.
    EXPECT_EQ (lfo.getModulationMinInt(), -9966);
    EXPECT_EQ (lfo.getModulationMaxInt(), 5000);

    auto* intensity = lfo.getModulationIntensityDescriptor();
    ASSERT_NE (intensity, nullptr);
    // An intensity can carry the rate across the whole range in either direction: 9966 + 5000 =
    // 14966 steps.
    EXPECT_EQ (intensity->getMinInt(), -14966);
    EXPECT_EQ (intensity->getMaxInt(), 14966);
    // The intensity is held in octave steps but shown as a factor: 1000 steps are one octave up,
    // hence twice the rate, and -1000 half of it. Zero steps leave the rate alone, which the text
    // marks as off.
    EXPECT_EQ (intensity->convertValueToText (i (1000)), "x2.0000");
    EXPECT_EQ (intensity->convertValueToText (i (-1000)), "x0.50000");
    EXPECT_EQ (intensity->convertValueToText (i (0)), "x1.00000 (Off)");
    // The leading "x" is optional when a text is read.
    EXPECT_EQ (intensity->convertTextToValue ("x2"), i (1000));
    EXPECT_EQ (intensity->convertTextToValue ("2"), i (1000));
    // A factor of 0 has no logarithm, so it becomes the lowest intensity.
    EXPECT_EQ (intensity->convertTextToValue ("x0"), i (-14966));
    // Storage holds the factor itself and not the steps, so 1000 is written as 2.0, and 0.5 is
    // read as -1000.
    EXPECT_EQ (intensity->convertValueToStorage (i (1000)), f (2.0f));
    EXPECT_EQ (intensity->convertValueFromStorage (f (0.5f)), i (-1000));
    // A negative factor has no logarithm either and ends at the same minimum as "x0".
    EXPECT_EQ (intensity->convertValueFromStorage (f (-1.0f)), i (-14966));

    // Slow rates get most of the knob's travel.
    EXPECT_EQ (valueAt (lfo, 0.35f), 1500);
    EXPECT_EQ (valueAt (lfo, 0.0f), 1);
    EXPECT_EQ (valueAt (lfo, 1.0f), 32000);

    // A shift moves the rate in log space towards an end; routings scale it by octaves, never past the range.
    const Float4 none {};
    // With no routing output, a shift of 1 or -1 reaches the end of the range from whatever the
    // rate is.
    EXPECT_FLOAT_EQ (lfo.modulatedFrequency (2000, none, 1.0f)[0], 32000.0f);
    EXPECT_NEAR (lfo.modulatedFrequency (2000, none, -1.0f)[0], 1.0f, 1e-3f);
    // Half a shift goes halfway to the top in log space, which is the geometric mean: the square
    // root of 2000 times 32000 is 8000.
    EXPECT_NEAR (lfo.modulatedFrequency (2000, none, 0.5f)[0], 8000.0f, 1.0f);
    // The routed amounts are fractions of the 9966 steps below 1 Hz, so one octave of 1000 steps
    // is about 0.1003. Passing 1.0 would mean almost ten octaves.
    const float oneOctave = 1000.0f / 9966.0f;
    const auto routed = lfo.modulatedFrequency (2000, { oneOctave, -oneOctave, 10.0f, -10.0f }, 0.0f);
    // The tolerances here and on the next line are both a thousandth of the expected rate.
    EXPECT_NEAR (routed[0], 4000.0f, 4.0f);
    EXPECT_NEAR (routed[1], 1000.0f, 1.0f);
    // An amount of 10 is close to a hundred octaves, so this lane and the next one test the
    // clamping at the two ends.
    EXPECT_FLOAT_EQ (routed[2], 32000.0f);
    EXPECT_FLOAT_EQ (routed[3], 1.0f);
}

TEST (ModulatorDescriptors, TapersOfTheRatesAndTimes)
{
    // Exponential taper of the common effect LFO over 0.02..20 Hz.
    auto& common = M::commonEffectLfoFrequency();
    // The values fit (c + 1) ((d + 1) / (c + 1))^k - 1 worked out in Hz, with c = 0.02 and d = 20.
    // At k = 0.5 the square root of 1.02 times 21 is 4.628, less 1 is 3.628 Hz, or raw 3628.
    // Applying the formula to the raw steps would give other numbers.
    EXPECT_EQ (valueAt (common, 0.25f), 1173);
    EXPECT_EQ (valueAt (common, 0.5f), 3628);
    EXPECT_EQ (valueAt (common, 0.75f), 8859);
    // This rate is modulated in plain steps and not in octaves: the intensity reaches 20000 - 20,
    // the width of the range.
    EXPECT_EQ (common.getModulationIntensityDescriptor()->getMaxInt(), 19980);

    // The lag time: exponential over 0..10 s.
    auto& lag = M::physicsLagTime();
    // The same curve with c = 0 and d = 10 is 11^k - 1 seconds. At a quarter that is 0.821 s, at a
    // half 2.317 s.
    EXPECT_EQ (valueAt (lag, 0.25f), 821);
    EXPECT_EQ (valueAt (lag, 0.5f), 2317);
    EXPECT_EQ (valueAt (lag, 0.75f), 5040);

    // The two analog envelope times: 0.1, 1 and 5 s at the quarters, both modulated over -997..650.
    for (auto* time : { &M::analogAdsrTimeFromZero(), &M::analogAdsrTime() })
    {
        // The two entries differ in their minimum, 0 and 1, so the expected start is taken from
        // the entry itself. From the quarter position on they share the same points.
        EXPECT_EQ (valueAt (*time, 0.0f), time->getMinInt());
        EXPECT_EQ (valueAt (*time, 0.25f), 100);
        EXPECT_EQ (valueAt (*time, 0.5f), 1000);
        EXPECT_EQ (valueAt (*time, 0.75f), 5000);
        EXPECT_EQ (valueAt (*time, 1.0f), 90000);
        // These limits fit 100 steps per doubling counted from 1 s, ten times coarser than the LFO
        // rate. One millisecond is 9.966 doublings below, 90 s is 6.492 above, and both are
        // rounded outwards to -997 and 650. The entry that starts at 0 has the same lower limit as
        // the one that starts at 1 ms.
        EXPECT_EQ (time->getModulationMinInt(), -997);
        EXPECT_EQ (time->getModulationMaxInt(), 650);
        auto* intensity = time->getModulationIntensityDescriptor();
        ASSERT_NE (intensity, nullptr);
        // 100 steps are one doubling here, where the LFO rate needs 1000.
        EXPECT_EQ (intensity->convertValueToText (i (100)), "x2.000");
    }
}

TEST (ModulatorDescriptors, UnipolarLevelIntensityReachesBeyondTheLevel)
{
    auto* intensity = M::egLevelUnipolarExtended().getModulationIntensityDescriptor();
    ASSERT_NE (intensity, nullptr);
    // The level only runs from 0 to 100, so a limit taken from its width would be 100. The
    // extended entry allows half as much again.
    EXPECT_EQ (intensity->getMinInt(), -150);
    EXPECT_EQ (intensity->getMaxInt(), 150);
    auto v = i (150);
    // Clipping changes the value in place. 150 must come through untouched, which shows that the
    // wider limits also hold when a value is clipped and are not just reported.
    intensity->clipValue (v);
    EXPECT_EQ (v, i (150));
    // For comparison, the bipolar level runs from -100 to 100 and its intensity reaches exactly
    // that width.
    EXPECT_EQ (M::egLevelBipolar().getModulationIntensityDescriptor()->getMaxInt(), 200);
}
