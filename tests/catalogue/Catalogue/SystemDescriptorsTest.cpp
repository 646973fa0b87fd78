/*
 * Holds the system parameter catalogue to a table of expected rows, then tests the conversions and
 * limits that need more than a row. The rows feed the shared catalogue checks, while single tests
 * cover list fallbacks, power-off minutes, an unselectable protocol, text parsing and the peak
 * level table. Meter maxima come from SynthLimits and CpuInfo, which are shared by the whole
 * process. The test that changes them therefore puts the default limits back and discards the
 * processor record at its end.
 */
#include "CatalogueCheck.h"

#include "Catalogue/PeakLevelDecibelTable.h"
#include "Catalogue/SystemDescriptors.h"
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/PeakLevelMeterParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/System/AvailableStorageMeterParameterDescriptor.h"
#include "Catalogue/System/CpuUsageMeterParameterDescriptor.h"
#include "Catalogue/System/DiskThroughputMeterParameterDescriptor.h"
#include "Catalogue/System/LinearTimeParameterDescriptor.h"
#include "Catalogue/System/SlotAllocatorMeterParameterDescriptor.h"
#include "Catalogue/System/StreamingBufferCountMeterParameterDescriptor.h"
#include "Catalogue/System/VarnothEquivalentVoiceCountMeterParameterDescriptor.h"
#include "Catalogue/System/VoiceCountMeterParameterDescriptor.h"
#include "Catalogue/System/VoiceVectorCountMeterParameterDescriptor.h"
#include "Thread/DeletedAtShutdown.h"
#include "Thread/CpuInfo.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Corvane;
using namespace Corvane::Testing;
using S = SystemDescriptors;
using PD = ParameterDescriptor;

