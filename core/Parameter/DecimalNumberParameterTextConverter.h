#pragma once

#include "Parameter/ParameterTextConverter.h"

namespace Corvane
{
/** Shows an integer that counts 1/divisor units as a decimal number ("12.3" for 123 with divisor
    10) and parses such text back to the nearest integer. */
class DecimalNumberParameterTextConverter : public ParameterTextConverter
{
public:
    /** A converter for values counting 1/divisor units; `showPlus` puts "+" before positive values.
        The number of decimals follows from the divisor (1 up to 10, 2 up to 100, and so on). */
    DecimalNumberParameterTextConverter (std::int32_t divisor, bool showPlus);

    /** The value / divisor in fixed notation with the converter's decimals (the plain integer for
        divisor 1), "+" before positive values when asked. */
    std::string valueToText (std::int32_t value) const override;

    /** The parsed number times the divisor, rounded half away from zero; 0 when it does not parse. */
    std::int32_t textToValue (const std::string& text) const override;

    /** The digits shown after the decimal point. */
    std::int32_t getDecimals() const noexcept { return decimals; }
    /** The divisor. */
    std::int32_t getDivisor() const noexcept { return divisor; }
    /** True when positive values get a "+". */
    bool showsPlus() const noexcept { return showPlus; }

private:
    std::int32_t decimals;
    std::int32_t divisor;
    bool showPlus;
};
} // namespace Corvane
