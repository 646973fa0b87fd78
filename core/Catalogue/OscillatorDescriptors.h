#pragma once

#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
class FixedStringListParameterDescriptor;
class FrequencyParameterDescriptor;
class GainDecibelParameterDescriptor;
class IntegerParameterDescriptor;
class MidiKeyParameterDescriptor;
class MinusInfinityGainDecibelParameterDescriptor;
class ParameterDescriptorKeybedSize;
class ParameterDescriptorOutputSelect;
template <int N> class LinearFrequencyParameterDescriptor;
template <int N> class ScaledValueParameterDescriptor;
}

namespace Corvane::EQMajorParameterDescriptors
{
class QParameterDescriptor;
}

namespace Corvane
{

/** The catalogue entries of the voice components: the sample oscillator's frequency offset, the voice pitch's bend range and key slope, the three-band and major EQ, the piano voice type and the test signal generator. */
class OscillatorDescriptors
{
public:
    /** "Vesk-2 Freq Offset", -10.0..+10.0 Hz. */
    static LinearFrequencyParameterDescriptor<10>& frequencyOffset();
    /** "Pitch Bend Range" (file-local PitchBendRangeSemitonesParameterDescriptor). */
    static IntegerParameterDescriptor& pitchBendRange();
    /** "Pitch Slope" (file-local SlopeParameterDescriptor). */
    static ScaledValueParameterDescriptor<100>& pitchSlope();
    /** "3 Band EQ Mid Freq", modulatable. */
    static LinearFrequencyParameterDescriptor<1>& threeBandEqMidFrequency();
    /** "3 Band EQ Mid Freq", not modulatable. */
    static LinearFrequencyParameterDescriptor<1>& threeBandEqMidFrequencyNonMod();
    /** "EQ Major Frequency". */
    static LinearFrequencyParameterDescriptor<1>& eqMajorFrequency();
    /** "EQ Gain Major Range". */
    static GainDecibelParameterDescriptor& eqGainMajorRange();
    /** "EQ Major Frequency Non-Mod". */
    static LinearFrequencyParameterDescriptor<1>& eqMajorFrequencyNonMod();
    /** "EQ Gain Major Range Non-Mod". */
    static GainDecibelParameterDescriptor& eqGainMajorRangeNonMod();
    /** "EQ Q Major Range Non-Mod". */
    static EQMajorParameterDescriptors::QParameterDescriptor& eqQMajorRangeNonMod();
    /** "EQ Trim Major Range Non-Mod". */
    static MinusInfinityGainDecibelParameterDescriptor& eqTrimMajorRangeNonMod();
    /** "EQ Q Major Range". */
    static EQMajorParameterDescriptors::QParameterDescriptor& eqQMajorRange();
    /** "EQ Trim Major Range". */
    static MinusInfinityGainDecibelParameterDescriptor& eqTrimMajorRange();
    /** "Rvx Keybed Size", modulatable. */
    static ParameterDescriptorKeybedSize& keybedSize();
    /** "Rvx Output Select". */
    static ParameterDescriptorOutputSelect& outputSelect();
    /** "Last Damper Note", 83..108. */
    static MidiKeyParameterDescriptor& lastDamperNote();
    /** "Trim" of the piano, -48.0..+6.0 dB. */
    static GainDecibelParameterDescriptor& pianoTrim();
    /** "Test Signal Generator Level". */
    static MinusInfinityGainDecibelParameterDescriptor& testSignalLevel();
    /** "Test Signal Generator Channel Select". */
    static FixedStringListParameterDescriptor& testSignalChannelSelect();
    /** "Test Signal Generator Frequency", 10..24000 Hz. */
    static FrequencyParameterDescriptor& testSignalFrequency();

    /** Every entry of the area, in construction order (builds the area). */
    static const DescriptorCatalogue::EntryList& getEntries();
};

} // namespace Corvane
