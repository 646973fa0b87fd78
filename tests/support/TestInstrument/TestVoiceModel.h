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

    /** Registers the model after "Off" unless the registry holds a model of its type already;
        answers its registry index. */
    static std::int32_t registerOnce();
};
} // namespace Corvane::TestInstrument
