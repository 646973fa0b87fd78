#include "Catalogue/SystemDescriptors.h"

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/PeakLevelMeterParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Parameter/TableMappingStorageConverter.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/System/AvailableStorageMeterParameterDescriptor.h"
#include "Catalogue/System/CpuUsageMeterParameterDescriptor.h"
#include "Catalogue/System/DiskThroughputMeterParameterDescriptor.h"
#include "Catalogue/System/LinearTimeParameterDescriptor.h"
#include "Catalogue/System/SlotAllocatorMeterParameterDescriptor.h"
#include "Catalogue/System/StreamingBufferCountMeterParameterDescriptor.h"
#include "Catalogue/System/VarnothEquivalentVoiceCountMeterParameterDescriptor.h"
#include "Catalogue/System/VoiceCountMeterParameterDescriptor.h"
#include "Catalogue/System/VoiceVectorCountMeterParameterDescriptor.h"

#include "Engine/SystemPreferences.pb.h"

#include <Poco/NumberParser.h>

#include <cmath>
#include <cstdio>

namespace Corvane
{
namespace
{
using Preferences = ZubiProtocolMessage::SystemPreferences;

/** A preference list whose table converter is a member that the catalogue fills. */
template <typename StoredEnum, int N, int Fallback>
class MemberTableList : public FixedStringListParameterDescriptor
{
public:
    using StorageConverter = TableMappingStorageConverter<StoredEnum, std::int32_t, N, Fallback>;

    MemberTableList (const char* descriptorName, const char* const* texts, std::int32_t minimum)
        : FixedStringListParameterDescriptor (descriptorName, texts, N, &storageTable, false, minimum)
    {
    }

    StorageConverter& getStorageTable() noexcept { return storageTable; }

private:
    StorageConverter storageTable;
};

class OrreryPhysicsMidiProtocolParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_OrreryPhysicsMidiProtocol, 6, 1>
{
    using MemberTableList::MemberTableList;
};
class AftertouchCurveParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_AftertouchCurve, 8, 2>
{
    using MemberTableList::MemberTableList;
};
class AftertouchSourceParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_AftertouchSource, 4, 3>
{
    using MemberTableList::MemberTableList;
};
class MidiClockSourceParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_MidiClockSource, 4, 0>
{
    using MemberTableList::MemberTableList;
};
class MidiConvertPositionParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_MidiConvertPosition, 2, 0>
{
    using MemberTableList::MemberTableList;
};
class PatchProgPerfScaleTransposeParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_PatchProgPerfScaleTranspose, 2, 0>
{
    using MemberTableList::MemberTableList;
};
class USBGadgetModeParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_USBGadgetMode, 2, 1>
{
    using MemberTableList::MemberTableList;
};
class VelocityCurveParameterDescriptor : public MemberTableList<ZubiProtocolMessage::SystemPreferences_VelocityCurve, 9, 3>
{
    using MemberTableList::MemberTableList;
};

/** Stores the power-off time as minutes: 240 for "4 Hours", 0 for "Disabled". */
class AutoPowerOffParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    AutoPowerOffParameterDescriptor (const char* descriptorName, const char* const* texts)
        : FixedStringListParameterDescriptor (descriptorName, texts, 2, nullptr, false, 0)
    {
    }

    Value convertValueToStorage (const Value& value) const override
    {
        return Value::makeInt (value.isInt() && value.getInt() == 1 ? 240 : 0);
    }

    Value convertValueFromStorage (const Value& stored) const override
    {
        return Value::makeInt (stored.isInt() && stored.getInt() > 0 ? 1 : 0);
    }
};

/** The keyboard's key layout; stored as the index itself. */
class KeyboardTypeParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    KeyboardTypeParameterDescriptor (const char* descriptorName, const char* const* texts)
        : FixedStringListParameterDescriptor (descriptorName, texts, 4, nullptr, false, 0)
    {
    }
};

/** The master tuning in cents, shown with the frequency of A it gives. */
class MasterTuneParameterDescriptor : public CentsParameterDescriptorTemplate<1>
{
public:
    /** "+12 cents (443.06 Hz)"; reads back the leading signed number. */
    class ParameterTextConverter : public DecimalNumberParameterTextConverter
    {
    public:
        ParameterTextConverter() : DecimalNumberParameterTextConverter (1, true) {}

