#pragma once

#include "Utility/Uuid.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** What the "Effect Type" descriptor knows of the effect types: their number, names and stored
    identifiers, by the index that an insert effect's type parameter holds. The instrument model's
    algorithm registry implements it and registers itself; until one is registered the list holds
    the type "Off" alone, which is all a stored effect needs to be read and written. */
class EffectTypeList
{
public:
    /** Destroys the list. */
    virtual ~EffectTypeList() = default;

    /** The number of types. */
    virtual std::int32_t getNumAlgorithms() const = 0;
    /** True when the type at an index is not offered; throws std::out_of_range outside the list. */
    virtual bool isHidden (std::int32_t index) const = 0;
    /** The display name of the type at an index; throws std::out_of_range outside the list. */
    virtual const char* getNameOf (std::int32_t index) const = 0;
    /** The stored identifier of the type at an index; throws std::out_of_range outside the list. */
    virtual Uuid getIdentifierOf (std::int32_t index) const = 0;
    /** The index of the first type with this identifier, 0 when none has it. */
    virtual std::int32_t findIndexById (const Uuid& identifier) const = 0;

    /** The registered list, or the list of "Off" alone. */
    static const EffectTypeList& getInstance() noexcept;
    /** Registers the list the descriptor reads (null: back to "Off" alone). */
    static void setInstance (const EffectTypeList* list) noexcept;
    /** Withdraws `list` when it is the registered one. */
    static void withdraw (const EffectTypeList* list) noexcept;

    /** The identifier of an effect type: "Zubi", owner 0, kind 8 (effect algorithm) in byte 9,
        and the type index as 32-bit little-endian in bytes 12-15. */
    static Uuid makeIdentifier (std::int32_t algorithmType) noexcept;
    /** The type index that bytes 12-15 of an identifier hold. */
    static std::int32_t typeIndexOf (const Uuid& identifier) noexcept;
    /** The display name of a stored effect type index: every type the instrument's files may
        name, "Unknown" for the indices that name none. */
    static const char* nameOfType (std::int32_t algorithmType) noexcept;

private:
    static std::atomic<const EffectTypeList*> registered;
};
} // namespace Corvane
