#include "Parameter/Descriptors/StringParameterDescriptor.h"

namespace Corvane
{

StringParameterDescriptor::StringParameterDescriptor (const char* descriptorName, std::int32_t maxLength)
    : ServerParameterDescriptor (descriptorName), maximumLength (maxLength)
{
}

ParameterDescriptor::ParameterType StringParameterDescriptor::getType() const { return STRING; }

void StringParameterDescriptor::clipValue (Value& value) const
{
    if (maximumLength <= 0 || ! value.isText())
        return;
    const auto text = value.getTextView();
    if (text.size() > static_cast<std::size_t> (maximumLength))
        value = Value::makeText (text.substr (0, static_cast<std::size_t> (maximumLength)));
}

bool StringParameterDescriptor::isValidValue (const Value&) const { return true; }
std::int32_t StringParameterDescriptor::getMaxInt() const { return maximumLength; }
std::int32_t StringParameterDescriptor::getMaxTextLength() const { return maximumLength; }

Value StringParameterDescriptor::convertTextToValue (const std::string& text) const
{
    return Value::makeText (text);
}

std::string StringParameterDescriptor::convertValueToText (const Value& value) const
{
    return value.isText() ? std::string (value.getTextView()) : std::string();
}

} // namespace Corvane
