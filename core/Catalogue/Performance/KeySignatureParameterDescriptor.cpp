/*
 * Shows a scale key as a note name and reads one back from its letter and an optional sharp,
 * ignoring whatever follows.
 */
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"

#include "Parameter/Descriptors/DescriptorText.h"

namespace Corvane
{
namespace
{
// The position is the key number, so the order must stay chromatic from C.
const char* const keyNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

KeySignatureParameterDescriptor::KeySignatureParameterDescriptor (const char* descriptorName)
    : BasicParameterDescriptor (descriptorName, 0, 11, nullptr, NUMERIC_INT, nullptr, false, false)
{
}

std::string KeySignatureParameterDescriptor::convertValueToText (const Value& value) const
{
    return keyNames[clampedInt (value)];
}

Value KeySignatureParameterDescriptor::convertTextToValue (const std::string& text) const
{
    const auto upper = DescriptorText::trimmedUpper (text);
    if (upper.empty())
        return Value::makeInt (0);

    const bool sharp = upper.size() > 1 && upper[1] == '#';
    for (std::int32_t key = 0; key < 12; ++key)
    {
        const std::string name = keyNames[key];
        // "f#m" becomes "F#M" and gives 6; "Db" has no "#" and gives 2, as plain D; "E#" matches
        // no name and falls through to 0.
        if (name[0] == upper[0] && sharp == (name.size() == 2))
            return Value::makeInt (key);
    }
    return Value::makeInt (0);
}

std::int32_t KeySignatureParameterDescriptor::getMaxTextLength() const { return 4; }
} // namespace Corvane
