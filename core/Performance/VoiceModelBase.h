#pragma once

#include "Utility/Uuid.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvane
{
class Context;

/** A kind of sound engine that a patch can use, registered with the voice model manager and
    named by its type UUID.
    Stand-in: holds what the registry asks of a model; the program patch issue adds the patch and
    per-voice operations. */
class VoiceModelBase
{
public:
    /** Per-voice memory a model asks for: the voice's, the voice vector's and a third block. */
    struct VoiceMemoryRequirement
    {
        std::size_t voiceSize = 0;       ///< per voice
        std::size_t voiceVectorSize = 0; ///< per voice vector
        std::size_t thirdSize = 0;       ///< per voice, a further block
    };

    /** Memory a model asks for per patch slot. */
    struct PatchSlotMemoryRequirement
    {
        std::size_t slotSize = 0;   ///< the slot's block
        std::size_t secondSize = 0; ///< a second block (no reader)
    };

    /** A model of this type UUID, not registered yet (index -1). */
    explicit VoiceModelBase (const Uuid& typeUuid) noexcept : typeUuid (typeUuid) {}

    /** Nothing to release. */
    virtual ~VoiceModelBase() = default;

    VoiceModelBase (const VoiceModelBase&) = delete;
    VoiceModelBase& operator= (const VoiceModelBase&) = delete;

    /** The model's type number (0 for "Off"). */
    virtual std::int32_t getTypeNumber() const = 0;
    /** The name that the "Patch Voice Type" list shows. */
    virtual std::string getName() const = 0;
    /** The text the registry keeps for the model, given the index it is about to get. */
    virtual std::string getRegistrationText (std::int32_t futureIndex) const = 0;
    /** The per-voice memory for that text. */
    virtual VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string& registrationText) const = 0;
    /** The patch-slot memory, given the text, this model's voice size and the largest voice size so far. */
    virtual PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string& registrationText, std::size_t voiceSize,
                                                                      std::size_t largestVoiceSize) const = 0;
    /** Prepares the model for the engine of this system root. */
    virtual void initialiseForEngine (Context& systemRoot) = 0;

    /** The type UUID. */
    const Uuid& getTypeUuid() const noexcept { return typeUuid; }
    /** The index in the registry, -1 before registration. */
    std::int32_t getRegistrationIndex() const noexcept { return registrationIndex; }
    /** Set by the registry. */
    void setRegistrationIndex (std::int32_t index) noexcept { registrationIndex = index; }

private:
    Uuid typeUuid;
    std::int32_t registrationIndex = -1;
};
} // namespace Corvane
