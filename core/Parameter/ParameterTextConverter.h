#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{
/** Turns a descriptor's integer into the text shown to the user and parses user text back.
    Converters are shared by many descriptors and hold no per-descriptor state. */
class ParameterTextConverter
{
public:
    /** Destroys the converter. */
    virtual ~ParameterTextConverter() = default;

    /** The text shown for a value. */
    virtual std::string valueToText (std::int32_t value) const = 0;

    /** The value of a user's text. */
    virtual std::int32_t textToValue (const std::string& text) const = 0;

    /** The longest text this converter produces; 0 when no limit is known. */
    virtual std::int32_t getMaxTextLength() const { return 0; }

    /** The unit shown after a value; empty by default. */
    virtual std::string getUnitText() const { return {}; }
};
} // namespace Corvane
