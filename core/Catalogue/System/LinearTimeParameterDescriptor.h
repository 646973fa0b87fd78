#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Utility/SaturatingCast.h"

#include <string>

namespace Corvane
{
/** A time counted in 1/N seconds, shown in seconds (" sec") from one second up and in
    milliseconds (" msec") below. */
template <int N>
class LinearTimeParameterDescriptor : public ScaledValueParameterDescriptor<N>
{
public:
    /** Makes a time over `minimumSeconds`..`maximumSeconds`. */
    LinearTimeParameterDescriptor (const char* name, float minimumSeconds, float maximumSeconds, bool modulatable, bool engineSynchronised)
        : ScaledValueParameterDescriptor<N> (name, minimumSeconds, maximumSeconds, modulatable, engineSynchronised)
    {
    }

    /** The seconds (value / N) with up to six significant digits and " sec", or the milliseconds
        and " msec" below one second. */
    std::string convertValueToText (const Value& value) const override;
    /** The leading number (digits and points) in seconds, or in milliseconds when "msec" follows
        it, times N and truncated; not clipped. Throws Poco::SyntaxException when no number leads. */
    Value convertTextToValue (const std::string& text) const override;
    /** N: one second per step. */
    std::int32_t getStepSize() const override { return N; }
};

namespace LinearTimeText
{
/** The text of a time in seconds. */
std::string secondsToText (float seconds);
/** The time in seconds that a text gives (see LinearTimeParameterDescriptor). */
double textToSeconds (const std::string& text);
} // namespace LinearTimeText

template <int N>
std::string LinearTimeParameterDescriptor<N>::convertValueToText (const Value& value) const
{
    return LinearTimeText::secondsToText (static_cast<float> (this->clampedInt (value)) / static_cast<float> (N));
}

template <int N>
Value LinearTimeParameterDescriptor<N>::convertTextToValue (const std::string& text) const
{
    return Value::makeInt (truncateToInt32 (LinearTimeText::textToSeconds (text) * N));
}
} // namespace Corvane
