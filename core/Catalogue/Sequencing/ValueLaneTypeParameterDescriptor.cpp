#include "Catalogue/Sequencing/ValueLaneTypeParameterDescriptor.h"

namespace Corvane
{
ValueLaneTypeParameterDescriptor::ValueLaneTypeParameterDescriptor() : ChoiceListParameterDescriptor ("Lane Types") {}

bool ValueLaneTypeParameterDescriptor::isValidValue (const Value& value) const
{
    if (! value.isInt())
        return true;
    return isAvailable (value.toInt());
}

bool ValueLaneTypeParameterDescriptor::isAvailable (std::int32_t type) const noexcept
{
    if (type == 0)
        return true;
    return type > 0 && type < static_cast<std::int32_t> (available.size()) && available[static_cast<std::size_t> (type)] != 0;
}

void ValueLaneTypeParameterDescriptor::setAvailability (std::uint32_t mask)
{
    for (std::size_t type = 1; type < available.size(); ++type)
        available[type] = (mask >> type) & 1u ? 1 : 0;

    forEachListener ([] (ParameterDescriptor::Listener& l, ParameterDescriptor& d) { l.parameterDescriptorChanged (d); });
}
} // namespace Corvane
