#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Corvane
{

/** One choice list as data: its texts in list order and the stored value of each text (all 0
    where the catalogue writes the table after construction). The type gives the table's stored
    enum, its fallback index for unknown stored values and the descriptor's own enum. */
template <typename StoredEnum, std::size_t N, int FallbackIndex = 0, typename DescriptorEnum = std::int32_t>
struct ChoiceList
{
    /** The table type of descriptors over this list. */
    using StorageConverter = TableMappingStorageConverter<StoredEnum, DescriptorEnum, static_cast<int> (N), FallbackIndex>;

    /** The texts in list order. */
    std::array<const char*, N> texts;
    /** The stored value of each text. */
    std::array<std::int32_t, N> stored;
};

/** A descriptor over a ChoiceList row (`Choices`, a constant with linkage) with one shared constant
    table per row. The named lists derive from this with nothing of their own but, at most, a
    constructor, so that their class names stay what other code and the catalogue know them by;
    two lists with the same texts keep their own tables by naming two rows. `List` is the string
    list the choices build on. */
template <const auto& Choices, typename List = FixedStringListParameterDescriptor>
class ChoiceListParameterDescriptor : public List
{
public:
    /** Stores each choice as its entry of the row; unknown stored values read as the fallback. */
    using StorageConverter = typename std::remove_cvref_t<decltype (Choices)>::StorageConverter;
    /** This class, whose constructors the named lists inherit (`using Base::Base;`). */
    using Base = ChoiceListParameterDescriptor;
    /** The number of texts. */
    static constexpr std::int32_t numChoices = static_cast<std::int32_t> (Choices.texts.size());

    /** Makes the descriptor over every choice; a modulatable one gets an intensity descriptor. */
    explicit ChoiceListParameterDescriptor (const char* name, bool modulatable = false)
        : ChoiceListParameterDescriptor (name, numChoices, modulatable, 0)
    {
    }

    /** The shared table. */
    static const StorageConverter& storageTable()
    {
        static const StorageConverter table = makeTable (std::make_index_sequence<Choices.stored.size()> {});
        return table;
    }

protected:
    /** Makes the descriptor over the first `count` choices, from `minimum` on. */
    ChoiceListParameterDescriptor (const char* name, std::int32_t count, bool modulatable, std::int32_t minimum)
        : List (name, Choices.texts.data(), count, &storageTable(), modulatable, minimum)
    {
    }

private:
    static_assert (std::ranges::none_of (Choices.texts, [] (const char* text) { return text == nullptr; }),
                   "a choice list gives a text for every entry");

    template <std::size_t... Index>
    static StorageConverter makeTable (std::index_sequence<Index...>)
    {
        return StorageConverter { Choices.stored[Index]... };
    }
};

} // namespace Corvane
