/*
 * Pins the performance parameter catalogue to a hand-written table of expected rows. Small helpers
 * fill in a CatalogueRow for each recurring kind of entry, allRows() gathers them, and the first
 * test hands the table to the shared checks along with the catalogue's own entry list. The
 * remaining tests cover list texts with their stored numbers, stored numbers that match no list
 * item, and a note limit that moves with SynthLimits. That limit is process-wide state, so the
 * test that changes it has to restore the default before it ends.
 */
#include "CatalogueCheck.h"

#include "Catalogue/PerformanceDescriptors.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/VolumeParameterDescriptor.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/ParameterDescriptorPatchVoiceType.h"
#include "Catalogue/Performance/MaxNumNotesDescriptor.h"
#include "Catalogue/Performance/PerformanceChoiceLists.h"
#include "Utility/ReservedUuid.h"
#include "Catalogue/Performance/SynthLimits.h"

#include "Catalogue/SampleBank/SampleBankChoiceLists.h"
#include "Catalogue/Mixer/MixerChoiceLists.h"
#include "Catalogue/Sequencing/SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using P = PerformanceDescriptors;
using PD = ParameterDescriptor;

namespace
{
Value f (float v) { return Value::makeFloat (v); }
Value i (std::int32_t v) { return Value::makeInt (v); }

// Only the two ends of the range are probed. The plus flag adds a sign to the maximum alone, since
// std::to_string already writes the minus of a negative minimum: -2 to 2 with plus expects "+2"
// and "-2". The value is expected to be stored unchanged.
CatalogueRow integerRow (ParameterDescriptor& d, const char* name, std::int32_t min, std::int32_t max, bool plus = false)
{
    CatalogueRow row { .entry = &d, .name = name, .className = "IntegerParameterDescriptor", .minimum = min, .maximum = max };
    row.texts = { { max, (plus && max > 0 ? "+" : "") + std::to_string (max) }, { min, std::to_string (min) } };
    row.stored = { { max, i (max) } };
    return row;
}

CatalogueRow gainRow (ParameterDescriptor& d, const char* name, std::int32_t max, bool modulatable, const char* className)
{
    return { .entry = &d, .name = name, .className = className, .minimum = -850, .maximum = max, .unit = "dB",
             .modulatable = modulatable, .engine = true, .step = 10,
             .texts = { { -850, "-Inf" }, { -100, "-10.0" }, { 0, "0.0" } },
             .stored = { { -850, f (-1000.0f) }, { -100, f (-10.0f) } }, .readBack = { { f (-1000.0f), -850 }, { f (-3.0f), -30 } } };
}

// max is the last selectable index, not the number of texts, so four choices need 3. Texts and
// stored numbers are left to the checkStringList calls below, because a stored number can differ
// from its index.
CatalogueRow listRow (ParameterDescriptor& d, const char* name, const char* className, std::int32_t max)
{
    return { .entry = &d, .name = name, .className = className, .minimum = 0, .maximum = max, .type = PD::STRING_LIST, .engine = true };
}

// Maxima are literals, so the table assumes the default SynthLimits configuration:
// voiceAssignMaxNumNotes expects 64 and fails if an earlier test in the same process leaves a
// lower limit behind. Names such as "Mono Priority" occur twice, so the entry pointer, not the
// name, identifies a row.
std::vector<CatalogueRow> allRows()
{
    auto octave = integerRow (P::keyboardOctaveShift(), "Keyboard Octave Shift", -2, 2, true);
    // Tenths of a cent, hence the template argument 10: 125 shows as "12.5" and stores 12.5f,
    // typing "50" gives 500, and a stored 3.04f (30.4 tenths) reads back as 30.
    auto randomPitch = CatalogueRow { .entry = &P::performanceRandomPitch(), .name = "Performance Random Pitch",
                                      .className = "CentsParameterDescriptorTemplate<10>", .minimum = 0, .maximum = 500,
                                      .unit = "cents", .engine = true, .step = 100, .texts = { { 125, "12.5" }, { 0, "0.0" } },
                                      .parses = { { "50", 500 } }, .stored = { { 125, f (12.5f) } }, .readBack = { { f (3.04f), 30 } } };
    // Copied so that both random pitch entries are held to the same range and conversions; an edit
    // to the row above changes the expectation for both.
    auto programRandomPitch = randomPitch;
    programRandomPitch.entry = &P::programRandomPitch();
    programRandomPitch.name = "Program Random Pitch";
    // Whole cents. The sign of min selects two expectations: a range reaching below zero shows 42
    // as "+42" and reads -7.4f back as -7, while the 0 to 200 range of unisonDetune shows "42" and
    // clips -7.4f to 0.
    auto tune = [] (ParameterDescriptor& d, const char* name, std::int32_t min, std::int32_t max, bool mod) {
        CatalogueRow row { .entry = &d, .name = name, .className = "CentsParameterDescriptorTemplate<1>", .minimum = min,
                           .maximum = max, .unit = "cents", .modulatable = mod, .engine = true, .step = 10,
                           .stored = { { 42, f (42.0f) } }, .readBack = { { f (-7.4f), min < 0 ? -7 : 0 } } };
        row.texts = { { 42, min < 0 ? "+42" : "42" } };
        return row;
    };

    // patchDelayTime counts 750 units to the second, so 3750 is "5.0000" and typing "2" gives
    // 1500. patchVoiceType has a single choice: index 3 still shows "Off", and the UUID of voice
    // model 8 reads back as index 0. The numUnisonVoices row comes from a lambda called on the
    // spot, because integerRow has no argument for the modulatable flag.
    return {
        octave,
        integerRow (P::keyboardTranspose(), "Keyboard Transpose", -12, 12, true),
        randomPitch,
        listRow (P::trackType(), "Track Type", "ParameterDescriptorTrackType", 3),
        listRow (P::sendRouting(), "Send Routing", "SendRoutingDescriptor", 1),
        gainRow (P::trackVolume(), "Track Volume", 60, true, "MinusInfinityGainDecibelParameterDescriptor"),
        gainRow (P::volume(), "Volume", 60, true, "MinusInfinityGainDecibelParameterDescriptor"),
        gainRow (P::panOutputLevel(), "PanOutput Level", 0, true, "MinusInfinityGainDecibelParameterDescriptor"),
        integerRow (P::keyFadeRange(), "Key Fade Range", 0, 127),
        integerRow (P::velocityFadeRange(), "Velocity Fade Range", 0, 126),
        integerRow (P::trackOctaveShift(), "Track Octave Shift", -3, 3, true),
        tune (P::trackTune(), "Track Tune", -100, 100, false),
        listRow (P::vegOutputSelect(), "VEG Output Select", "ParameterDescriptorVectorEGOutputSelect", 4),
        listRow (P::audioInputChannelSelect(), "Audio Input Channel Select", "AudioInputChannelSelectParameterDescriptor", 2),
        listRow (P::assignableMacroType(), "Assignable Macro Type", "ParameterDescriptorAssignableMacroType", 3),
        listRow (P::layerRotateDirection(), "Layer Rotate Direction", "ParameterDescriptorDirection", 3),
        integerRow (P::layerRotateLayersPerNote(), "Layer Rotate Layers Per Note", 1, 3),
        programRandomPitch,
        integerRow (P::programPitchTranspose(), "Pitch Transpose", -60, 60, true),
        gainRow (P::programVolume(), "Program Volume", 0, false, "MinusInfinityGainDecibelParameterDescriptor"),
        { .entry = &P::patchDelayTime(), .name = "Patch Delay Time",
          .className = "SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor", .minimum = 0, .maximum = 3750,
          .unit = "sec", .engine = true, .texts = { { 750, "1.0000" }, { 3750, "5.0000" } }, .parses = { { "2", 1500 } },
          .stored = { { 750, f (1.0f) } }, .readBack = { { f (2.0f), 1500 } } },
        integerRow (P::patchKeyFadeRange(), "Key Fade Range", 0, 127),
        integerRow (P::patchVelocityFadeRange(), "Velocity Fade Range", 0, 126),
        integerRow (P::patchPitchTranspose(), "Pitch Transpose", -60, 60, true),
        integerRow (P::triggerType(), "TriggerType", 0, 2),
        { .entry = &P::patchVoiceType(), .name = "Patch Voice Type", .className = "ParameterDescriptorPatchVoiceType",
          .minimum = 0, .maximum = 0, .type = PD::STRING_LIST, .texts = { { 0, "Off" }, { 3, "Off" } }, .parses = { { "Off", 0 } },
          .stored = { { 0, Value::makeUuid (ReservedUuid::forVoiceModel (0).toUuid()) } },
          .readBack = { { Value::makeUuid (ReservedUuid::forVoiceModel (8).toUuid()), 0 } } },
        listRow (P::voiceAssignMode(), "Voice Assign Mode", "VoiceAssignModeDescriptor", 1),
        listRow (P::monoPriority(), "Mono Priority", "MonoPriorityDescriptor", 2),
        listRow (P::monoPriorityWithDuo(), "Mono Priority", "MonoPriorityDescriptor", 3),
        { .entry = &P::voiceAssignMaxNumNotes(), .name = "Voice Assign Max Num Notes", .className = "MaxNumNotesDescriptor",
          .minimum = 0, .maximum = 64, .texts = { { 0, "Dynamic" }, { 12, "12" } },
          .parses = { { "Dynamic", 0 }, { "16", 16 } }, .stored = { { 0, i (0) } } },
        [] { auto row = integerRow (P::numUnisonVoices(), "Num Unison Voices", 1, 16); row.modulatable = true; return row; }(),
        tune (P::unisonDetune(), "Unison Detune", 0, 200, true),
        integerRow (P::msVelocityFadeRange(), "MS Velocity Fade Range", 0, 126),
        integerRow (P::msVelocityFadeStateRange(), "MS Velocity Fade State Range", 0, 254),
        tune (P::velocityZoneDetune(), "Velocity Zone Detune", -100, 100, false),
        listRow (P::velocityZoneTypes(), "Velocity Zone Types", "ParameterDescriptorVelocityZoneType", 1),
        listRow (P::stereoChannelSelect(), "StereoChannelSelectParameterDescriptor", "StereoChannelSelectParameterDescriptor", 2),
        gainRow (P::volumeDecibel(), "Volume Decibel", 0, true, "VolumeParameterDescriptor"),
    };
}
} // namespace

