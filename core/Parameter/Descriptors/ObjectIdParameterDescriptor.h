#pragma once

#include "Parameter/ServerParameterDescriptor.h"

namespace Corvane
{

/** An object id (int64), shown and entered as hexadecimal. */
class ObjectIdParameterDescriptor : public ServerParameterDescriptor
{
public:
    /** Makes an id descriptor. */
    explicit ObjectIdParameterDescriptor (const char* name);

    /** OBJECT_ALIAS. */
    ParameterType getType() const override;
    /** Upper-case hexadecimal without prefix or leading zeros; 0 for a value that is no int64. */
    std::string convertValueToText (const Value& value) const override;
    /** The int64 of a hexadecimal text ("0x" prefix allowed); 0 when it does not parse. */
    Value convertTextToValue (const std::string& text) const override;
    /** 16. */
    std::int32_t getMaxTextLength() const override;
};

} // namespace Corvane
