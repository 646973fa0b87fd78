#pragma once

#include "TestVoice.h"

#include "Modulation/ComputedModulationSource.h"
#include "Performance/ProgramPatchBase.h"
#include "Voice/PcmOsc/PcmVoiceState.h"
#include "Voice/PitchMod/VoicePitchState.h"

#include <array>
#include <memory>
#include <vector>

namespace Corvane::TestInstrument
{
/** A patch of the test voice model: the common patch children, then "Voice". It stores itself as
    a `TestVoicePatchData` (the common parts and the voice) and reads that back. It offers its
    voice three voice-model modulators, "Amp Env" (831), "Step Seq Lane" (835) and "Step Pulse"
    (839), each with one output. A voice that starts takes its pitch from the voice's "Pitch"
    and hands it to the oscillator, which plays no sample: the voices are silent, and so are
    those sources. */
class TestVoicePatch : public ProgramPatchBase
{
public:
    /** A patch of `model` for `program` (which may be null); `initialise` adds the children. */
    TestVoicePatch (Program* program, VoiceModelBase* model);
    /** Takes "Voice" away before the common children go. */
    ~TestVoicePatch() override;

    /** The common children, then "Voice". */
    void initialise() override;

    /** True. */
    bool isStorable() const override { return true; }
    /** "TestVoicePatchData". */
    const char* getTypeName() const override;
    /** The patch's data. */
    bool writeToBuffer (std::string& bytes) override;
    /** Reads data written by `writeToBuffer`; false (nothing changed) when it does not parse. */
    bool readFromBuffer (const std::string& bytes) override;

    /** The voice's oscillator lets go of its multisamples. */
    void detachSampleData() override;
    /** The voice's oscillator finds its multisamples again. */
    void reattachSampleData() override;

    /** "Voice" (null before `initialise`). */
    TestVoice* getVoice() const noexcept { return voice.get(); }

    /** What the patch keeps of a voice vector: its voices' pitch, and the oscillator's state,
        which reads that pitch. */
    struct VectorState
    {
        VoicePitchState pitch;
        PcmVoiceState oscillator;
    };

    /** The pitch of the voice's lane, then the oscillator's increment from it. */
    void startVoiceModel (Voice& started) override;
    /** The state of a voice's vector. */
    const VectorState& getVectorState (const Voice& of) const;

    /** 3. */
    std::int32_t getNumVoiceModelModulators() const override;
    /** The source of modulator `index`'s first output; null for any other output. */
    ModulationSource* getVoiceModelModulator (std::int32_t index, std::int32_t output) const override;

private:
    std::size_t vectorOf (const Voice& of) const noexcept;

    mutable std::array<ComputedModulationSource, 3> voiceModelSources;
    std::unique_ptr<TestVoice> voice;
    std::vector<VectorState> vectors;
};
} // namespace Corvane::TestInstrument