TEST (PerformanceDescriptors, EveryEntryMatchesItsRow)
{
    const auto rows = allRows();
    checkCatalogueRows (rows);
    checkRowsCoverEntries (rows, P::getEntries());
}

// A fallback is given as an index, not as a stored number. For trackType the indices 0 to 3 store
// 0, 10, 12 and 13, so the unlisted 11 must read as index 0, "Off".
TEST (PerformanceDescriptors, StringListsTextsAndStoredValues)
{
    // Texts in index order, the stored value of each index, an unknown stored value and its fallback.
    checkStringList (P::trackType(), { "Off", "Instrument", "Audio", "Aux" }, { 0, 10, 12, 13 }, 11, 0);
    checkStringList (P::sendRouting(), { "Post-Fader", "Pre-Fader" }, { 0, 1 }, 5, 0);
    // "Off" sits last in the list but stores 0, so the fallback for the unknown 9 is index 4 and
    // not 0.
    checkStringList (P::vegOutputSelect(), { "X+", "X-", "Y+", "Y-", "Off" }, { 1, 2, 3, 4, 0 }, 9, 4);
    checkStringList (P::audioInputChannelSelect(), { "Original", "L", "R" }, { 0, 1, 2 }, 3, 0);
    checkStringList (P::assignableMacroType(), { "Continuous (-/+)", "Continuous (+)", "Switch (-/+)", "Switch (0/+)" },
                     { 0, 3, 2, 1 }, 4, 0);
    checkStringList (P::layerRotateDirection(), { "Forward", "Backward", "Forward/Backward", "Random" }, { 0, 1, 2, 3 }, -1, 0);
    checkStringList (P::voiceAssignMode(), { "Poly", "Mono" }, { 0, 1 }, 2, 0);
    checkStringList (P::monoPriority(), { "Low", "High", "Last" }, { 0, 1, 2 }, 7, 2);
    checkStringList (P::monoPriorityWithDuo(), { "Low", "High", "Last", "Duo" }, { 0, 1, 2, 3 }, 7, 2);
    // Stored numbers start at 1 here, so 0 is an unknown value and reads as the first zone type.
    checkStringList (P::velocityZoneTypes(), { "Multisample Velocity Zone", "Wave Sequence" }, { 1, 12 }, 0, 0);
    checkStringList (P::stereoChannelSelect(), { "Stereo", "Left", "Right" }, { 0, 1, 2 }, 3, 0);
}

