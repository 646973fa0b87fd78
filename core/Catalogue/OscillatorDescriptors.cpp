#include "Catalogue/OscillatorDescriptors.h"

#include "Catalogue/Mixer/QParameterDescriptor.h"
#include "Catalogue/Modulation/LinearFrequencyParameterDescriptor.h"
#include "Catalogue/Voice/FrequencyParameterDescriptor.h"
#include "Catalogue/Voice/VoiceChoiceLists.h"

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/GainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"

namespace Corvane
{
namespace
{
using Basic = BasicParameterDescriptor;

/** The pitch-bend range of the voice pitch in semitones, either way. */
class PitchBendRangeSemitonesParameterDescriptor : public IntegerParameterDescriptor
{
public:
    explicit PitchBendRangeSemitonesParameterDescriptor (const char* name)
        : IntegerParameterDescriptor (name, -60, 60, &IntegerNumberParameterTextConverter<1>::getInstance(), Basic::NUMERIC_INT, nullptr,
                                      false, false)
    {
    }

    std::string getUnitText() const override { return "semitones"; }
};

/** The key slope of the voice pitch in hundredths (1.00 is one semitone per key). */
class SlopeParameterDescriptor : public ScaledValueParameterDescriptor<100>
{
public:
    using ScaledValueParameterDescriptor<100>::ScaledValueParameterDescriptor;
};

const char* const channelTexts[] = { "Stereo", "Left", "Right" };

struct Entries
{
    LinearFrequencyParameterDescriptor<10> frequencyOffset { "Vesk-2 Freq Offset", -10.0f, 10.0f, true };
    PitchBendRangeSemitonesParameterDescriptor pitchBendRange { "Pitch Bend Range" };
    SlopeParameterDescriptor pitchSlope { "Pitch Slope", -1.0f, 2.0f, true, true };
    LinearFrequencyParameterDescriptor<1> threeBandEqMidFrequency { "3 Band EQ Mid Freq", 100.0f, 10000.0f, true };
    LinearFrequencyParameterDescriptor<1> threeBandEqMidFrequencyNonMod { "3 Band EQ Mid Freq", 100.0f, 10000.0f, false };
    LinearFrequencyParameterDescriptor<1> eqMajorFrequency { "EQ Major Frequency", 20.0f, 20000.0f, true };
    GainDecibelParameterDescriptor eqGainMajorRange { "EQ Gain Major Range", -18.0f, 18.0f, true, true };
    LinearFrequencyParameterDescriptor<1> eqMajorFrequencyNonMod { "EQ Major Frequency Non-Mod", 20.0f, 20000.0f, false };
    GainDecibelParameterDescriptor eqGainMajorRangeNonMod { "EQ Gain Major Range Non-Mod", -18.0f, 18.0f, false, true };
    EQMajorParameterDescriptors::QParameterDescriptor eqQMajorRangeNonMod { "EQ Q Major Range Non-Mod", 0.5f, 10.0f, false };
    MinusInfinityGainDecibelParameterDescriptor eqTrimMajorRangeNonMod { "EQ Trim Major Range Non-Mod", 0.0f, false };
    EQMajorParameterDescriptors::QParameterDescriptor eqQMajorRange { "EQ Q Major Range", 0.5f, 10.0f, true };
    MinusInfinityGainDecibelParameterDescriptor eqTrimMajorRange { "EQ Trim Major Range", 0.0f, true };
    ParameterDescriptorKeybedSize keybedSize { "Rvx Keybed Size", true };
    ParameterDescriptorOutputSelect outputSelect { "Rvx Output Select" };
    MidiKeyParameterDescriptor lastDamperNote { "Last Damper Note", 83, 108, false, false };
    GainDecibelParameterDescriptor pianoTrim { "Trim", -48.0f, 6.0f, true, true };
    MinusInfinityGainDecibelParameterDescriptor testSignalLevel { "Test Signal Generator Level", 0.0f, true };
    FixedStringListParameterDescriptor testSignalChannelSelect { "Test Signal Generator Channel Select", channelTexts, 3, nullptr, false, 0 };
    FrequencyParameterDescriptor testSignalFrequency { "Test Signal Generator Frequency", 10.0f, 24000.0f, false };

