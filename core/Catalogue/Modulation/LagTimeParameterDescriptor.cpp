/*
 * Keeps a lag time as whole milliseconds and translates it to and from text that carries its own
 * unit. The constructor turns the range from seconds into ints and shapes the knob's taper over
 * the same range. Parsing works in seconds throughout and returns to milliseconds only in the last
 * step.
 */
#include "Catalogue/Modulation/LagTimeParameterDescriptor.h"

#include "Parameter/ScaledFloatParameterStorageConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace Corvane
{

namespace
{
// Rounds to the nearest millisecond, so a float product just below a whole number does not lose
// one.
std::int32_t milliseconds (float seconds)
{
    return static_cast<std::int32_t> (std::lroundf (seconds * 1000.0f));
}

// The default float format of a stream: six significant digits, no trailing zeros.
std::string streamText (float number)
{
    std::ostringstream stream;
    // The classic locale keeps the decimal point a dot whatever the global locale is, which the
    // parser below relies on.
    stream.imbue (std::locale::classic());
    stream << number;
    return stream.str();
}
} // namespace

LagTimeParameterDescriptor::LagTimeParameterDescriptor (const char* descriptorName, float minimumSeconds, float maximumSeconds,
                                                        bool modulatable, bool engineSynchronised)
    : BasicParameterDescriptor (descriptorName, milliseconds (minimumSeconds), milliseconds (maximumSeconds), nullptr, NUMERIC_INT,
                                &ScaledFloatParameterStorageConverter<1000>::getInstance(), modulatable, engineSynchronised),
      taper (*this, minimumSeconds, maximumSeconds, 3.0f)
{
}

std::string LagTimeParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto v = clampedInt (value);
    const float seconds = static_cast<float> (v) * 0.001f;
    // 1500 gives "1.5 sec" and 999 gives "999 msec".
    if (seconds >= 1.0f)
        return streamText (seconds) + " sec";
    return streamText (static_cast<float> (v)) + " msec";
}

Value LagTimeParameterDescriptor::convertTextToValue (const std::string& text) const
{
    const auto start = text.find_first_not_of (' ');
    if (start == std::string::npos)
        return Value::makeInt (0);
    // The number ends at the first character that is neither digit nor dot, so a leading minus
    // leaves it empty and the result is 0.
    const auto end = text.find_first_not_of ("0123456789.", start);
    const auto number = text.substr (start, end == std::string::npos ? std::string::npos : end - start);
    if (number.empty() || number.find_first_of ("0123456789") == std::string::npos)
        return Value::makeInt (0);

    std::istringstream stream (number);
    stream.imbue (std::locale::classic());
    double seconds = 0;
    if (! (stream >> seconds))
        return Value::makeInt (0);
    // The unit may stand anywhere after the number but must be lower case: "250 msec" becomes 0.25
    // seconds.
    if (end != std::string::npos && text.find ("msec", end) != std::string::npos)
        seconds *= 0.001;

    // Fractions of a millisecond are dropped. Clamping happens while the value is still a double,
    // since casting one beyond the int range would be undefined.
    const auto ms = std::trunc (seconds * 1000.0);
    return Value::makeInt (static_cast<std::int32_t> (std::clamp (ms, static_cast<double> (getMinInt()), static_cast<double> (getMaxInt()))));
}

std::string LagTimeParameterDescriptor::getUnitText() const { return {}; }
std::int32_t LagTimeParameterDescriptor::getStepSize() const { return 1000; }
const ParameterControlTaper* LagTimeParameterDescriptor::getControlTaper() const { return &taper; }

} // namespace Corvane