TEST (PerformanceDescriptors, StoredFormsOutsideTheTablesReadBackAsTheFallback)
{
    EXPECT_EQ (P::trackType().convertValueToStorage (Value::makeInt (0)), Value::makeInt (0));
    EXPECT_EQ (P::trackType().convertValueFromStorage (Value::makeInt (11)), Value::makeInt (0)) << "external instrument track";
    EXPECT_EQ (P::vegOutputSelect().convertValueToStorage (Value::makeInt (4)), Value::makeInt (0));
    EXPECT_EQ (P::vegOutputSelect().convertValueFromStorage (Value::makeInt (-3)), Value::makeInt (4));
    // Writing 1 and reading 1 both give 3, but for different reasons: index 1 stores 3, and stored
    // 1 belongs to index 3.
    EXPECT_EQ (P::assignableMacroType().convertValueToStorage (Value::makeInt (1)), Value::makeInt (3));
    EXPECT_EQ (P::assignableMacroType().convertValueFromStorage (Value::makeInt (1)), Value::makeInt (3));
    EXPECT_EQ (P::monoPriority().convertValueFromStorage (Value::makeInt (3)), Value::makeInt (2)) << "Duo clips to Last";
    EXPECT_EQ (P::monoPriorityWithDuo().convertValueFromStorage (Value::makeInt (3)), Value::makeInt (3));
    EXPECT_EQ (P::velocityZoneTypes().convertValueFromStorage (Value::makeInt (0)), Value::makeInt (0));
    // A text lookup is not limited by the range: the maximum index here is 2, yet index 3 still
    // yields its text.
    EXPECT_EQ (P::monoPriority().getText (3), std::string ("Duo")) << "both forms share one text list";
}

