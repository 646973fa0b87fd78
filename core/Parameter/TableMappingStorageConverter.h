#pragma once

#include "Parameter/ParameterStorageConverter.h"
#include "Parameter/StoredSelectionTable.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace Corvane
{
/** Stores a descriptor's choice index (0 .. N-1) as the value of a stored enum through a table,
    so the order shown to the user may differ from the enum's numbering. A stored value that no
    entry lists reads back as the fallback index.

    `StoredEnum` is the enum of the stored messages and `DescriptorEnum` the descriptor's own
    enum; they document the mapping and type the helpers. */
template <typename StoredEnum, typename DescriptorEnum, int N, int FallbackIndex>
class TableMappingStorageConverter : public ParameterStorageConverter
{
    static_assert (N > 0 && FallbackIndex >= 0 && FallbackIndex < N);

public:
    /** The number of table entries. */
    static constexpr int size = N;
    /** The index that unknown stored values read back as. */
    static constexpr int fallbackIndex = FallbackIndex;

    /** A converter whose entries are all 0 until they are set. */
    TableMappingStorageConverter() = default;

    /** A converter with these entries (index order); missing entries stay 0. */
    TableMappingStorageConverter (std::initializer_list<std::int32_t> entries) { setTable (entries); }

    /** Replaces the entries (index order); missing entries become 0, extra ones are ignored. */
    void setTable (std::initializer_list<std::int32_t> entries)
    {
        table.fill (0);
        int i = 0;
        for (auto e : entries)
            if (i < N)
                table[static_cast<std::size_t> (i++)] = e;
    }

    /** Sets the stored value of one index; an index outside the table is ignored. */
    void setEntry (int index, std::int32_t storedValue)
    {
        if (index >= 0 && index < N)
            table[static_cast<std::size_t> (index)] = storedValue;
    }

    /** The stored value of an index (the one of index 0 for an index outside the table). */
    std::int32_t getEntry (int index) const noexcept { return getSelectionTable().storedNumberFor (index); }

    /** The index whose entry is `storedValue`, or the fallback index. */
    int findIndex (std::int32_t storedValue) const noexcept { return getSelectionTable().positionFor (storedValue); }

    /** The stored enum of a descriptor choice. */
    StoredEnum toStoredEnum (DescriptorEnum index) const noexcept { return static_cast<StoredEnum> (getEntry (static_cast<int> (index))); }

    /** The descriptor choice of a stored enum. */
    DescriptorEnum fromStoredEnum (StoredEnum stored) const noexcept { return static_cast<DescriptorEnum> (findIndex (static_cast<std::int32_t> (stored))); }

    /** Int table[v] for an int index v; a non-int value (or an index outside the table) maps as index 0. */
    Value toStorage (const ParameterDescriptor&, const Value& value) const override
    {
        return Value::makeInt (getEntry (value.getInt()));
    }

    /** The index of the first entry equal to the stored int (a non-int counts as 0), else the fallback. */
    Value fromStorage (const ParameterDescriptor&, const Value& stored) const override
    {
        return Value::makeInt (findIndex (stored.getInt()));
    }

private:
    // The bank conversions read their fixed tables through the same type, so both share one lookup rule.
    StoredSelectionTable getSelectionTable() const noexcept { return { std::span<const int> (table), FallbackIndex }; }

    std::array<std::int32_t, static_cast<std::size_t> (N)> table {};
};
} // namespace Corvane
