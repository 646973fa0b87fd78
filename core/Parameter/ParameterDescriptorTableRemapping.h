#pragma once

#include "Parameter/ParameterDescriptorRemapping.h"

#include <map>
#include <utility>

namespace Corvane
{
/** Converts values through a table of (from, to) pairs kept in order of the int of `from`. */
class ParameterDescriptorTableRemapping : public ParameterDescriptorRemapping
{
public:
    /** The pairs, keyed by the int of their `from` value (0 when it is not an int). */
    using Table = std::map<std::int32_t, std::pair<Value, Value>>;

    /** The `from` of the first pair (in key order) whose `to` equals the value; the `from` of the
        first pair when none does; the value itself when the table is empty. */
    Value mapValue (const ParameterDescriptor& descriptor, const Value& value) const override;
    /** The `to` of the pair whose key is the value's int; the value itself when there is none. */
    Value mapValueBack (const ParameterDescriptor& descriptor, const Value& value) const override;
    /** One table entry per pair, in key order. */
    void writeTransform (ZubiProtocolMessage::ParameterDescriptorRemapping& message) const override;
    /** Replaces the table by the message's pairs. */
    void readTransform (const ZubiProtocolMessage::ParameterDescriptorRemapping& message) override;
    /** TRANSFORM_TABLE. */
    TransformType getTransformType() const override;

    /** Adds a pair; a pair with the same key keeps its first `from` and takes the new `to`. */
    void addPair (const Value& from, const Value& to);

    /** The pairs. */
    const Table& getTable() const noexcept { return table; }

private:
    Table table;
};
} // namespace Corvane