        std::string valueToText (std::int32_t value) const override
        {
            const float hertz = 440.0f * std::pow (2.0f, static_cast<float> (value) * (1.0f / 1200.0f));
            char frequency[32];
            std::snprintf (frequency, sizeof (frequency), "%.2f", static_cast<double> (hertz));
            return (value > 0 ? "+" : "") + std::to_string (value) + " cents (" + frequency + " Hz)";
        }

        std::int32_t textToValue (const std::string& text) const override
        {
            double number = 0.0;
            if (! Poco::NumberParser::tryParseFloat (text.substr (0, text.find_first_not_of ("+-0123456789.")), number, '.', ','))
                return 0;
            return roundToInt32 (number);
        }
    };

    MasterTuneParameterDescriptor (const char* descriptorName, float minimum, float maximum)
        : CentsParameterDescriptorTemplate<1> (descriptorName, minimum, maximum, false, true)
    {
        setTextConverter (&tuneText);
    }

    std::string getUnitText() const override { return {}; }

private:
    ParameterTextConverter tuneText;
};

const char* const autoPowerOffTexts[] = { "Disabled", "4 Hours" };
const char* const orreryTexts[] = { "None", "18-20, 105-110", "18-20, 114-119", "102-110", "111-119", "18-19 + SysEx" };
const char* const aftertouchCurveTexts[] = { "1 (Heavy)", "2", "3 (Normal)", "4", "5 (Light)", "6 (24-Step)", "7 (12-Step)", "8 (Random)" };
const char* const aftertouchSourceTexts[] = { "Off", "Channel", "Poly", "Channel+Poly" };
const char* const midiClockSourceTexts[] = { "Off", "Internal", "External", "Auto" };
const char* const convertPositionTexts[] = { "Pre-MIDI", "Post-MIDI" };
const char* const scaleTransposeTexts[] = { "Within Scale", "Transposes Scale" };
const char* const usbGadgetModeTexts[] = { "RNDIS", "NCM" };
const char* const velocityCurveTexts[] = { "1 (Heavy)", "2", "3", "4 (Normal)", "5", "6", "7", "8 (Light)", "9 (Wide)" };
const char* const keyboardTypeTexts[] = { "Default (note=key)", "ZO/Vade 61", "VO/ZA 61", "ZI/VO 73/88" };

// Function-local converters, so entries built during another file's static initialisation still find them.
const ParameterTextConverter* signedText() { return &IntegerNumberParameterTextConverter<1>::getInstance(); }
constexpr const ParameterTextConverter* plain = nullptr;
constexpr auto numeric = ParameterDescriptor::NUMERIC_INT;

struct Entries
{
    AutoPowerOffParameterDescriptor autoPowerOffTime { "Auto Power Off Time", autoPowerOffTexts };
    OrreryPhysicsMidiProtocolParameterDescriptor orreryPhysicsMidiProtocol { "Orrery Physics MIDI Protocol", orreryTexts, 1 };
    IntegerParameterDescriptor networkNode { "Network Node", 1, 254, plain, numeric, nullptr, false, false };
    AftertouchCurveParameterDescriptor aftertouchCurve { "Aftertouch Curve", aftertouchCurveTexts, 0 };
    AftertouchSourceParameterDescriptor aftertouchSource { "Aftertouch CSourceurve", aftertouchSourceTexts, 0 };
    MasterTuneParameterDescriptor masterTune { "Master Tune", -50.0f, 50.0f };
    MidiClockSourceParameterDescriptor midiClockSource { "Midi Clock Source", midiClockSourceTexts, 0 };
    MidiConvertPositionParameterDescriptor convertPosition { "Convert Position", convertPositionTexts, 0 };
    IntegerParameterDescriptor globalOctaveShift { "Global Octave Shift", -4, 4, signedText(), numeric, nullptr, false, false };
    PatchProgPerfScaleTransposeParameterDescriptor patchProgPerfTranspose { "Patch/Prog/Perf Transpose", scaleTransposeTexts, 0 };
    IntegerParameterDescriptor globalTranspose { "Global Transpose", -12, 12, signedText(), numeric, nullptr, false, false };
    USBGadgetModeParameterDescriptor usbGadgetMode { "USB Gadget Mode", usbGadgetModeTexts, 0 };
    VelocityCurveParameterDescriptor velocityCurve { "Velocity Curve", velocityCurveTexts, 0 };
    LinearTimeParameterDescriptor<2> hvtHoldTime { "HVT Hold Time", 0.0f, 60.0f, false, false };

