#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{
/** The key of a scale, 0 ("C") to 11 ("B"). */
class KeySignatureParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a key descriptor over 0..11, neither modulatable nor engine synchronised. */
    explicit KeySignatureParameterDescriptor (const char* name);

    /** The key's name; a value outside 0..11 is clipped first. */
    std::string convertValueToText (const Value& value) const override;
    /** The key whose letter is the text's first letter (any case, blanks trimmed) with a sharp
        exactly when the second character is "#"; 0 when none matches. */
    Value convertTextToValue (const std::string& text) const override;
    /** 4. */
    std::int32_t getMaxTextLength() const override;
};
} // namespace Corvane