// The maximum is the smaller of 64 and the synthesis limit, and it follows a new configuration at
// the next call: 96 gives 64, and 12 gives 12.
TEST (PerformanceDescriptors, MaxNumNotesFollowsTheSynthesisLimitUpTo64)
{
    EXPECT_EQ (SynthLimits::getVoiceAssignMaxNumNotes(), 96);
    EXPECT_EQ (P::voiceAssignMaxNumNotes().getMaxInt(), 64);

    SynthLimits::Configuration small;
    small.voiceAssignMaxNumNotes = 12;
    SynthLimits::setConfiguration (small);
    EXPECT_EQ (P::voiceAssignMaxNumNotes().getMaxInt(), 12);
    // Clipping changes the value in place and uses the lowered limit, so 40 becomes 12 although it
    // would fit under 64.
    auto v = Value::makeInt (40);
    P::voiceAssignMaxNumNotes().clipValue (v);
    EXPECT_EQ (v, Value::makeInt (12));

    // EXPECT carries on after a failure, so this restore is reached even when a check above fails.
    // An ASSERT before it could leave the limit at 12 for later tests.
    SynthLimits::setConfiguration (SynthLimits::Configuration {});
    EXPECT_EQ (P::voiceAssignMaxNumNotes().getMaxInt(), 64);
}