    KeyboardTypeParameterDescriptor keyboardType { "Keyboard Type", keyboardTypeTexts };
    IntegerParameterDescriptor keyContactIntervalBias { "Key Contact Interval Bias", 0, 256, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor keyContactInterval { "Key Contact Interval", 0, 255, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor keyContactIntervalOffset { "Key Contact Interval Offset", -128, 128, signedText(), numeric, nullptr, false, false };
    IntegerParameterDescriptor maxNumberOfVoicesToStart { "Max Number of Voices to Start", 1, 8, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor synthesisThread { "Synthesis Thread", -1, 2, signedText(), numeric, nullptr, false, false };
    PercentParameterDescriptor totalSynthesisThreshold { "TotalSynthesisThresholdParameterDescriptor", 0.0f, 300.0f, false, true };
    IntegerParameterDescriptor midiSyncNoteLengthMultiplier { "MidiSync Note Length Multiplier", 1, 32, plain, numeric, nullptr, true, false };

    IntegerParameterDescriptor cpuAssignment { "CPU Assignment", -3, 3, signedText(), numeric, nullptr, false, false };
    IntegerParameterDescriptor numPatchSlots { "# Patch Slots", 0, 320, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor numVoiceVectors { "# Voice Vectors", 0, 128, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor activityMonitorUpdateInterval { "Activity Monitor Update Interval", 10, 1000, plain, numeric, nullptr, false, false };

    CpuUsageMeterParameterDescriptor cpuUsageMeter { "Cpu Usage Meter", 1 };
    SlotAllocatorMeterParameterDescriptor effectSlotMeter { "Effect Slot Meter", 136, "effects" };
    SlotAllocatorMeterParameterDescriptor mixerChannelsMeter { "Mixer Channels Meter", 36, "mixer channels" };
    SlotAllocatorMeterParameterDescriptor patchSlotMeter { "Patch Slot Meter", 320, "patches" };
    BPMParameterDescriptors::BPMParameterDescriptor systemTempo { "System Tempo", 0, 100000, false };
    StreamingBufferCountMeterParameterDescriptor streamingBufferMeter { "Streaming Buffer Meter" };
    VoiceCountMeterParameterDescriptor voiceCountMeter { "Voice Count Meter" };
    VarnothEquivalentVoiceCountMeterParameterDescriptor varnothEquivalentVoiceCountMeter { "Varnoth Equivalent Voice Count Meter" };
    VoiceVectorCountMeterParameterDescriptor voiceVectorCountMeter { "Voice Vector Count Meter" };
    DiskThroughputMeterParameterDescriptor diskThroughputMeter { "Disk Throughput Meter", 150000000 };
    AvailableStorageMeterParameterDescriptor availableStorageMeter { "Available Storage Meter", 500000000 };
    PeakLevelMeterParameterDescriptor peakLevelMeter { "Peak Level Meter" };

    DescriptorCatalogue::EntryList entries {
        &autoPowerOffTime, &orreryPhysicsMidiProtocol, &networkNode, &aftertouchCurve, &aftertouchSource, &masterTune,
        &midiClockSource, &convertPosition, &globalOctaveShift, &patchProgPerfTranspose, &globalTranspose,
        &usbGadgetMode, &velocityCurve, &hvtHoldTime,
        &keyboardType, &keyContactIntervalBias, &keyContactInterval, &keyContactIntervalOffset,
        &maxNumberOfVoicesToStart, &synthesisThread, &totalSynthesisThreshold, &midiSyncNoteLengthMultiplier,
        &cpuAssignment, &numPatchSlots, &numVoiceVectors, &activityMonitorUpdateInterval,
        &cpuUsageMeter, &effectSlotMeter, &mixerChannelsMeter, &patchSlotMeter, &systemTempo, &streamingBufferMeter,
        &voiceCountMeter, &varnothEquivalentVoiceCountMeter, &voiceVectorCountMeter, &diskThroughputMeter,
        &availableStorageMeter, &peakLevelMeter
    };

    Entries()
    {
        orreryPhysicsMidiProtocol.getStorageTable().setTable ({ Preferences::ORRERY_PHYSICS_MIDI_PROTOCOL_NONE,
                                                                Preferences::ORRERY_PHYSICS_MIDI_PROTOCOL2A,
                                                                Preferences::ORRERY_PHYSICS_MIDI_PROTOCOL2B,
                                                                Preferences::ORRERY_PHYSICS_MIDI_PROTOCOL2C,
                                                                Preferences::ORRERY_PHYSICS_MIDI_PROTOCOL2D,
                                                                Preferences::ORRERY_PHYSICS_MIDI_PROTOCOL1 });
        aftertouchCurve.getStorageTable().setTable ({ Preferences::AFTERTOUCH_CURVE_HEAVY, Preferences::AFTERTOUCH_CURVE_2,
                                                      Preferences::AFTERTOUCH_CURVE_NORMAL, Preferences::AFTERTOUCH_CURVE_4,
                                                      Preferences::AFTERTOUCH_CURVE_LIGHT, Preferences::AFTERTOUCH_CURVE_24_STEP,
                                                      Preferences::AFTERTOUCH_CURVE_12_STEP, Preferences::AFTERTOUCH_CURVE_RANDOM });
        aftertouchSource.getStorageTable().setTable ({ Preferences::AFTERTOUCH_SOURCE_OFF, Preferences::AFTERTOUCH_SOURCE_CHANNEL,
                                                       Preferences::AFTERTOUCH_SOURCE_POLY, Preferences::AFTERTOUCH_SOURCE_CHANNEL_AND_POLY });
        midiClockSource.getStorageTable().setTable ({ Preferences::MIDI_CLOCK_OFF, Preferences::MIDI_CLOCK_INTERNAL,
                                                      Preferences::MIDI_CLOCK_EXTERNAL, Preferences::MIDI_CLOCK_AUTO });
        convertPosition.getStorageTable().setTable ({ Preferences::MIDI_CONVERT_POSITION_PRE, Preferences::MIDI_CONVERT_POSITION_POST });
        patchProgPerfTranspose.getStorageTable().setTable ({ Preferences::PATCHPROGPERF_SCALE_TRANSPOSE_WORKS_WITHIN_SCALE,
                                                             Preferences::PATCHPROGPERF_SCALE_TRANSPOSE_TRANSPOSES_SCALE });
        usbGadgetMode.getStorageTable().setTable ({ Preferences::USB_GADGET_MODE_RNDIS, Preferences::USB_GADGET_MODE_NCM });
        velocityCurve.getStorageTable().setTable ({ Preferences::VELOCITY_CURVE_HEAVY, Preferences::VELOCITY_CURVE_2,
                                                    Preferences::VELOCITY_CURVE_3, Preferences::VELOCITY_CURVE_NORMAL,
                                                    Preferences::VELOCITY_CURVE_5, Preferences::VELOCITY_CURVE_6,
                                                    Preferences::VELOCITY_CURVE_7, Preferences::VELOCITY_CURVE_LIGHT,
                                                    Preferences::VELOCITY_CURVE_WIDE });
    }
};

Entries& entries()
{
    static Entries instance;
    return instance;
}

} // namespace

FixedStringListParameterDescriptor& SystemDescriptors::autoPowerOffTime() { return entries().autoPowerOffTime; }
FixedStringListParameterDescriptor& SystemDescriptors::orreryPhysicsMidiProtocol() { return entries().orreryPhysicsMidiProtocol; }
IntegerParameterDescriptor& SystemDescriptors::networkNode() { return entries().networkNode; }
FixedStringListParameterDescriptor& SystemDescriptors::aftertouchCurve() { return entries().aftertouchCurve; }
FixedStringListParameterDescriptor& SystemDescriptors::aftertouchSource() { return entries().aftertouchSource; }
CentsParameterDescriptorTemplate<1>& SystemDescriptors::masterTune() { return entries().masterTune; }
FixedStringListParameterDescriptor& SystemDescriptors::midiClockSource() { return entries().midiClockSource; }
FixedStringListParameterDescriptor& SystemDescriptors::convertPosition() { return entries().convertPosition; }
IntegerParameterDescriptor& SystemDescriptors::globalOctaveShift() { return entries().globalOctaveShift; }
FixedStringListParameterDescriptor& SystemDescriptors::patchProgPerfTranspose() { return entries().patchProgPerfTranspose; }
IntegerParameterDescriptor& SystemDescriptors::globalTranspose() { return entries().globalTranspose; }
FixedStringListParameterDescriptor& SystemDescriptors::usbGadgetMode() { return entries().usbGadgetMode; }
FixedStringListParameterDescriptor& SystemDescriptors::velocityCurve() { return entries().velocityCurve; }
LinearTimeParameterDescriptor<2>& SystemDescriptors::hvtHoldTime() { return entries().hvtHoldTime; }
FixedStringListParameterDescriptor& SystemDescriptors::keyboardType() { return entries().keyboardType; }
IntegerParameterDescriptor& SystemDescriptors::keyContactIntervalBias() { return entries().keyContactIntervalBias; }
IntegerParameterDescriptor& SystemDescriptors::keyContactInterval() { return entries().keyContactInterval; }
IntegerParameterDescriptor& SystemDescriptors::keyContactIntervalOffset() { return entries().keyContactIntervalOffset; }
IntegerParameterDescriptor& SystemDescriptors::maxNumberOfVoicesToStart() { return entries().maxNumberOfVoicesToStart; }
IntegerParameterDescriptor& SystemDescriptors::synthesisThread() { return entries().synthesisThread; }
PercentParameterDescriptor& SystemDescriptors::totalSynthesisThreshold() { return entries().totalSynthesisThreshold; }
IntegerParameterDescriptor& SystemDescriptors::midiSyncNoteLengthMultiplier() { return entries().midiSyncNoteLengthMultiplier; }
IntegerParameterDescriptor& SystemDescriptors::cpuAssignment() { return entries().cpuAssignment; }
IntegerParameterDescriptor& SystemDescriptors::numPatchSlots() { return entries().numPatchSlots; }
IntegerParameterDescriptor& SystemDescriptors::numVoiceVectors() { return entries().numVoiceVectors; }
IntegerParameterDescriptor& SystemDescriptors::activityMonitorUpdateInterval() { return entries().activityMonitorUpdateInterval; }
CpuUsageMeterParameterDescriptor& SystemDescriptors::cpuUsageMeter() { return entries().cpuUsageMeter; }
SlotAllocatorMeterParameterDescriptor& SystemDescriptors::effectSlotMeter() { return entries().effectSlotMeter; }
SlotAllocatorMeterParameterDescriptor& SystemDescriptors::mixerChannelsMeter() { return entries().mixerChannelsMeter; }
SlotAllocatorMeterParameterDescriptor& SystemDescriptors::patchSlotMeter() { return entries().patchSlotMeter; }
BPMParameterDescriptors::BPMParameterDescriptor& SystemDescriptors::systemTempo() { return entries().systemTempo; }
StreamingBufferCountMeterParameterDescriptor& SystemDescriptors::streamingBufferMeter() { return entries().streamingBufferMeter; }
VoiceCountMeterParameterDescriptor& SystemDescriptors::voiceCountMeter() { return entries().voiceCountMeter; }
VarnothEquivalentVoiceCountMeterParameterDescriptor& SystemDescriptors::varnothEquivalentVoiceCountMeter() { return entries().varnothEquivalentVoiceCountMeter; }
VoiceVectorCountMeterParameterDescriptor& SystemDescriptors::voiceVectorCountMeter() { return entries().voiceVectorCountMeter; }
DiskThroughputMeterParameterDescriptor& SystemDescriptors::diskThroughputMeter() { return entries().diskThroughputMeter; }
AvailableStorageMeterParameterDescriptor& SystemDescriptors::availableStorageMeter() { return entries().availableStorageMeter; }
PeakLevelMeterParameterDescriptor& SystemDescriptors::peakLevelMeter() { return entries().peakLevelMeter; }

const DescriptorCatalogue::EntryList& SystemDescriptors::getEntries() { return entries().entries; }
} // namespace Corvane
