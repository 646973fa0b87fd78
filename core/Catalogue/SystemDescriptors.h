#pragma once

#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
class AvailableStorageMeterParameterDescriptor;
class BasicParameterDescriptor;
class CpuUsageMeterParameterDescriptor;
class DiskThroughputMeterParameterDescriptor;
class FixedStringListParameterDescriptor;
class IntegerParameterDescriptor;
class PeakLevelMeterParameterDescriptor;
class PercentParameterDescriptor;
class SlotAllocatorMeterParameterDescriptor;
class StreamingBufferCountMeterParameterDescriptor;
class VarnothEquivalentVoiceCountMeterParameterDescriptor;
class VoiceCountMeterParameterDescriptor;
class VoiceVectorCountMeterParameterDescriptor;
template <int N> class CentsParameterDescriptorTemplate;
template <int N> class LinearTimeParameterDescriptor;
namespace BPMParameterDescriptors
{
class BPMParameterDescriptor;
}

/** The catalogue's entries of the instrument's global settings: system preferences, debug
    settings, the activity monitor and the read-only meters. The enumerated preference classes are
    local to the source file; their accessors answer their public base. */
class SystemDescriptors
{
public:
    /** "Auto Power Off Time": "Disabled" or "4 Hours", stored as minutes. */
    static FixedStringListParameterDescriptor& autoPowerOffTime();
    /** "Orrery Physics MIDI Protocol": 1..5 ("None" is listed but not selectable). */
    static FixedStringListParameterDescriptor& orreryPhysicsMidiProtocol();
    /** "Network Node": 1..254. */
    static IntegerParameterDescriptor& networkNode();
    /** "Aftertouch Curve". */
    static FixedStringListParameterDescriptor& aftertouchCurve();
    /** "Aftertouch CSourceurve": the aftertouch source (the name is what the system sends). */
    static FixedStringListParameterDescriptor& aftertouchSource();
    /** "Master Tune": -50..50 cents, shown with the resulting A frequency. */
    static CentsParameterDescriptorTemplate<1>& masterTune();
    /** "Midi Clock Source". */
    static FixedStringListParameterDescriptor& midiClockSource();
    /** "Convert Position". */
    static FixedStringListParameterDescriptor& convertPosition();
    /** "Global Octave Shift": -4..4. */
    static IntegerParameterDescriptor& globalOctaveShift();
    /** "Patch/Prog/Perf Transpose". */
    static FixedStringListParameterDescriptor& patchProgPerfTranspose();
    /** "Global Transpose": -12..12 semitones. */
    static IntegerParameterDescriptor& globalTranspose();
    /** "USB Gadget Mode". */
    static FixedStringListParameterDescriptor& usbGadgetMode();
    /** "Velocity Curve". */
    static FixedStringListParameterDescriptor& velocityCurve();
    /** "HVT Hold Time": 0..60 s in half seconds. */
    static LinearTimeParameterDescriptor<2>& hvtHoldTime();

    /** "Keyboard Type". */
    static FixedStringListParameterDescriptor& keyboardType();
    /** "Key Contact Interval Bias": 0..256. */
    static IntegerParameterDescriptor& keyContactIntervalBias();
    /** "Key Contact Interval": 0..255. */
    static IntegerParameterDescriptor& keyContactInterval();
    /** "Key Contact Interval Offset": -128..128. */
    static IntegerParameterDescriptor& keyContactIntervalOffset();
    /** "Max Number of Voices to Start": 1..8. */
    static IntegerParameterDescriptor& maxNumberOfVoicesToStart();
    /** "Synthesis Thread": -1..2. */
    static IntegerParameterDescriptor& synthesisThread();
    /** "TotalSynthesisThresholdParameterDescriptor": 0..300 %. */
    static PercentParameterDescriptor& totalSynthesisThreshold();
    /** "MidiSync Note Length Multiplier": 1..32. */
    static IntegerParameterDescriptor& midiSyncNoteLengthMultiplier();

    /** "CPU Assignment": -3..3. */
    static IntegerParameterDescriptor& cpuAssignment();
    /** "# Patch Slots": 0..320. */
    static IntegerParameterDescriptor& numPatchSlots();
    /** "# Voice Vectors": 0..128. */
    static IntegerParameterDescriptor& numVoiceVectors();
    /** "Activity Monitor Update Interval": 10..1000. */
    static IntegerParameterDescriptor& activityMonitorUpdateInterval();

    /** "Cpu Usage Meter". */
    static CpuUsageMeterParameterDescriptor& cpuUsageMeter();
    /** "Effect Slot Meter": 0..136 effects. */
    static SlotAllocatorMeterParameterDescriptor& effectSlotMeter();
    /** "Mixer Channels Meter": 0..36 mixer channels. */
    static SlotAllocatorMeterParameterDescriptor& mixerChannelsMeter();
    /** "Patch Slot Meter": 0..320 patches. */
    static SlotAllocatorMeterParameterDescriptor& patchSlotMeter();
    /** "System Tempo": 0..1000.00 bpm. */
    static BPMParameterDescriptors::BPMParameterDescriptor& systemTempo();
    /** "Streaming Buffer Meter". */
    static StreamingBufferCountMeterParameterDescriptor& streamingBufferMeter();
    /** "Voice Count Meter". */
    static VoiceCountMeterParameterDescriptor& voiceCountMeter();
    /** "Varnoth Equivalent Voice Count Meter". */
    static VarnothEquivalentVoiceCountMeterParameterDescriptor& varnothEquivalentVoiceCountMeter();
    /** "Voice Vector Count Meter". */
    static VoiceVectorCountMeterParameterDescriptor& voiceVectorCountMeter();
    /** "Disk Throughput Meter": 0..150000000 bytes/sec. */
    static DiskThroughputMeterParameterDescriptor& diskThroughputMeter();
    /** "Available Storage Meter": 0..500000000 KB. */
    static AvailableStorageMeterParameterDescriptor& availableStorageMeter();
    /** "Peak Level Meter": -96.00..+12.00 dB in hundredths. */
    static PeakLevelMeterParameterDescriptor& peakLevelMeter();

    /** Every entry of the area, in construction order. */
    static const DescriptorCatalogue::EntryList& getEntries();
};
} // namespace Corvane
