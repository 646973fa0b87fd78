/*
 * Compares the oscillator catalogue with a table of expected properties, then checks enum storage,
 * knob tapers and clipping on chosen entries. Small helpers build the rows for the frequency,
 * gain, Q and trim entries, many of which come in a modulatable and a non-modulatable form, and
 * rows() adds the individual ones. The table goes to the shared catalogue checks, while the later
 * tests call the descriptors directly.
 */
#include "CatalogueCheck.h"

#include "Catalogue/OscillatorDescriptors.h"
#include "Catalogue/Mixer/QParameterDescriptor.h"
#include "Catalogue/Modulation/LinearFrequencyParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/GainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/ParameterControlTaper.h"
#include "Catalogue/Voice/FrequencyParameterDescriptor.h"
#include "Catalogue/Voice/VoiceChoiceLists.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using O = OscillatorDescriptors;
using PD = ParameterDescriptor;

namespace
{
Value f (float v) { return Value::makeFloat (v); }
Value i (std::int32_t v) { return Value::makeInt (v); }

// Gives the raw integer at a knob position between 0 and 1. The entry must have a taper, as the
// pointer is used unchecked.
std::int32_t valueAt (const ParameterDescriptor& d, float position)
{
    return d.getControlTaper()->getValueForPosition (position, 1.0f, nullptr).getInt();
}

// Row for a frequency held in whole Hz, so raw value, text and stored number agree. The minimum
// must not be below 1, because a stored 1.0 is expected to be raised to it, and 3200 has to lie
// within the range.
CatalogueRow frequency (ParameterDescriptor& d, const char* name, std::int32_t minimum, std::int32_t maximum, bool modulatable)
{
    return { .entry = &d, .name = name, .className = "LinearFrequencyParameterDescriptor<1>", .minimum = minimum, .maximum = maximum,
             .unit = "Hz", .modulatable = modulatable, .engine = true, .texts = { { 3200, "3200" } }, .parses = { { "440.4", 440 } },
             .stored = { { 3200, f (3200.0f) } }, .readBack = { { f (1.0f), minimum } } };
}

CatalogueRow gain (ParameterDescriptor& d, const char* name, bool modulatable)
{
    // The raw value counts tenths of a decibel: 180 is shown as "+18.0" and stored as 18.0.
    return { .entry = &d, .name = name, .className = "GainDecibelParameterDescriptor", .minimum = -180, .maximum = 180, .unit = "dB",
             .modulatable = modulatable, .engine = true, .step = 10, .texts = { { 180, "+18.0" }, { -5, "-0.5" } },
             .stored = { { 180, f (18.0f) } } };
}

CatalogueRow q (ParameterDescriptor& d, const char* name, bool modulatable)
{
    // Q is held in tenths, from 0.5 to 10.0. A stored 0.0 lies below the range and is read as the
    // minimum, 5.
    return { .entry = &d, .name = name, .className = "EQMajorParameterDescriptors::QParameterDescriptor", .minimum = 5, .maximum = 100,
             .modulatable = modulatable, .engine = true, .step = 10, .texts = { { 5, "0.5" }, { 100, "10.0" } },
             .stored = { { 5, f (0.5f) } }, .readBack = { { f (0.0f), 5 } } };
}

// Row for a level in tenths of a decibel whose lowest step means silence. That step, -850, is
// shown as "-Inf" and stored as -1000.0 rather than -85.0, whereas -60 follows the normal scale
// and is stored as -6.0.
CatalogueRow trim (ParameterDescriptor& d, const char* name, bool modulatable)
{
    return { .entry = &d, .name = name, .className = "MinusInfinityGainDecibelParameterDescriptor", .minimum = -850, .maximum = 0,
             .unit = "dB", .modulatable = modulatable, .engine = true, .step = 10, .texts = { { -850, "-Inf" }, { -60, "-6.0" } },
             .stored = { { -850, f (-1000.0f) }, { -60, f (-6.0f) } } };
}

// Expected properties of the entries. The two forms of the 3 band EQ mid frequency have the same
// name, so the entry pointer and not the name tells their rows apart.
std::vector<CatalogueRow> rows()
{
    // Scales differ from row to row. The frequency offset is in tenths of a Hz, so a stored -2.5
    // reads as -25; the pitch slope is in hundredths and runs unevenly from -1.00 to +2.00; the
    // pitch bend range is stored as an integer. Stored values outside the range are pulled to the
    // nearest end: 82 becomes 83 for the last damper note, and 5 becomes 2 for the test signal
    // channel.
    return {
        { .entry = &O::frequencyOffset(), .name = "Vesk-2 Freq Offset", .className = "LinearFrequencyParameterDescriptor<10>",
          .minimum = -100, .maximum = 100, .unit = "Hz", .modulatable = true, .engine = true, .step = 10,
          .texts = { { 0, "0.0" }, { 100, "+10.0" }, { -100, "-10.0" }, { 5, "+0.5" } }, .stored = { { 100, f (10.0f) } },
          .readBack = { { f (-2.5f), -25 } } },
        { .entry = &O::pitchBendRange(), .name = "Pitch Bend Range", .className = "PitchBendRangeSemitonesParameterDescriptor",
          .minimum = -60, .maximum = 60, .unit = "semitones", .texts = { { 12, "+12" }, { -2, "-2" } }, .stored = { { 12, i (12) } } },
        { .entry = &O::pitchSlope(), .name = "Pitch Slope", .className = "SlopeParameterDescriptor", .minimum = -100, .maximum = 200,
          .modulatable = true, .engine = true, .step = 100, .texts = { { 100, "+1.00" }, { -100, "-1.00" }, { 0, "0.00" } },
          .stored = { { 100, f (1.0f) } } },
        frequency (O::threeBandEqMidFrequency(), "3 Band EQ Mid Freq", 100, 10000, true),
        frequency (O::threeBandEqMidFrequencyNonMod(), "3 Band EQ Mid Freq", 100, 10000, false),
        frequency (O::eqMajorFrequency(), "EQ Major Frequency", 20, 20000, true),
        gain (O::eqGainMajorRange(), "EQ Gain Major Range", true),
        frequency (O::eqMajorFrequencyNonMod(), "EQ Major Frequency Non-Mod", 20, 20000, false),
        gain (O::eqGainMajorRangeNonMod(), "EQ Gain Major Range Non-Mod", false),
        q (O::eqQMajorRangeNonMod(), "EQ Q Major Range Non-Mod", false),
        trim (O::eqTrimMajorRangeNonMod(), "EQ Trim Major Range Non-Mod", false),
        q (O::eqQMajorRange(), "EQ Q Major Range", true),
        trim (O::eqTrimMajorRange(), "EQ Trim Major Range", true),
        { .entry = &O::keybedSize(), .name = "Rvx Keybed Size", .className = "ParameterDescriptorKeybedSize", .minimum = 0, .maximum = 2,
          .type = PD::STRING_LIST, .modulatable = true, .engine = true },
        { .entry = &O::outputSelect(), .name = "Rvx Output Select", .className = "ParameterDescriptorOutputSelect", .minimum = 0,
          .maximum = 3, .type = PD::STRING_LIST, .engine = true },
        { .entry = &O::lastDamperNote(), .name = "Last Damper Note", .className = "MidiKeyParameterDescriptor", .minimum = 83,
          .maximum = 108, .stored = { { 91, i (91) } }, .readBack = { { i (82), 83 }, { i (109), 108 } } },
        { .entry = &O::pianoTrim(), .name = "Trim", .className = "GainDecibelParameterDescriptor", .minimum = -480, .maximum = 60,
          .unit = "dB", .modulatable = true, .engine = true, .step = 10, .texts = { { 60, "+6.0" }, { -480, "-48.0" } },
          .stored = { { 60, f (6.0f) } } },
        trim (O::testSignalLevel(), "Test Signal Generator Level", true),
        { .entry = &O::testSignalChannelSelect(), .name = "Test Signal Generator Channel Select",
          .className = "FixedStringListParameterDescriptor", .minimum = 0, .maximum = 2, .type = PD::STRING_LIST, .engine = true,
          .stored = { { 2, i (2) } }, .readBack = { { i (5), 2 } } },
        { .entry = &O::testSignalFrequency(), .name = "Test Signal Generator Frequency", .className = "FrequencyParameterDescriptor",
          .minimum = 10, .maximum = 24000, .unit = "Hz", .engine = true, .step = 100, .texts = { { 1000, "1000" } },
          .stored = { { 1000, f (1000.0f) } } },
    };
}
} // namespace