namespace
{
Value f (float v) { return Value::makeFloat (v); }
Value i (std::int32_t v) { return Value::makeInt (v); }

CatalogueRow integerRow (ParameterDescriptor& d, const char* name, std::int32_t min, std::int32_t max, bool plus = false)
{
    return { .entry = &d, .name = name, .className = "IntegerParameterDescriptor", .minimum = min, .maximum = max,
             .texts = { { max, (plus && max > 0 ? "+" : "") + std::to_string (max) }, { min, std::to_string (min) } },
             .stored = { { max, i (max) } } };
}

// min is passed in because a list may hold a text that cannot be selected:
// orreryPhysicsMidiProtocol has six texts, but its range is 1 to 5.
CatalogueRow listRow (ParameterDescriptor& d, const char* name, const char* className, std::int32_t min, std::int32_t max)
{
    return { .entry = &d, .name = name, .className = className, .minimum = min, .maximum = max, .type = PD::STRING_LIST, .engine = true };
}

// A meter is expected to show and store its count as a plain integer, with no scaling; the unit
// stays out of the text.
CatalogueRow meterRow (ParameterDescriptor& d, const char* name, const char* className, std::int32_t max, const char* unit)
{
    // The probe has to stay inside the range. The CPU meter's maximum is 0 while the processor
    // record is not initialised, and then 0 itself is probed.
    const auto sample = std::min (max, 17);
    return { .entry = &d, .name = name, .className = className, .minimum = 0, .maximum = max, .unit = unit,
             .texts = { { sample, std::to_string (sample) } }, .stored = { { sample, i (sample) } } };
}

// hvtHoldTime counts half seconds, so 3 shows as "1.5 sec". Typed times are cut to the step below:
// "750 msec" is 1.5 steps and gives 1, "1.2 sec" gives 2. A bare number is read as seconds and is
// not clipped while parsing, so "70" gives 140 although the maximum is 120. systemTempo counts
// hundredths, so 12050 stores 120.5f.
std::vector<CatalogueRow> allRows()
{
    auto multiplier = integerRow (S::midiSyncNoteLengthMultiplier(), "MidiSync Note Length Multiplier", 1, 32);
    multiplier.modulatable = true;
    // masterTune is in cents and shows where 440 Hz moves to: 440 * 2^(12/1200) is 443.06. Its
    // parser rounds ("12.6" gives 13), turns text without a number into 0 and clips "99" to 50.
    // The CPU meter's maximum is read from CpuInfo while the table is built, so that row agrees
    // with the current processor record, whereas the voice and buffer maxima are literals that
    // hold only under the default SynthLimits.
    return {
        listRow (S::autoPowerOffTime(), "Auto Power Off Time", "AutoPowerOffParameterDescriptor", 0, 1),
        listRow (S::orreryPhysicsMidiProtocol(), "Orrery Physics MIDI Protocol", "OrreryPhysicsMidiProtocolParameterDescriptor", 1, 5),
        integerRow (S::networkNode(), "Network Node", 1, 254),
        listRow (S::aftertouchCurve(), "Aftertouch Curve", "AftertouchCurveParameterDescriptor", 0, 7),
        listRow (S::aftertouchSource(), "Aftertouch CSourceurve", "AftertouchSourceParameterDescriptor", 0, 3),
        { .entry = &S::masterTune(), .name = "Master Tune", .className = "MasterTuneParameterDescriptor", .minimum = -50,
          .maximum = 50, .engine = true, .step = 10,
          .texts = { { 12, "+12 cents (443.06 Hz)" }, { 0, "0 cents (440.00 Hz)" }, { -50, "-50 cents (427.47 Hz)" },
                     { 1, "+1 cents (440.25 Hz)" }, { -1, "-1 cents (439.75 Hz)" } },
          .parses = { { "+12 cents (443.06 Hz)", 12 }, { "12.6", 13 }, { "-7", -7 }, { "sharp", 0 }, { "99", 50 } },
          .stored = { { -7, f (-7.0f) } }, .readBack = { { f (3.4f), 3 } } },
        listRow (S::midiClockSource(), "Midi Clock Source", "MidiClockSourceParameterDescriptor", 0, 3),
        listRow (S::convertPosition(), "Convert Position", "MidiConvertPositionParameterDescriptor", 0, 1),
        integerRow (S::globalOctaveShift(), "Global Octave Shift", -4, 4, true),
        listRow (S::patchProgPerfTranspose(), "Patch/Prog/Perf Transpose", "PatchProgPerfScaleTransposeParameterDescriptor", 0, 1),
        integerRow (S::globalTranspose(), "Global Transpose", -12, 12, true),
        listRow (S::usbGadgetMode(), "USB Gadget Mode", "USBGadgetModeParameterDescriptor", 0, 1),
        listRow (S::velocityCurve(), "Velocity Curve", "VelocityCurveParameterDescriptor", 0, 8),
        { .entry = &S::hvtHoldTime(), .name = "HVT Hold Time", .className = "LinearTimeParameterDescriptor<2>", .minimum = 0,
          .maximum = 120, .step = 2,
          .texts = { { 0, "0 msec" }, { 1, "500 msec" }, { 2, "1 sec" }, { 3, "1.5 sec" }, { 120, "60 sec" } },
          .parses = { { "0.5", 1 }, { "500 msec", 1 }, { "750 msec", 1 }, { "0.4", 0 }, { "70", 140 }, { "2.5", 5 }, { "1.2 sec", 2 } },
          .stored = { { 10, f (5.0f) } }, .readBack = { { f (5.0f), 10 } } },

        listRow (S::keyboardType(), "Keyboard Type", "KeyboardTypeParameterDescriptor", 0, 3),
        integerRow (S::keyContactIntervalBias(), "Key Contact Interval Bias", 0, 256),
        integerRow (S::keyContactInterval(), "Key Contact Interval", 0, 255),
        integerRow (S::keyContactIntervalOffset(), "Key Contact Interval Offset", -128, 128, true),
        integerRow (S::maxNumberOfVoicesToStart(), "Max Number of Voices to Start", 1, 8),
        integerRow (S::synthesisThread(), "Synthesis Thread", -1, 2, true),
        { .entry = &S::totalSynthesisThreshold(), .name = "TotalSynthesisThresholdParameterDescriptor",
          .className = "PercentParameterDescriptor", .minimum = 0, .maximum = 300, .unit = "%", .engine = true, .step = 10,
          .texts = { { 275, "275" } }, .stored = { { 275, f (275.0f) } } },
        multiplier,

        integerRow (S::cpuAssignment(), "CPU Assignment", -3, 3, true),
        integerRow (S::numPatchSlots(), "# Patch Slots", 0, 320),
        integerRow (S::numVoiceVectors(), "# Voice Vectors", 0, 128),
        integerRow (S::activityMonitorUpdateInterval(), "Activity Monitor Update Interval", 10, 1000),

        meterRow (S::cpuUsageMeter(), "Cpu Usage Meter", "CpuUsageMeterParameterDescriptor",
                  static_cast<std::int32_t> (CpuInfo::getInstance().getCyclesPerPeriod()), "cycles"),
        meterRow (S::effectSlotMeter(), "Effect Slot Meter", "SlotAllocatorMeterParameterDescriptor", 136, "effects"),
        meterRow (S::mixerChannelsMeter(), "Mixer Channels Meter", "SlotAllocatorMeterParameterDescriptor", 36, "mixer channels"),
        meterRow (S::patchSlotMeter(), "Patch Slot Meter", "SlotAllocatorMeterParameterDescriptor", 320, "patches"),
        { .entry = &S::systemTempo(), .name = "System Tempo", .className = "BPMParameterDescriptors::BPMParameterDescriptor",
          .minimum = 0, .maximum = 100000, .unit = "bpm", .step = 100, .texts = { { 12000, "120.00" }, { 0, "0.00" } },
          .stored = { { 12050, f (120.5f) } }, .readBack = { { f (99.99f), 9999 } } },
        meterRow (S::streamingBufferMeter(), "Streaming Buffer Meter", "StreamingBufferCountMeterParameterDescriptor", 96, "buffers"),
        meterRow (S::voiceCountMeter(), "Voice Count Meter", "VoiceCountMeterParameterDescriptor", 96, "voices"),
        meterRow (S::varnothEquivalentVoiceCountMeter(), "Varnoth Equivalent Voice Count Meter",
                  "VarnothEquivalentVoiceCountMeterParameterDescriptor", 192, "voices"),
        meterRow (S::voiceVectorCountMeter(), "Voice Vector Count Meter", "VoiceVectorCountMeterParameterDescriptor", 24, "voice vectors"),
        meterRow (S::diskThroughputMeter(), "Disk Throughput Meter", "DiskThroughputMeterParameterDescriptor", 150000000, "bytes/sec"),
        meterRow (S::availableStorageMeter(), "Available Storage Meter", "AvailableStorageMeterParameterDescriptor", 500000000, "KB"),
        { .entry = &S::peakLevelMeter(), .name = "Peak Level Meter", .className = "PeakLevelMeterParameterDescriptor",
          .minimum = -9600, .maximum = 1200, .unit = "dB", .texts = { { -9600, "-9600" }, { 1200, "1200" }, { 0, "0" } },
          .stored = { { -601, i (-601) } } },
    };
}
} // namespace