    DescriptorCatalogue::EntryList entries {
        &frequencyOffset, &pitchBendRange, &pitchSlope, &threeBandEqMidFrequency, &threeBandEqMidFrequencyNonMod, &eqMajorFrequency, &eqGainMajorRange, &eqMajorFrequencyNonMod, &eqGainMajorRangeNonMod, &eqQMajorRangeNonMod, &eqTrimMajorRangeNonMod, &eqQMajorRange, &eqTrimMajorRange, &keybedSize, &outputSelect, &lastDamperNote, &pianoTrim, &testSignalLevel, &testSignalChannelSelect, &testSignalFrequency
    };
};

Entries& entries()
{
    static Entries instance;
    return instance;
}

} // namespace

LinearFrequencyParameterDescriptor<10>& OscillatorDescriptors::frequencyOffset() { return entries().frequencyOffset; }
IntegerParameterDescriptor& OscillatorDescriptors::pitchBendRange() { return entries().pitchBendRange; }
ScaledValueParameterDescriptor<100>& OscillatorDescriptors::pitchSlope() { return entries().pitchSlope; }
LinearFrequencyParameterDescriptor<1>& OscillatorDescriptors::threeBandEqMidFrequency() { return entries().threeBandEqMidFrequency; }
LinearFrequencyParameterDescriptor<1>& OscillatorDescriptors::threeBandEqMidFrequencyNonMod() { return entries().threeBandEqMidFrequencyNonMod; }
LinearFrequencyParameterDescriptor<1>& OscillatorDescriptors::eqMajorFrequency() { return entries().eqMajorFrequency; }
GainDecibelParameterDescriptor& OscillatorDescriptors::eqGainMajorRange() { return entries().eqGainMajorRange; }
LinearFrequencyParameterDescriptor<1>& OscillatorDescriptors::eqMajorFrequencyNonMod() { return entries().eqMajorFrequencyNonMod; }
GainDecibelParameterDescriptor& OscillatorDescriptors::eqGainMajorRangeNonMod() { return entries().eqGainMajorRangeNonMod; }
EQMajorParameterDescriptors::QParameterDescriptor& OscillatorDescriptors::eqQMajorRangeNonMod() { return entries().eqQMajorRangeNonMod; }
MinusInfinityGainDecibelParameterDescriptor& OscillatorDescriptors::eqTrimMajorRangeNonMod() { return entries().eqTrimMajorRangeNonMod; }
EQMajorParameterDescriptors::QParameterDescriptor& OscillatorDescriptors::eqQMajorRange() { return entries().eqQMajorRange; }
MinusInfinityGainDecibelParameterDescriptor& OscillatorDescriptors::eqTrimMajorRange() { return entries().eqTrimMajorRange; }
ParameterDescriptorKeybedSize& OscillatorDescriptors::keybedSize() { return entries().keybedSize; }
ParameterDescriptorOutputSelect& OscillatorDescriptors::outputSelect() { return entries().outputSelect; }
MidiKeyParameterDescriptor& OscillatorDescriptors::lastDamperNote() { return entries().lastDamperNote; }
GainDecibelParameterDescriptor& OscillatorDescriptors::pianoTrim() { return entries().pianoTrim; }
MinusInfinityGainDecibelParameterDescriptor& OscillatorDescriptors::testSignalLevel() { return entries().testSignalLevel; }
FixedStringListParameterDescriptor& OscillatorDescriptors::testSignalChannelSelect() { return entries().testSignalChannelSelect; }
FrequencyParameterDescriptor& OscillatorDescriptors::testSignalFrequency() { return entries().testSignalFrequency; }

const DescriptorCatalogue::EntryList& OscillatorDescriptors::getEntries() { return entries().entries; }
} // namespace Corvane
