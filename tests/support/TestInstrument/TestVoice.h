#pragma once

#include "ParameterTable.h"
#include "PortamentoTimeUnit.h"
#include "TestFilter.h"

#include "Object/ServerObject.h"
#include "Voice/Piano/GeneralAmpEGBase.h"
#include "Voice/PcmOsc/PcmOsc.h"
#include "Voice/PitchMod/VoicePitchMod.h"
#include "Voice/VoiceAmp/VoiceAmp.h"
#include "Voice/VoiceModulators.h"

#include <array>

namespace ZubiProtocolMessage
{
class TestVoicePatchData;
}

namespace Corvane
{
class ProgramPatchBase;
}

namespace Corvane::TestInstrument
{
/** "Voice", what a patch of the test voice model plays with, made of the model's own components:
    "Oscillator" (the sample oscillator, velocity layer 0 made), "Pitch" (the pitch component and
    the portamento, whose time reads in seconds or seconds per octave by its type), "Filter" (its type and the filter of that type), "Amp", the patch's "Output"
    (whose "Pan" has the pan LFO as its first modulation), "Modulators" (slots 0 to 9: two key
    tracks, two ADSR envelopes, four LFOs, two modulation processors with one process each) and
    "Amp EG". It is the voice-scope modulation context of the patch: its modulators answer 703 to
    742 and the voice-model modulators that the patch offers answer from 831 on. */
class TestVoice : public ServerObject, public VoiceModulators
{
public:
    /** The kinds of the modulator slots 0 to 9 of a new voice. */
    static const std::array<std::int32_t, 10> modulatorKinds;

    /** The voice of `patch`, placing the patch's "Output" among its children; the voice-model
        sources are those of `voiceModelModulators` (the patch's). */
    TestVoice (ProgramPatchBase& patch, const VoiceModelModulatorSet& voiceModelModulators);
    /** Detaches the children, the patch's "Output" included. */
    ~TestVoice() override;

    /** The voice's own context. */
    ModulationContext* getModulationContext() const override;

    /** Writes the voice's parts (not the patch's output) into the patch's message. */
    void writeTo (ZubiProtocolMessage::TestVoicePatchData& message);
    /** Reads them back; absent parts read their defaults. */
    void readFrom (const ZubiProtocolMessage::TestVoicePatchData& message);

    /** "Oscillator". */
    PcmOsc& getOscillator() noexcept { return oscillator; }
    /** "Pitch". */
    VoicePitchMod& getPitch() noexcept { return pitch; }
    /** "Amp". */
    VoiceAmp& getAmp() noexcept { return amp; }
    /** "Amp EG". */
    GeneralAmpEGBase& getAmpEG() noexcept { return ampEG; }
    /** "Filter". */
    TestFilter& getFilter() noexcept { return filter; }
    /** The source id of the pan LFO, the first modulation of "Pan". */
    static constexpr std::int32_t panLfoSourceId = 731;

private:
    void makeModulatorSlots();
    void makePanLfoModulation();

    ProgramPatchBase& patch;

    PcmOsc oscillator { "Oscillator" };
    VoicePitchMod pitch;
    ParameterTable pitchTable;
    PortamentoTimeUnit portamentoTimeUnit;
    TestFilter filter;
    VoiceAmp amp;
    GeneralAmpEGBase ampEG;
};
} // namespace Corvane::TestInstrument
