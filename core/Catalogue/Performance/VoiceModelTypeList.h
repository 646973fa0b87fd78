#pragma once

#include "Utility/Uuid.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Corvane
{
/** What the "Patch Voice Type" descriptor knows of the voice models: their number, names and
    type UUIDs, by the index that a patch's type parameter holds. The instrument model's voice
    model registry implements it and registers itself; until one is registered the list holds
    the "Off" model alone. */
class VoiceModelTypeList
{
public:
    /** Destroys the list. */
    virtual ~VoiceModelTypeList() = default;

    /** The number of models (at least 1: "Off"). */
    virtual std::int32_t getNumVoiceModels() const = 0;
    /** The name of the model at an index; throws std::out_of_range outside the list. */
    virtual std::string getNameOf (std::int32_t index) const = 0;
    /** The type UUID of the model at an index; throws std::out_of_range outside the list. */
    virtual Uuid getTypeUuidOf (std::int32_t index) const = 0;
    /** The index of the first model with this type UUID, 0 ("Off") when none has it. */
    virtual std::int32_t indexOfTypeUuid (const Uuid& typeUuid) const = 0;
    /** The index of the first model after "Off" with exactly this name, 0 when none has it. */
    virtual std::int32_t indexOfVoiceModelNamed (const std::string& name) const = 0;

    /** The registered list, or the list of "Off" alone. */
    static const VoiceModelTypeList& getInstance() noexcept;
    /** Registers the list the descriptor reads (null: back to "Off" alone). */
    static void setInstance (const VoiceModelTypeList* list) noexcept;
    /** Withdraws `list` when it is the registered one. */
    static void withdraw (const VoiceModelTypeList* list) noexcept;

private:
    static std::atomic<const VoiceModelTypeList*> registered;
};
} // namespace Corvane
