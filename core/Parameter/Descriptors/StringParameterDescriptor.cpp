#include "Parameter/Descriptors/StringParameterDescriptor.h"

#include "Utility/TextUtilities.h"

namespace Corvane
{

StringParameterDescriptor::StringParameterDescriptor (const char* descriptorName, std::int32_t maxLength)
    : ServerParameterDescriptor (descriptorName), maximumLength (maxLength)
{
}

ParameterDescriptor::ParameterType StringParameterDescriptor::getType() const { return STRING; }

void StringParameterDescriptor::clipValue (Value& value) const
{
    if (! value.isText())
        return;
    // Every text leaves valid UTF-8 and whole characters, or the stored object and the notices
    // that carry it could not be parsed again.
    const auto text = value.getTextView();
    const auto limit = maximumLength > 0 ? static_cast<std::size_t> (maximumLength) : std::string_view::npos;
    if (text.size() > limit || ! isValidUtf8 (text))
        value = Value::makeText (clipUtf8 (text, limit));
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