TEST (OscillatorDescriptors, EveryEntryMatchesItsTable)
{
    const auto table = rows();
    // Takes the catalogue's entry list as well as the table, which the check after it does not, so
    // only here can a missing row show up.
    checkRowsCoverEntries (table, O::getEntries());
    checkCatalogueRows (table);
}

TEST (OscillatorDescriptors, StringListsStoreTheirEnums)
{
    // The last two arguments are a stored number and the index it must be read as; 3 is one past
    // the last keybed size and falls back to the first.
    checkStringList (O::keybedSize(), { "88 Keys", "92 Keys", "97 Keys" }, { 0, 1, 2 }, 3, 0);
    checkStringList (O::outputSelect(), { "Stereo", "Left", "Right", "L + R" }, { 0, 1, 2, 3 }, 4, 0);
    // This list has no fallback to the first choice: its row expects a stored 5 to be read as 2,
    // the last index. The pair given here is therefore an ordinary one, 1 read as 1.
    checkStringList (O::testSignalChannelSelect(), { "Stereo", "Left", "Right" }, { 0, 1, 2 }, 1, 1);
}

TEST (OscillatorDescriptors, FrequencyOffsetTaperPutsZeroAtTheCentre)
{
    // Each half of the knob follows 11^t - 1 in Hz, with t the distance from the centre as a share
    // of that half. Position 0.75 is t = 0.5 and gives 2.317 Hz, or raw 23; position 0.25 mirrors
    // it as -23. Steps near zero are therefore finer than those at the ends.
    const std::vector<std::pair<float, std::int32_t>> points { { 0.0f, -100 }, { 0.125f, -50 }, { 0.25f, -23 }, { 0.375f, -8 }, { 0.5f, 0 },
                                                               { 0.625f, 8 },   { 0.75f, 23 },   { 0.875f, 50 }, { 1.0f, 100 } };
    for (const auto& [position, value] : points)
        EXPECT_EQ (valueAt (O::frequencyOffset(), position), value) << position;
    // The way back from value to position must also put zero exactly in the middle.
    EXPECT_FLOAT_EQ (O::frequencyOffset().getControlPosition (i (0)), 0.5f);
}

