/*
 * Holds a descriptor's properties as plain fields and answers the descriptor interface from them.
 * `fromMessage` refills these fields in one pass, and the getters then report whatever the last
 * message left. The taper is the exception, as it can outlast several messages.
 */
#include "Parameter/ParameterDescriptorStorage.h"

#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Parameter/ParameterControlTaper.h"
#include "Parameter/ParameterDescriptor.pb.h"
#include "Parameter/ParameterTypeStorageConverter.h"

namespace Corvane
{
ParameterDescriptorStorage::ParameterDescriptorStorage()
    : minValue (Value::makeInt (0)), maxValue (Value::makeInt (0))
{
    setName (nameText.c_str());
}

Value ParameterDescriptorStorage::getMinValue() const { return minValue; }
Value ParameterDescriptorStorage::getMaxValue() const { return maxValue; }
std::int32_t ParameterDescriptorStorage::getMinInt() const { return minValue.getInt(); }
std::int32_t ParameterDescriptorStorage::getMaxInt() const { return maxValue.getInt(); }
bool ParameterDescriptorStorage::allowsUndo() const { return undoable; }
ParameterDescriptor::ParameterType ParameterDescriptorStorage::getType() const { return type; }
bool ParameterDescriptorStorage::canModulate() const { return modulatable; }
std::int32_t ParameterDescriptorStorage::getMaxTextLength() const { return maxTextLength; }
std::string ParameterDescriptorStorage::getUnitText() const { return unitText; }

std::int32_t ParameterDescriptorStorage::getNumValueGroupNames() const
{
    return static_cast<std::int32_t> (valueGroupNames.size());
}

const char* ParameterDescriptorStorage::getValueGroupName (std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t> (index) >= valueGroupNames.size())
        return "";
    // The pointer refers to the stored string, so it must not be used after the next `fromMessage`
    // or after this object is gone.
    return valueGroupNames[static_cast<std::size_t> (index)].c_str();
}

Value ParameterDescriptorStorage::convertTextToValue (const std::string& text) const
{
    // Only STRING takes the text as it is; a STRING_LIST text is parsed as an integer too.
    if (type == STRING)
        return Value (text);
    return Value::makeInt (IntegerNumberParameterTextConverter<0>::getInstance().textToValue (text));
}

std::string ParameterDescriptorStorage::convertValueToText (const Value& value) const
{
    return value.isNull() ? std::string() : value.toString();
}

std::int32_t ParameterDescriptorStorage::fromMessage (const ZubiProtocolMessage::ParameterDescriptor& message)
{
    nameText = message.name();
    // Set again on each fill, because assigning to `nameText` may move its buffer and invalidate a
    // pointer taken earlier.
    setName (nameText.c_str());

    // An absent range field reads as the null value.
    if (message.has_min_value())
        minValue.assignFromMessage (message.min_value());
    else
        minValue.setNull();
    if (message.has_max_value())
        maxValue.assignFromMessage (message.max_value());
    else
        maxValue.setNull();

    // These fields are overwritten without a presence test, so one missing from the message falls
    // back to the protobuf default: false, empty text or 0.
    modulatable = message.can_modulate();
    undoable = message.allow_undo();
    unitText = message.unit_text();
    maxTextLength = message.max_text_length();
    // Wire numbers are not the framework's own: wire 8, for instance, becomes kind 6, so a plain
    // cast would pick the wrong kind.
    type = ParameterTypeStorageConverter::fromWire (static_cast<std::int32_t> (message.type()));

    // The old taper also stays when the message carries one from which no taper can be created.
    if (message.has_control_taper())
        if (auto taper = ParameterControlTaper::createFromMessage (message.control_taper()))
            controlTaper = std::move (taper);

    valueGroupNames.assign (message.value_group_name().begin(), message.value_group_name().end());
    return static_cast<std::int32_t> (valueGroupNames.size());
}
} // namespace Corvane
