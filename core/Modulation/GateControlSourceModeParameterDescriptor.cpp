/*
 * Translates between the index, the display text and the stored number of a two-entry choice list.
 * Both conversions and the length query work from the same text array, so its order defines the
 * indices.
 */
#include "Modulation/GateControlSourceModeParameterDescriptor.h"

#include "Parameter/IntegerNumberParameterTextConverter.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Control Source",
    "Process Input"
};
// The upper limit and the range check follow the array's size; the storage table has to be
// extended by hand along with it.
constexpr std::int32_t count = static_cast<std::int32_t> (std::size (choiceTexts));
} // namespace

const GateControlSourceModeParameterDescriptor::StorageConverter& GateControlSourceModeParameterDescriptor::storageTable()
{
    static const StorageConverter table { 0, 1 };
    return table;
}

GateControlSourceModeParameterDescriptor::GateControlSourceModeParameterDescriptor (const char* descriptorName)
    : BasicParameterDescriptor (descriptorName, 0, count - 1, &IntegerNumberParameterTextConverter<0>::getInstance(), STRING_LIST,
                                &storageTable(), false, true)
{
}

std::string GateControlSourceModeParameterDescriptor::convertValueToText (const Value& value) const
{
    // A value that is not an int is shown as the first choice.
    const auto index = value.isInt() ? value.getInt() : 0;
    return index >= 0 && index < count ? choiceTexts[index] : "";
}

Value GateControlSourceModeParameterDescriptor::convertTextToValue (const std::string& text) const
{
    // Compares contents, not pointers, because `text` is a std::string. "Process Input" gives 1,
    // and an unknown text gives 0.
    const auto found = std::find (std::begin (choiceTexts), std::end (choiceTexts), text);
    return Value::makeInt (found != std::end (choiceTexts) ? static_cast<std::int32_t> (found - std::begin (choiceTexts)) : 0);
}

std::int32_t GateControlSourceModeParameterDescriptor::getMaxTextLength() const
{
    std::size_t longest = 0;
    for (const auto* t : choiceTexts)
        longest = std::max (longest, std::strlen (t));
    return static_cast<std::int32_t> (longest);
}

} // namespace Corvane
