#pragma once

#include "Parameter/ServerParameterDescriptor.h"

namespace Corvane
{

/** A free text, optionally limited to a number of bytes. */
class StringParameterDescriptor : public ServerParameterDescriptor
{
public:
    /** Makes a text descriptor; a maximum length of 0 means unlimited. */
    explicit StringParameterDescriptor (const char* name, std::int32_t maximumLength = 0);

    /** STRING. */
    ParameterType getType() const override;
    /** Replaces invalid UTF-8 and cuts a text to at most the maximum length in bytes, at the end
        of a whole character. */
    void clipValue (Value& value) const override;
    /** Every value is valid. */
    bool isValidValue (const Value& value) const override;
    /** The maximum length. */
    std::int32_t getMaxInt() const override;
    /** The maximum length. */
    std::int32_t getMaxTextLength() const override;
    /** The text as a text value. */
    Value convertTextToValue (const std::string& text) const override;
    /** The text of a text value; the empty text otherwise. */
    std::string convertValueToText (const Value& value) const override;

protected:
    /** Changes the maximum length. */
    void setMaximumLength (std::int32_t length) noexcept { maximumLength = length; }

private:
    std::int32_t maximumLength;
};

} // namespace Corvane
