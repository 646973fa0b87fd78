#pragma once

#include "Performance/VoiceModelBase.h"

namespace Corvane::TestInstrument
{
/** The test instrument's voice model: type number 1 (the reserved voice-model UUID of that
    number), named "Test Voice", whose patches are `TestVoicePatch`es. No memory, no cost. */
class TestVoiceModel : public VoiceModelBase
{
public:
    /** The model's type number. */
    static constexpr std::int32_t typeNumber = 1;

    /** The model, not registered yet. */
    TestVoiceModel();

    /** 1. */
    std::int32_t getTypeNumber() const override { return typeNumber; }
    /** "Test Voice". */
    std::string getName() const override { return "Test Voice"; }
    /** Empty. */
    std::string getRegistrationText (std::int32_t) const override { return {}; }
    /** All sizes 0. */
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string&) const override { return {}; }
    /** Both sizes 0. */
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override { return {}; }
    /** Nothing to prepare. */
    void initialiseForEngine (Context&) override {}
    /** A new, initialised `TestVoicePatch`. */
    std::unique_ptr<ProgramPatchBase> createPatch (Program* program) override;

    /** Points the references of the oscillator's multisample set through the table. The data is
        written back only when one changed, so an untouched patch keeps its bytes; data that does
        not parse as a `TestVoicePatchData` changes nothing. */
    int remapPatchSampleReferences (std::string& patchData, const std::map<Uuid, Uuid>& table, std::string& log) override;
    /** The oscillator's multisample set, when the data holds one. */
    void collectPatchMultiSampleSets (const std::string& patchData, std::vector<ZubiProtocolMessage::MultiSampleSet>& sets) override;

    /** Registers the model after "Off" unless the registry holds a model of its type already;
        answers its registry index. */
    static std::int32_t registerOnce();
};
} // namespace Corvane::TestInstrument
