/*
 * Converts values by looking them up in a table of pairs instead of calculating. `mapValue`
 * searches the `to` side and answers a `from`, while `mapValueBack` goes from key to `to`. Pairs
 * read from a message pass through `addPair`, so duplicate keys merge there as well.
 */
#include "Parameter/ParameterDescriptorTableRemapping.h"

#include "API/Client/ParameterDescriptorRemapping.pb.h"

namespace Corvane
{
Value ParameterDescriptorTableRemapping::mapValue (const ParameterDescriptor&, const Value& value) const
{
    if (table.empty())
        return value;
    // The map is keyed by `from`, so this direction needs a scan. With pairs 0-10, 1-10 and 2-20,
    // the value 10 gives 0, 20 gives 2, and the unlisted 99 falls back to 0.
    for (const auto& [key, pair] : table)
        if (pair.second == value)
            return pair.first;
    return table.begin()->second.first;
}

Value ParameterDescriptorTableRemapping::mapValueBack (const ParameterDescriptor&, const Value& value) const
{
    const auto it = table.find (value.getInt());
    return it != table.end() ? it->second.second : value;
}

void ParameterDescriptorTableRemapping::writeTransform (ZubiProtocolMessage::ParameterDescriptorRemapping& message) const
{
    for (const auto& [key, pair] : table)
    {
        auto* entry = message.add_transform_table();
        pair.first.toMessage (*entry->mutable_from());
        pair.second.toMessage (*entry->mutable_to());
    }
}

void ParameterDescriptorTableRemapping::readTransform (const ZubiProtocolMessage::ParameterDescriptorRemapping& message)
{
    table.clear();
    for (const auto& entry : message.transform_table())
    {
        Value from;
        Value to;
        if (entry.has_from())
            from.assignFromMessage (entry.from());
        if (entry.has_to())
            to.assignFromMessage (entry.to());
        addPair (from, to);
    }
}

ParameterDescriptorRemapping::TransformType ParameterDescriptorTableRemapping::getTransformType() const
{
    return TRANSFORM_TABLE;
}

void ParameterDescriptorTableRemapping::addPair (const Value& from, const Value& to)
{
    // `try_emplace` leaves an existing entry untouched, so `to` is replaced by hand: adding 3-7
    // and then 3-9 leaves 3-9.
    auto [it, inserted] = table.try_emplace (from.getInt(), from, to);
    if (! inserted)
        it->second.second = to;
}
} // namespace Corvane
