/*
 * Checks the wave sequencing catalogue in two layers. A table of expected rows goes to the shared
 * catalogue checks, and further tests pin list storage, modulation arithmetic and control tapers
 * with worked values. Index, displayed text and stored value are three separate forms of one
 * setting, and much of the code guards the conversions between them. The tests read the
 * descriptors without changing shared limits, so they need no particular order.
 */
#include "CatalogueCheck.h"

#include "Catalogue/WaveSequencingDescriptors.h"
#include "Catalogue/Modulation/LoopCountParameterDescriptor.h"
#include "Catalogue/Modulation/PhaseDegreesParameterDescriptorTemplate.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"
#include "Parameter/ParameterControlTaper.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"
#include "Catalogue/Sequencing/ShapeOffsetAndLevelParameterDescriptor.h"
#include "Catalogue/Sequencing/SpeedScaleParameterDescriptor.h"
#include "Catalogue/Sequencing/SpeedScaleParameterIntensity.h"
#include "Catalogue/Sequencing/VectorEGPositionParamDesc.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Voice/TransposeOctaveParameterDescriptor.h"
#include "Catalogue/Voice/TuneParameterDescriptor.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using W = WaveSequencingDescriptors;
using PD = ParameterDescriptor;

namespace
{
Value f (float v) { return Value::makeFloat (v); }
Value i (std::int32_t v) { return Value::makeInt (v); }

// Reads the taper alone: position runs from 0 to 1, and the result is the integer a control would
// pick there. The descriptor passed in must have a taper, since the pointer is dereferenced
// directly.
std::int32_t valueAt (const ParameterDescriptor& d, float position)
{
    return d.getControlTaper()->getValueForPosition (position, 1.0f, nullptr).getInt();
}

// Takes the number of texts, so the last index is count - 1. A minimum above 0 leaves texts in the
// list that cannot be chosen: noteLength passes 25 and 1, giving the range 1 to 24 with "Off" at
// index 0 outside it.
CatalogueRow list (ParameterDescriptor& d, const char* name, const char* className, std::int32_t count, bool modulatable = false,
                   std::int32_t minimum = 0)
{
    return { .entry = &d, .name = name, .className = className, .minimum = minimum, .maximum = count - 1,
             .type = PD::STRING_LIST, .modulatable = modulatable, .engine = true };
}

// 750 units make a second: 750 shows as "1.0000", 1 as "0.0013", and 5000 stores 6.6666665f. Text
// that is not a number and a stored value of integer kind both read as the minimum, which is 1 for
// masterDuration and 0 for the other durations.
CatalogueRow duration (ParameterDescriptor& d, const char* name, std::int32_t minimum, std::int32_t maximum)
{
    return { .entry = &d, .name = name, .className = "RhythmicStepGeneratorDurationParameterDescriptor", .minimum = minimum,
             .maximum = maximum, .unit = "sec", .modulatable = true, .engine = true,
             .texts = { { 750, "1.0000" }, { 1, "0.0013" } }, .parses = { { "2", 1500 }, { "x", minimum } },
             .stored = { { 750, f (1.0f) }, { 5000, f (6.6666665f) } }, .readBack = { { f (2.0f), 1500 }, { i (3), minimum } } };
}

CatalogueRow multiplier (ParameterDescriptor& d)
{
    return { .entry = &d, .name = "Base Note Multiplier", .className = "IntegerParameterDescriptor", .minimum = 1, .maximum = 32,
             .modulatable = true, .texts = { { 32, "32" } }, .stored = { { 4, i (4) } } };
}

// The range is symmetric, and only the upper end needs an explicit plus sign. A limit of at least
// 7 keeps the stored probe inside the range.
CatalogueRow transpose (ParameterDescriptor& d, std::int32_t limit, bool modulatable)
{
    return { .entry = &d, .name = "Pitch Transpose", .className = "PitchModParamDescriptors::TransposeSemitonesParameterDescriptor",
             .minimum = -limit, .maximum = limit, .unit = "semitones", .modulatable = modulatable, .step = 2,
             .texts = { { limit, "+" + std::to_string (limit) }, { -limit, std::to_string (-limit) } }, .stored = { { 7, i (7) } } };
}

// Scales differ from row to row. Speed scaling counts hundredths, so "2.5" gives 250. pitchModTune
// shows hundredths of a semitone but stores them undivided, 100 as 100.0f, while shapeLevel stores
// the divided value, 150 as 1.5f. volume counts tenths of a decibel.
std::vector<CatalogueRow> rows()
{
    // Input past the ends is expected to clip: a stored speed of 0.0f reads as 1, "400" typed for
    // the speed intensity would be 40000 and becomes 10000, and "65" for the solo step becomes 64.
    // Some end values are markers: sequenceLoopRepeat shows 0 as "Off" and 101 as "Inf", so its
    // largest count is 100. The neutral point of speedScalingIntensity is 100, a factor of 1, and
    // not 0.
    return {
        list (W::speedRatio(), "Speed Ratio", "SpeedRatioParameterDescriptor", 11, true),
        { .entry = &W::speedScaling(), .name = "Speed Scaling", .className = "SpeedScaleParameterDescriptor", .minimum = 1, .maximum = 10000,
          .modulatable = true, .engine = true, .step = 100, .texts = { { 100, "1.00" }, { 1, "0.01" } }, .parses = { { "2.5", 250 } },
          .stored = { { 100, f (1.0f) } }, .readBack = { { f (0.0f), 1 } } },
        { .entry = &W::speedScalingIntensity(), .name = "Speed Scaling Modulation Intensity", .className = "SpeedScaleParameterIntensity",
          .minimum = 0, .maximum = 10000, .engine = true, .step = 100,
          .texts = { { 100, "1.00x (Off)" }, { 250, "2.50x" }, { 0, "0.00x" } },
          .parses = { { "2.50x", 250 }, { "1.00x (Off)", 100 }, { "400", 10000 } } },
        { .entry = &W::swingPercent(), .name = "Swing Percent", .className = "PercentParameterDescriptor", .minimum = -300, .maximum = 300,
          .unit = "%", .modulatable = true, .engine = true, .step = 10, .texts = { { 50, "+50" }, { -300, "-300" } },
          .stored = { { 50, f (50.0f) } } },
        list (W::swingResolution(), "Swing Resolution", "TempoResolutionParameterDescriptor", 8, true),
        list (W::timingLaneModes(), "Modes", "ParameterDescriptorSequenceMode", 2),
        list (W::crossfadeModes(), "Modes", "ParameterDescriptorXFadeType", 3),
        { .entry = &W::sequenceLoopRepeat(), .name = "Loop Repeat", .className = "LoopCountParameterDescriptor", .minimum = 0,
          .maximum = 101, .modulatable = true, .texts = { { 0, "Off" }, { 101, "Inf" }, { 100, "100" } }, .stored = { { 101, i (101) } } },
        list (W::loopTypes(), "Loop Types", "ParameterDescriptorLoopType", 3),
        { .entry = &W::soloStepIndex(), .name = "Solo Step Index", .className = "IntegerParameterDescriptor", .minimum = -1, .maximum = 64,
          .texts = { { 5, "+5" }, { -1, "-1" }, { 0, "0" } }, .parses = { { "-1", -1 }, { "65", 64 } }, .stored = { { -1, i (-1) } } },
        duration (W::stepTime(), "RSG Step Time", 0, 7500),
        duration (W::vectorEnvelopeStepTime(), "RSG Step Time", 0, 45000),
        duration (W::masterDuration(), "Master Duration ms", 1, 90000),
        list (W::masterModes(), "Master Modes", "ParameterDescriptorGeneratorMasterMode", 3),
        multiplier (W::masterBaseNoteMultiplier()),
        list (W::noteLength(), "Note Length", "NoteLengthParameterDescriptor", 25, true, 1),
        list (W::noteLengthWithOff(), "Note Length", "NoteLengthParameterDescriptor", 25, true),
        list (W::stepTypes(), "Step Types", "ParameterDescriptorStepType", 3),
        duration (W::crossfadeDuration(), "Duration seconds", 0, 7500),
        multiplier (W::stepBaseNoteMultiplier()),
        list (W::pitchLaneTransitionTypes(), "Types", "LaneLevelStepTransitionTypeParameterDescriptor", 5),
        list (W::stepSeqLaneTransitionTypes(), "Types", "LaneLevelStepTransitionTypeParameterDescriptor", 5),
        list (W::fixedPitchLaneScaleType(), "Scale Type", "ParameterDescriptorScaleTypes", 26),
        list (W::pitchLaneScaleType(), "Scale Type", "ParameterDescriptorScaleTypes", 26),
        transpose (W::pitchStepTranspose(), 24, true),
        { .entry = &W::pitchModTune(), .name = "Pitch Mod Tune", .className = "PitchModParamDescriptors::TuneParameterDescriptor",
          .minimum = -1200, .maximum = 1200, .unit = "semitones", .modulatable = true, .engine = true, .step = 100,
          .texts = { { 100, "+1.00" }, { -1200, "-12.00" }, { 0, "0.00" } }, .parses = { { "0.5", 50 } },
          .stored = { { 100, f (100.0f) } }, .readBack = { { f (-2000.0f), -1200 } } },
        list (W::pitchStepTransitionTypes(), "Types", "StepTransitionTypeParameterDescriptor", 4),
        list (W::stepSeqStepTransitionTypes(), "Types", "StepTransitionTypeParameterDescriptor", 4),
        list (W::valueMode(), "Value Mode", "ParameterDescriptorValueMode", 4),
        { .entry = &W::shapePhase(), .name = "Phase", .className = "PhaseDegreesParameterDescriptorTemplate<1>", .minimum = -180,
          .maximum = 180, .unit = "deg", .modulatable = true, .engine = true, .step = 10, .texts = { { 180, "+180" } },
          .stored = { { 45, f (45.0f) } } },
        list (W::shape(), "Shape", "ParameterDescriptorShape", 56),
        { .entry = &W::shapeLevel(), .name = "Shape Level", .className = "ShapeOffsetAndLevelParameterDescriptor", .minimum = -200,
          .maximum = 200, .modulatable = true, .engine = true, .step = 25, .texts = { { 200, "+2.00" }, { -25, "-0.25" } },
          .stored = { { 150, f (1.5f) } } },
        { .entry = &W::shapeOffset(), .name = "Shape Offset", .className = "ShapeOffsetAndLevelParameterDescriptor", .minimum = -100,
          .maximum = 100, .modulatable = true, .engine = true, .step = 25, .texts = { { 100, "+1.00" } }, .stored = { { -100, f (-1.0f) } } },
        { .entry = &W::vectorPosition(), .name = "Position", .className = "VectorEGPositionParamDesc", .minimum = -127, .maximum = 127,
          .modulatable = true, .engine = true, .step = 10, .texts = { { 127, "+127" }, { -127, "-127" } }, .stored = { { 5, i (5) } } },
        { .entry = &W::volume(), .name = "Volume", .className = "MinusInfinityGainDecibelParameterDescriptor", .minimum = -850,
          .maximum = 60, .unit = "dB", .modulatable = true, .engine = true, .step = 10, .texts = { { -850, "-Inf" }, { 60, "+6.0" } },
          .stored = { { -850, f (-1000.0f) }, { -60, f (-6.0f) } } },
        { .entry = &W::sampleStepTune(), .name = "Vesk Step Tune", .className = "CentsParameterDescriptorTemplate<1>", .minimum = -99,
          .maximum = 99, .unit = "cents", .engine = true, .step = 10, .texts = { { 99, "+99" } }, .stored = { { -5, f (-5.0f) } } },
        transpose (W::sampleStepTranspose(), 12, false),
        list (W::fixedPitchSelect(), "Fixed Pitch Select", "ParameterDescriptorFixedPitchSelect", 4),
        { .entry = &W::pitchOctave(), .name = "Pitch Octave", .className = "PitchModParamDescriptors::TransposeOctaveParameterDescriptor",
          .minimum = -2, .maximum = 2, .unit = "octaves", .modulatable = true, .texts = { { 2, "+2" }, { -2, "-2" } },
          .stored = { { -1, i (-1) } } },
        transpose (W::pitchTranspose(), 12, true),
    };
}
} // namespace

