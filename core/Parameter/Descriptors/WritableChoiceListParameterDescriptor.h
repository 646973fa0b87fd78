#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"

#include <algorithm>
#include <type_traits>

namespace Corvane
{

/** A descriptor over the texts of a ChoiceList row (`Choices`, a constant with linkage) whose
    table each descriptor owns and the catalogue writes after construction; the row's stored
    values are not used. */
template <const auto& Choices>
class WritableChoiceListParameterDescriptor : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its table entry; unknown stored values read as the fallback. */
    using StorageConverter = typename std::remove_cvref_t<decltype (Choices)>::StorageConverter;
    /** This class, whose constructors the named lists inherit (`using Base::Base;`). */
    using Base = WritableChoiceListParameterDescriptor;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit WritableChoiceListParameterDescriptor (const char* name, bool modulatable = false)
        : FixedStringListParameterDescriptor (name, Choices.texts.data(), StorageConverter::size, &storageConverter, modulatable, 0)
    {
    }

    /** The table the catalogue fills after construction. */
    StorageConverter& getStorageTable() noexcept { return storageConverter; }
    /** The table. */
    const StorageConverter& getStorageTable() const noexcept { return storageConverter; }

private:
    static_assert (std::ranges::none_of (Choices.texts, [] (const char* text) { return text == nullptr; }),
                   "a choice list gives a text for every entry");

    StorageConverter storageConverter;
};

} // namespace Corvane
