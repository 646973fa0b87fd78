#pragma once

#include "ParameterTable.h"

#include "Modulation/ComputedModulationSource.h"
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
    the portamento), "Filter", "Amp", the patch's "Output", "Modulators" (slots 0 to 9: two key
    tracks, two ADSR envelopes, four LFOs, two modulation processors) and "Amp EG". It is the
    voice-scope modulation context of the patch: its modulators answer 703 to 742 and the
    voice-model sources 831 ("Amp Env"), 835 ("Step Seq Lane") and 839 ("Step Pulse") resolve. */
class TestVoice : public ServerObject, public VoiceModulators, private VoiceModulators::VoiceModelModulatorSet
{
public:
    /** The kinds of the modulator slots 0 to 9 of a new voice. */
    static const std::array<std::int32_t, 10> modulatorKinds;

    /** The voice of `patch`, placing the patch's "Output" among its children. */
    explicit TestVoice (ProgramPatchBase& patch);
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
    /** The parameter at a path below "Filter" (the table's rows), or null. */
    ParameterBase* findFilterParameter (std::string_view path) const { return filterTable.find (path); }

private:
    std::int32_t getNumVoiceModelModulators() const override;
    ModulationSource* getVoiceModelModulator (std::int32_t index, std::int32_t output) const override;
    void makeModulatorSlots();

    PcmOsc oscillator { "Oscillator" };
    VoicePitchMod pitch;
    ParameterTable pitchTable;
    ServerObject filter { "Filter" };
    ParameterTable filterTable;
    VoiceAmp amp;
    GeneralAmpEGBase ampEG;
    // Stand-ins for the voice-model modulators until the voice sounds: silent sources.
    mutable std::array<ComputedModulationSource, 3> voiceModelSources;
};
} // namespace Corvane::TestInstrument