TEST (SystemDescriptors, EveryEntryMatchesItsRow)
{
    const auto rows = allRows();
    checkCatalogueRows (rows);
    checkRowsCoverEntries (rows, S::getEntries());
}

TEST (SystemDescriptors, PreferenceListsTextsAndStoredValues)
{
    // Index 0 stores 0, indices 1 to 4 store 2 to 5, and the last text stores 1. The unknown 7
    // reads as index 1, the lowest index that can be selected.
    checkStringList (S::orreryPhysicsMidiProtocol(), { "None", "18-20, 105-110", "18-20, 114-119", "102-110", "111-119", "18-19 + SysEx" },
                     { 0, 2, 3, 4, 5, 1 }, 7, 1);
    // The unknown 8 reads as index 2, "3 (Normal)", because the printed numbers run one above the
    // index. velocityCurve likewise falls back to the text marked normal, at index 3.
    checkStringList (S::aftertouchCurve(), { "1 (Heavy)", "2", "3 (Normal)", "4", "5 (Light)", "6 (24-Step)", "7 (12-Step)", "8 (Random)" },
                     { 0, 1, 2, 3, 4, 5, 6, 7 }, 8, 2);
    // Here the fallback is the last item, so an unknown source reads as "Channel+Poly" and not as
    // "Off".
    checkStringList (S::aftertouchSource(), { "Off", "Channel", "Poly", "Channel+Poly" }, { 0, 1, 2, 3 }, 4, 3);
    checkStringList (S::midiClockSource(), { "Off", "Internal", "External", "Auto" }, { 0, 1, 2, 3 }, 4, 0);
    checkStringList (S::convertPosition(), { "Pre-MIDI", "Post-MIDI" }, { 0, 1 }, 2, 0);
    checkStringList (S::patchProgPerfTranspose(), { "Within Scale", "Transposes Scale" }, { 0, 1 }, 2, 0);
    checkStringList (S::usbGadgetMode(), { "RNDIS", "NCM" }, { 0, 1 }, 5, 1);
    checkStringList (S::velocityCurve(), { "1 (Heavy)", "2", "3", "4 (Normal)", "5", "6", "7", "8 (Light)", "9 (Wide)" },
                     { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, 12, 3);
    checkStringList (S::keyboardType(), { "Default (note=key)", "ZO/Vade 61", "VO/ZA 61", "ZI/VO 73/88" }, { 0, 1, 2, 3 }, 2, 2);
}

// List index and stored minutes are different scales: index 1 is "4 Hours" and stores 4 * 60 =
// 240.
TEST (SystemDescriptors, AutoPowerOffStoresMinutes)
{
    auto& d = S::autoPowerOffTime();
    EXPECT_EQ (d.convertValueToText (Value::makeInt (1)), "4 Hours");
    EXPECT_EQ (d.convertValueToStorage (Value::makeInt (1)), Value::makeInt (240));
    EXPECT_EQ (d.convertValueToStorage (Value::makeInt (0)), Value::makeInt (0));
    // Stored times need not match the offered one: 30 and 60 minutes still read as index 1, while
    // zero and a negative time read as index 0.
    for (const auto& [stored, index] : std::vector<std::pair<int, int>> { { 240, 1 }, { 60, 1 }, { 30, 1 }, { 0, 0 }, { -5, 0 } })
        EXPECT_EQ (d.convertValueFromStorage (Value::makeInt (stored)), Value::makeInt (index)) << stored;
}

TEST (SystemDescriptors, OrreryProtocolNeverSelectsNone)
{
    auto& d = S::orreryPhysicsMidiProtocol();
    // Stored 1 belongs to index 5 and must not be mistaken for index 1, which stores 2.
    EXPECT_EQ (d.convertValueToStorage (Value::makeInt (5)), Value::makeInt (1));
    EXPECT_EQ (d.convertValueFromStorage (Value::makeInt (1)), Value::makeInt (5));
    EXPECT_EQ (d.convertValueFromStorage (Value::makeInt (0)), Value::makeInt (1)) << "None is clipped to 1";
    // Clipping enforces the range and text lookup does not: index 0 becomes 1 here, but can still
    // be shown below.
    auto zero = Value::makeInt (0);
    d.clipValue (zero);
    EXPECT_EQ (zero, Value::makeInt (1));
    EXPECT_EQ (d.convertValueToText (Value::makeInt (0)), "None") << "the text list still holds it";
}

// Unlike masterTune, which reads text with no number as 0, the hold time throws, so a caller of
// convertTextToValue has to be ready for the exception.
TEST (SystemDescriptors, LinearTimeWithoutALeadingNumberIsASyntaxError)
{
    EXPECT_THROW (S::hvtHoldTime().convertTextToValue ("sec"), Poco::SyntaxException);
    EXPECT_THROW (S::hvtHoldTime().convertTextToValue (""), Poco::SyntaxException);
    // Twice 99999999999 does not fit in 32 bits; the result stops at the largest signed 32-bit
    // integer instead of wrapping, and the range maximum of 120 is not applied.
    EXPECT_EQ (S::hvtHoldTime().convertTextToValue ("99999999999"), Value::makeInt (2147483647));
}

TEST (SystemDescriptors, MetersFollowTheLimitsAndTheProcessor)
{
    // With 128 voices the Varnoth meter allows 2 * 128 = 256 and the vector meter 128 / 4 = 32.
    // The default of 96 voices gives the 192 and 24 written in the table, so the default has to be
    // back in place before that table is checked again.
    SynthLimits::Configuration limits;
    limits.maxNumVoices = 128;
    limits.maxNumStreamingBuffers = 200;
    SynthLimits::setConfiguration (limits);
    EXPECT_EQ (S::voiceCountMeter().getMaxInt(), 128);
    EXPECT_EQ (S::varnothEquivalentVoiceCountMeter().getMaxInt(), 256);
    EXPECT_EQ (S::voiceVectorCountMeter().getMaxInt(), 32);
    EXPECT_EQ (S::streamingBufferMeter().getMaxInt(), 200);
    SynthLimits::setConfiguration (SynthLimits::Configuration {});

    CpuInfo::getInstance().initialise (1000.0, 1);
    EXPECT_EQ (CpuInfo::getInstance().getCyclesPerPeriod(), 1333333);
    EXPECT_EQ (S::cpuUsageMeter().getMaxInt(), 1333333);
    // Discards the CpuInfo instance, and the next getInstance() makes a new one with 0 cycles per
    // period. A reference obtained before this call must not be used after it. The step also keeps
    // the initialised figure from reaching later tests.
    DeletedAtShutdown::deleteAll();
    EXPECT_EQ (S::cpuUsageMeter().getMaxInt(), 0) << "a fresh processor record";
}

// Level 8192 is the 0 dB reference, and the other entries follow 100 * 20 * log10 (level / 8192),
// rounded: 4096 gives -602 and 1 gives -7827. The ends are held to limits: 0 has no logarithm and
// gives the floor -9600, and 32767 would be 1204 but gives 1200. Both limits equal the range of
// peakLevelMeter.
TEST (PeakLevelDecibelTable, ConvertsLinearLevelsToHundredthsOfADecibel)
{
    for (const auto& [level, hundredths] : std::vector<std::pair<std::size_t, std::int32_t>> {
             { 0, -9600 }, { 1, -7827 }, { 8192, 0 }, { 4096, -602 }, { 16384, 602 }, { 32767, 1200 }, { 2, -7225 } })
        EXPECT_EQ (peakLevelDecibelTable[level], hundredths) << level;
}
