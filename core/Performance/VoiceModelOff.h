#pragma once

#include "Performance/VoiceModelBase.h"

namespace Corvane
{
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
};
} // namespace Corvane
