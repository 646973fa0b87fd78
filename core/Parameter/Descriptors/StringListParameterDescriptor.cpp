#include "Parameter/Descriptors/StringListParameterDescriptor.h"

#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/GenericParameterStorageConverter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"

#include <algorithm>
#include <cstring>

namespace Corvane
{

StringListParameterDescriptor::StringListParameterDescriptor (const char* descriptorName, const char* const* listTexts,
                                                              std::int32_t listCount,
                                                              const ParameterStorageConverter* storage,
                                                              bool modulatable, std::int32_t minimum)
    : BasicParameterDescriptor (descriptorName, minimum, listCount - 1,
                                &IntegerNumberParameterTextConverter<0>::getInstance(), STRING_LIST, storage,
                                false, true),
      texts (listTexts),
      count (listCount)
{
    for (std::int32_t i = 0; i < count; ++i)
        longestTextLength = std::max (longestTextLength, static_cast<std::int32_t> (std::strlen (texts[i])));

    if (modulatable)
        setIntensityDescriptor (std::make_unique<ModulationIntensityParameterDescriptor> (
            *this, &IntegerNumberParameterTextConverter<0>::getInstance(), &GenericParameterStorageConverter::getInstance(), 0, 0));
}

Value StringListParameterDescriptor::convertTextToValue (const std::string& text) const
{
    for (std::int32_t i = 0; i < count; ++i)
        if (text == texts[i])
            return Value::makeInt (i);
    return Value::makeInt (0);
}

std::string StringListParameterDescriptor::convertValueToText (const Value& value) const
{
    if (! value.isInt())
        return count > 0 ? texts[0] : "";
    const auto index = value.getInt();
    return index >= 0 && index < count ? texts[index] : "";
}

std::int32_t StringListParameterDescriptor::getMaxTextLength() const { return longestTextLength; }

} // namespace Corvane