TEST (OscillatorDescriptors, FrequenciesGrowExponentiallyAlongTheKnob)
{
    // (c + 1) ((d + 1) / (c + 1))^k - 1 at the quarters.
    EXPECT_EQ (valueAt (O::threeBandEqMidFrequency(), 0.5f), 1004);
    EXPECT_EQ (valueAt (O::threeBandEqMidFrequencyNonMod(), 0.5f), 1004);
    EXPECT_EQ (valueAt (O::eqMajorFrequency(), 0.5f), 647);
    // The ends of the travel must hit the limits of the range exactly. In between, the square root
    // of 11 times 24001, less 1, is 512.8 and rounds to 513.
    EXPECT_EQ (valueAt (O::testSignalFrequency(), 0.0f), 10);
    EXPECT_EQ (valueAt (O::testSignalFrequency(), 0.5f), 513);
    EXPECT_EQ (valueAt (O::testSignalFrequency(), 1.0f), 24000);
}

TEST (OscillatorDescriptors, LastDamperNoteClipsToItsRange)
{
    // clipValue changes its argument, so each case needs a variable of its own. Both start one
    // step outside the range of 83 to 108.
    auto low = i (82);
    O::lastDamperNote().clipValue (low);
    EXPECT_EQ (low, i (83));
    auto high = i (109);
    O::lastDamperNote().clipValue (high);
    EXPECT_EQ (high, i (108));
}