TEST (WaveSequencingDescriptors, EveryEntryMatchesItsTable)
{
    const auto table = rows();
    checkRowsCoverEntries (table, W::getEntries());
    checkCatalogueRows (table);
}

// The last two arguments of each call are a stored number that the list does not contain and the
// index it must read as. That number is not always past the end of the table, because several
// lists have gaps.
TEST (WaveSequencingDescriptors, StringListsStoreTheirEnumsAndFallBack)
{
    // Unknown speed ratios read as "Normal".
    checkStringList (W::speedRatio(), { "1/4", "1/3", "1/2", "2/3", "3/4", "Normal", "4/3", "3/2", "2x", "3x", "4x" },
                     { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, 11, 5);
    EXPECT_EQ (W::speedRatio().convertValueFromStorage (i (-1)), i (5));
    // "1/4" stores 0, and an unknown resolution reads as "1/8".
    checkStringList (W::swingResolution(), { "1/32 triplet", "1/32", "1/16 triplet", "1/16", "1/8 triplet", "1/8", "1/4 triplet", "1/4" },
                     { 6, 5, 4, 3, 2, 1, 7, 0 }, 9, 5);
    checkStringList (W::timingLaneModes(), { "Time", "Tempo" }, { 0, 1 }, 2, 0);
    // An unknown crossfade type reads as "Time".
    checkStringList (W::crossfadeModes(), { "Off", "Time", "Tempo" }, { 0, 1, 2 }, 3, 1);
    checkStringList (W::loopTypes(), { "Forward", "Backward/Forward", "Backward" }, { 0, 1, 2 }, 3, 0);
    // The deprecated independent mode (0) reads as the first mode.
    checkStringList (W::masterModes(), { "Master Sequence Control Only", "Master Duration", "Slave To Master" }, { 1, 2, 3 }, 0, 0);
    // 2 is not offered.
    checkStringList (W::stepTypes(), { "Note", "Rest", "Gate" }, { 0, 1, 3 }, 2, 0);

    // After "Off" the lengths rise steadily, which puts triplets and dotted notes between the
    // plain ones: "1/4 dotted" (3/8) stands between "1/2 triplet" (1/3) and "1/2".
    const std::vector<std::string> noteLengths { "Off", "1/32 triplet", "1/64 dotted", "1/32", "1/16 triplet", "1/32 dotted", "1/16",
                                                 "1/8 triplet", "1/16 dotted", "1/8", "1/4 triplet", "1/8 dotted", "1/4", "1/2 triplet",
                                                 "1/4 dotted", "1/2", "Whole triplet", "1/2 dotted", "Whole", "Breve triplet",
                                                 "Whole dotted", "Breve", "2x Breve triplet", "Breve dotted", "2x Breve" };
    // Must match noteLengths item by item. Stored numbers do not follow length: "Whole" at index
    // 18 stores 0, "1/2" at 15 stores 1 and "Off" stores 20. They use 0 to 25 except 12, so 12
    // serves as the unknown number and reads as index 3, "1/32".
    const std::vector<std::int32_t> noteLengthStored { 20, 19, 25, 9, 8, 21, 7, 6, 10, 5, 4, 11, 3, 2, 13, 1, 15, 14, 0, 23, 16, 17, 24, 22, 18 };
    checkStringList (W::noteLengthWithOff(), noteLengths, noteLengthStored, 12, 3);
    checkStringList (W::noteLength(), noteLengths, noteLengthStored, 12, 3);

    const std::vector<std::string> steps { "Step", "Linear", "Exp", "Log" };
    // A lane has one more choice than a step, and an unknown number falls back to it at index 4,
    // which leaves the decision to the step. For the steps themselves the fallback is index 0,
    // "Step".
    checkStringList (W::pitchLaneTransitionTypes(), { "Step", "Linear", "Exp", "Log", "Use Step's Setting" }, { 0, 1, 2, 3, 4 }, 5, 4);
    checkStringList (W::stepSeqLaneTransitionTypes(), { "Step", "Linear", "Exp", "Log", "Use Step's Setting" }, { 0, 1, 2, 3, 4 }, 9, 4);
    checkStringList (W::pitchStepTransitionTypes(), steps, { 0, 1, 2, 3 }, 4, 0);
    checkStringList (W::stepSeqStepTransitionTypes(), steps, { 0, 1, 2, 3 }, 4, 0);

    const std::vector<std::string> scales { "Major", "Minor", "Hrmnic Maj", "Hrmnic Min", "Melodic Min", "Dorian", "Phrygian", "Lydian",
                                            "Mixolydian", "Locrian", "Penta Maj", "Penta Min", "Diminished", "Half Dim", "Augmented",
                                            "Whole Tone", "Tritone", "Blues", "Bebop Dom", "Flamenco", "Romani", "Hungarian", "Persian",
                                            "Harmonics", "Acoustic", "Enigmatic" };
    // A reordering of 0 to 25 without gaps, so 26 is the first unknown number. The two orders part
    // at index 2: "Hrmnic Maj" stores 20 and "Hrmnic Min" stores 2.
    const std::vector<std::int32_t> scaleStored { 0, 1, 20, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 12, 25, 24, 15, 14, 17, 18, 22, 23, 21, 13, 16 };
    checkStringList (W::fixedPitchLaneScaleType(), scales, scaleStored, 26, 0);
    checkStringList (W::pitchLaneScaleType(), scales, scaleStored, 26, 0);

    // The last two modes store each other's index: "Value * Random +" at 2 stores 3.
    checkStringList (W::valueMode(), { "Value + Continuous Mod", "Value * Random +/-", "Value * Random +", "Value + S & H Mod" },
                     { 0, 1, 3, 2 }, 4, 0);
    checkStringList (W::fixedPitchSelect(), { "Original", "Off", "On", "On + Pitch Lane" }, { 0, 1, 2, 3 }, 4, 0);

    const std::vector<std::string> shapes {
        "All On", "Triangle", "Sine", "Saw Down", "Saw Up", "Exp Down", "Exp Up", "Log Down", "Log Up", "25% Pulse Long",
        "25% Pulse Short", "50% Pulse Long", "50% Pulse Mid", "50% Pulse Short", "75% Pulse Log", "ADSR Fast", "ADSR Mid", "ADSR Slow",
        "A-R Punchy", "A-R Fast", "A-R Mid", "A-R Slow", "Ducked Long", "Ducked Short", "Sforzando", "Swell Sine", "2x 50% Exp",
        "2x A-R Chug", "2x A-R Full", "2x A-R Tight", "2x Exp Even", "2x Exp Punchy", "2x Exp-Soft", "2x Exp Up", "2x Log",
        "2x Log-Exp Full", "2x Log-Exp Fast", "2x Soft", "2x Tri", "3x Accent A", "3x Accent B", "3x Accent C", "3x Chug Sharp",
        "3x Chug Smooth", "3x Even Sharp", "3x Even Smooth", "3x Even Tight", "3x Tri", "4x Chug A", "4x Chug B", "4x Pttrn Full",
        "4x Pttrn Punchy", "4x Even", "4x Log-Exp", "4x Tri", "All Off" };
    std::vector<std::int32_t> shapeStored { 4, 0, 1, 3, 2, 20, 21, 22, 23, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 14, 15, 17, 18, 19, 24, 25 };
    // From index 26 the stored number is the index plus one, because 26 itself is skipped: index
    // 26 stores 27 and index 54 stores 55. "All Off" at index 55 breaks the run and stores 99,
    // added after the loop.
    for (std::int32_t index = 26; index <= 54; ++index)
        shapeStored.push_back (index + 1);
    shapeStored.push_back (99);
    // The unused shape number 26 reads as "Triangle".
    checkStringList (W::shape(), shapes, shapeStored, 26, 1);
    EXPECT_EQ (W::shape().convertValueToStorage (i (50)), i (51));
}

// The two note length descriptors share their texts and stored numbers and differ in the minimum,
// 1 against 0. Index 0 can therefore still arrive from storage or be shown, but must not stay
// selected in this form.
TEST (WaveSequencingDescriptors, NoteLengthFromOneCannotChooseOff)
{
    auto& noteLength = W::noteLength();
    // A stored "Off" reads as index 0, which clips to the first length.
    EXPECT_EQ (noteLength.convertValueFromStorage (i (20)), i (1));
    auto zero = i (0);
    noteLength.clipValue (zero);
    EXPECT_EQ (zero, i (1));
    // Validity follows the range and text lookup does not, so index 0 is rejected here but still
    // has its text below.
    EXPECT_FALSE (noteLength.isValidValue (i (0)));
    EXPECT_EQ (noteLength.convertValueToText (i (0)), "Off");
    EXPECT_TRUE (W::noteLengthWithOff().isValidValue (i (0)));
    // Compares addresses: both descriptors must use one converter object, so a number stored
    // through one has the same meaning for the other.
    EXPECT_EQ (&noteLength.getStorageConverter(), &W::noteLengthWithOff().getStorageConverter());
}

TEST (WaveSequencingDescriptors, DurationsAreModulatedByDoublings)
{
    auto& master = W::masterDuration();
    EXPECT_EQ (master.getMinInt(), 1) << "a duration can never be 0";
    EXPECT_EQ (master.getModulationMinInt(), -956);
    EXPECT_EQ (master.getModulationMaxInt(), 691);
    EXPECT_EQ (W::stepTime().getModulationMinInt(), -997);
    EXPECT_EQ (W::stepTime().getModulationMaxInt(), 333);

    auto* intensity = master.getModulationIntensityDescriptor();
    // The pointer is dereferenced below, so the test has to stop here when it is null; EXPECT
    // would carry on.
    ASSERT_NE (intensity, nullptr);
    EXPECT_EQ (intensity->convertValueToText (i (0)), "x1.0000 (Off)");
    EXPECT_EQ (intensity->convertValueToText (i (100)), "x2.000");
    EXPECT_EQ (intensity->convertValueToText (i (-100)), "x0.5000");
    EXPECT_EQ (intensity->convertTextToValue ("x2"), i (100));
    // Storage holds the factor itself, not the hundredths: 100 becomes 2.0f, and 0.5f comes back
    // as 100 * log2 (0.5) = -100.
    EXPECT_EQ (intensity->convertValueToStorage (i (100)), f (2.0f));
    EXPECT_EQ (intensity->convertValueFromStorage (f (0.5f)), i (-100));
    // Text that does not read gives no value; a multiplier that has no logarithm gives the lowest.
    EXPECT_TRUE (intensity->convertTextToValue ("twice").isNull());
    for (const char* text : { "x0", "x-1", "-2" })
        EXPECT_EQ (intensity->convertTextToValue (text), i (intensity->getMinInt())) << text;
    // Infinity goes to the lowest amount as well, not to the highest, so none of these stored
    // factors lengthens a time.
    for (const float stored : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        EXPECT_EQ (intensity->convertValueFromStorage (f (stored)), i (intensity->getMinInt())) << stored;

    // A zero time grows from the shortest time (0.75 quanta) under positive modulation; one doubling gives 1.5.
    auto& step = W::stepTime();
    // getModulatedTime() takes modulation as a fraction of the full intensity, so 100 / magnitude
    // stands for one doubling whatever the full intensity is.
    const auto magnitude = static_cast<float> (step.getIntensityDescriptor()->getMagnitude());
    EXPECT_NEAR (step.getModulatedTime (0, 100.0f / magnitude), 1.5f, 1e-3f);
    EXPECT_NEAR (step.getModulatedTime (750, -100.0f / magnitude), 375.0f, 0.05f);
    EXPECT_FLOAT_EQ (step.getModulatedTime (750, 0.0f), 750.0f);
    EXPECT_FLOAT_EQ (step.getModulatedTime (7000, 1.0f), 7500.0f) << "never beyond the range";
    EXPECT_EQ (step.evaluateModulatedTime (750, 0.0f, 1.0f, false), 7500) << "a full offset reaches the upper modulation limit";
    // At an offset of 0.25 the routed doubling no longer counts and the offset acts alone. It goes
    // a quarter of the way from 750 to 7500 on a logarithmic scale: 750 * 10^0.25 = 1333.7,
    // rounded to 1334. At offset 0 the doubling counts in full and gives 1500.
    EXPECT_EQ (step.evaluateModulatedTime (750, 100.0f / magnitude, 0.25f, true), 1334) << "routings fade out at a quarter";
    EXPECT_EQ (step.evaluateModulatedTime (750, 100.0f / magnitude, 0.0f, true), 1500);
}

// The inner points of each curve sit at about 0.6, 3.3 and 17 percent of the maximum, which gives
// short times more of the travel: for 90000 they are 540, 2970 and 15300.
TEST (WaveSequencingDescriptors, DurationTapers)
{
    const std::vector<std::pair<float, std::int32_t>> master { { 0.0f, 1 }, { 0.25f, 540 }, { 0.5f, 2970 }, { 0.75f, 15300 }, { 1.0f, 90000 } };
    for (const auto& [position, value] : master)
        EXPECT_EQ (valueAt (W::masterDuration(), position), value) << position;
    // The same curve over 7500: 3.3 percent is 247.5, and the expected result is 247, cut and not
    // rounded up. The left end is 0 here, while masterDuration starts at its minimum of 1.
    const std::vector<std::pair<float, std::int32_t>> tenSeconds { { 0.0f, 0 }, { 0.25f, 45 }, { 0.5f, 247 }, { 0.75f, 1275 }, { 1.0f, 7500 } };
    for (const auto& [position, value] : tenSeconds)
    {
        EXPECT_EQ (valueAt (W::stepTime(), position), value) << position;
        EXPECT_EQ (valueAt (W::crossfadeDuration(), position), value) << position;
    }
    EXPECT_EQ (valueAt (W::vectorEnvelopeStepTime(), 1.0f), 45000);
    EXPECT_EQ (valueAt (W::vectorEnvelopeStepTime(), 0.5f), 1485);
}

TEST (WaveSequencingDescriptors, SpeedScalingAnswersTheSharedIntensity)
{
    auto& speed = W::speedScaling();
    // Compares addresses: speedScaling has to return the intensity that is itself a catalogue
    // entry, not a separate descriptor with equal settings.
    EXPECT_EQ (speed.getModulationIntensityDescriptor(), &W::speedScalingIntensity());
    // The points fit a logarithmic taper over the four decades from 1 to 10000, where each quarter
    // of the travel multiplies by ten: the middle is 100, a speed of 1.00, and 0.75 is 1000.
    EXPECT_EQ (valueAt (speed, 0.0f), 1);
    EXPECT_EQ (valueAt (speed, 0.5f), 100);
    EXPECT_EQ (valueAt (speed, 0.75f), 1000);
    // The intensity's range begins at 0, which a logarithmic scale cannot reach, so its points lie
    // elsewhere: about a third of the travel leads to the neutral 100, and each further third
    // multiplies by ten.
    EXPECT_EQ (valueAt (W::speedScalingIntensity(), 0.33f), 100);
    EXPECT_EQ (valueAt (W::speedScalingIntensity(), 0.67f), 1000);
    EXPECT_EQ (valueAt (W::speedScalingIntensity(), 1.0f), 10000);
}

// Position 0.5 means no detuning, and the probed points mirror about it. The fifth of the travel
// next to the centre covers only 20 cents, while the last fifth covers 1100, from 100 to 1200.
TEST (WaveSequencingDescriptors, TuneTaperIsFineNearTheCentre)
{
    auto& tune = W::pitchModTune();
    const std::vector<std::pair<float, std::int32_t>> points { { 0.5f, 0 }, { 0.7f, 20 }, { 0.3f, -20 }, { 0.8f, 100 },
                                                               { 1.0f, 1200 }, { 0.0f, -1200 } };
    for (const auto& [position, value] : points)
        EXPECT_EQ (valueAt (tune, position), value) << position;
    // Modulation may go six times as far as the value's own limit of 1200. The intensity maximum
    // of 14400 equals the full distance from -7200 to 7200.
    EXPECT_EQ (tune.getModulationMinInt(), -7200);
    EXPECT_EQ (tune.getModulationMaxInt(), 7200);
    EXPECT_EQ (tune.getModulationIntensityDescriptor()->getMaxInt(), 14400);
}
