/*
 * Names the two ends and the centre of a -100..100 curve and shows signed whole numbers in
 * between. Both text conversions are overridden here, so the base's clamping in them does not
 * apply.
 */
#include "Parameter/Descriptors/CrossfadeShapeParameterDescriptor.h"

#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Utility/SaturatingCast.h"

#include <Poco/NumberParser.h>

namespace Corvane
{

CrossfadeShapeParameterDescriptor::CrossfadeShapeParameterDescriptor (const char* descriptorName, bool modulatable)
    : BasicParameterDescriptor (descriptorName, -100, 100, &IntegerNumberParameterTextConverter<1>::getInstance(),
                                NUMERIC_INT, nullptr, modulatable, true)
{
}

std::string CrossfadeShapeParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto v = value.getInt();
    if (v == -100)
        return "Log";
    if (v == 0)
        return "Linear";
    if (v == 100)
        return "Exp";
    return v > 0 ? "+" + std::to_string (v) : std::to_string (v);
}

Value CrossfadeShapeParameterDescriptor::convertTextToValue (const std::string& text) const
{
    // The search is case-sensitive and accepts the word anywhere in the text; "exp" matches
    // nothing, fails the number parse below and gives 0.
    if (text.find ("Log") != std::string::npos)
        return Value::makeInt (-100);
    if (text.find ("Linear") != std::string::npos)
        return Value::makeInt (0);
    if (text.find ("Exp") != std::string::npos)
        return Value::makeInt (100);

    double number = 0.0;
    if (! Poco::NumberParser::tryParseFloat (text, number))
        return Value::makeInt (0);
    // "250" comes back as 250, so a caller that needs the range must call clipValue afterwards.
    return Value::makeInt (roundToInt32 (static_cast<float> (number)));
}

} // namespace Corvane
