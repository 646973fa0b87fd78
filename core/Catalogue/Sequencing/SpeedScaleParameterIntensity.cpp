/*
 * Provides a multiplier intensity in hundredths that attaches itself to one speed scale for as
 * long as it lives. The constructor fills the taper and then registers with the target, and the
 * destructor withdraws. Texts and values pass through one shared hundredths converter.
 */
#include "Catalogue/Sequencing/SpeedScaleParameterIntensity.h"

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Catalogue/Sequencing/SpeedScaleParameterDescriptor.h"

#include <algorithm>

namespace Corvane
{

namespace
{
// Built on first use and then shared by both text conversions.
const DecimalNumberParameterTextConverter& hundredths()
{
    static const DecimalNumberParameterTextConverter converter (100, false);
    return converter;
}
} // namespace

SpeedScaleParameterIntensity::SpeedScaleParameterIntensity (SpeedScaleParameterDescriptor& target)
    : ModulationIntensityParameterDescriptor (target, nullptr, nullptr, 0, 100), speedScale (target)
{
    taper.addBreakPoint (0.0f, Value::makeInt (0));
    taper.addBreakPoint (0.33f, Value::makeInt (100));
    taper.addBreakPoint (0.67f, Value::makeInt (1000));
    taper.addBreakPoint (1.0f, Value::makeInt (10000));
    speedScale.setSharedIntensity (this);
}

// The target is held by reference and called here, so it must outlive this intensity.
SpeedScaleParameterIntensity::~SpeedScaleParameterIntensity()
{
    speedScale.setSharedIntensity (nullptr);
}

std::int32_t SpeedScaleParameterIntensity::getMinInt() const { return 0; }
std::int32_t SpeedScaleParameterIntensity::getMaxInt() const { return 10000; }

std::string SpeedScaleParameterIntensity::convertValueToText (const Value& value) const
{
    const auto v = clampedInt (value);
    auto text = hundredths().valueToText (v) + "x";
    if (v == 100)
        text += " (Off)";
    return text;
}

// Undoes the display text: "1.00x (Off)" is cut at the "x" to "1.00" and gives 100. For "2.5 x"
// the cut leaves a trailing space, which is dropped before parsing. Results outside the range are
// clamped, so "250x" gives 10000.
Value SpeedScaleParameterIntensity::convertTextToValue (const std::string& text) const
{
    auto number = text;
    if (const auto cut = number.find_first_of ("x("); cut != std::string::npos)
        number.erase (cut);
    while (! number.empty() && number.back() == ' ')
        number.pop_back();
    return Value::makeInt (std::clamp (hundredths().textToValue (number), getMinInt(), getMaxInt()));
}

std::string SpeedScaleParameterIntensity::getUnitText() const { return {}; }
const ParameterControlTaper* SpeedScaleParameterIntensity::getControlTaper() const { return &taper; }

} // namespace Corvane
