#pragma once

#include "Parameter/ParameterTextConverter.h"

namespace Corvane
{
/** Decimal integers; with `ShowPlus` = 1 positive values get an explicit "+".
    Parsing reads an optional sign and the digits up to the first other character
    (no digits gives 0) and saturates at the 32-bit limits. */
template <int ShowPlus>
class IntegerNumberParameterTextConverter : public ParameterTextConverter
{
public:
    /** The decimal integer, "+" before values of 1 or more when ShowPlus is set. */
    std::string valueToText (std::int32_t value) const override;

    /** The leading integer of the text (white space skipped), saturating; 0 without digits. */
    std::int32_t textToValue (const std::string& text) const override;

    /** The shared instance. */
    static const IntegerNumberParameterTextConverter& getInstance();
};

extern template class IntegerNumberParameterTextConverter<0>;
extern template class IntegerNumberParameterTextConverter<1>;
} // namespace Corvane
