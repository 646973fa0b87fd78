#pragma once

#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceModelBase.h"

namespace Corvane
{
/** The patch of the "Off" model: silent, it starts no voice. */
class ProgramPatchOff : public ProgramPatchBase
{
public:
    /** An off patch of the program, with Random Pan in its output. */
    ProgramPatchOff (Program* program, VoiceModelBase* model) : ProgramPatchBase (program, model, true) {}
};

/** The "Off" voice model: type number 0, no memory, nothing to prepare; the registry's first
    entry and the fallback for unknown type UUIDs. */
class VoiceModelOff : public VoiceModelBase
{
public:
    /** The model with the reserved voice-model UUID of type number 0. */
    VoiceModelOff();

    /** 0. */
    std::int32_t getTypeNumber() const override { return 0; }
    /** "Off". */
    std::string getName() const override { return "Off"; }
    /** Empty. */
    std::string getRegistrationText (std::int32_t) const override { return {}; }
    /** All sizes 0. */
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string&) const override { return {}; }
    /** Both sizes 0. */
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override { return {}; }
    /** Nothing to prepare. */
    void initialiseForEngine (Context&) override {}
    /** A new, initialised off patch. */
    std::unique_ptr<ProgramPatchBase> createPatch (Program* program) override;
};
} // namespace Corvane
