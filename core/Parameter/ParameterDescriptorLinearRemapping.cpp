/*
 * Carries a value from one descriptor's range to the other's by linear interpolation. Both public
 * mappings go through `transform` and differ only in which range they pass off as the source. The
 * type of the value itself, not that of the descriptors, picks the float or the integer path.
 */
#include "Parameter/ParameterDescriptorLinearRemapping.h"

#include "Utility/SaturatingCast.h"

namespace Corvane
{
Value ParameterDescriptorLinearRemapping::mapValue (const ParameterDescriptor& descriptor, const Value& value) const
{
    return transform (descriptor, value, true);
}

Value ParameterDescriptorLinearRemapping::mapValueBack (const ParameterDescriptor& descriptor, const Value& value) const
{
    return transform (descriptor, value, false);
}

void ParameterDescriptorLinearRemapping::writeTransform (ZubiProtocolMessage::ParameterDescriptorRemapping&) const {}
void ParameterDescriptorLinearRemapping::readTransform (const ZubiProtocolMessage::ParameterDescriptorRemapping&) {}

ParameterDescriptorRemapping::TransformType ParameterDescriptorLinearRemapping::getTransformType() const
{
    return TRANSFORM_LINEAR;
}

Value ParameterDescriptorLinearRemapping::transform (const ParameterDescriptor& descriptor, const Value& value, bool forward) const
{
    const Value d = descriptor.getMinValue();
    const Value e = descriptor.getMaxValue();
    const Value g = getRemapToDescriptor().getMinValue();
    const Value l = getRemapToDescriptor().getMaxValue();

    // (from min, from max) is the range the value lies in, (to min, to max) the one it goes to.
    const Value& fromMin = forward ? d : g;
    const Value& fromMax = forward ? e : l;
    const Value& toMin = forward ? g : d;
    const Value& toMax = forward ? l : e;

    if (value.isFloat())
    {
        const float span = fromMax.getFloat() - fromMin.getFloat();
        if (span == 0.0f)
            return Value::makeFloat (toMin.getFloat());
        return Value::makeFloat ((value.getFloat() - fromMin.getFloat()) / span * (toMax.getFloat() - toMin.getFloat()) + toMin.getFloat());
    }

    // Differences are taken in 64 bits, because subtracting two 32-bit bounds such as 2147483647
    // and -1 would overflow an int.
    const auto span = static_cast<float> (static_cast<std::int64_t> (fromMax.getInt()) - fromMin.getInt());
    if (span == 0.0f)
        return Value::makeInt (toMin.getInt());
    // For 0..127 onto 0..10, the value 10 gives 10 / 127 * 10 = 0.79 and rounds to 1; mapping 1
    // back gives 12.7, so 13. A round trip through a narrower range is therefore not exact.
    const float quotient = static_cast<float> (static_cast<std::int64_t> (value.getInt()) - fromMin.getInt()) / span;
    const float scaled = quotient * static_cast<float> (static_cast<std::int64_t> (toMax.getInt()) - toMin.getInt());
    // The value is not clamped to the source range, so one outside it extrapolates and the sum may
    // need more than 32 bits.
    const std::int64_t result = static_cast<std::int64_t> (toMin.getInt()) + roundToInt32 (scaled);
    return Value::makeInt (truncateToInt32 (static_cast<double> (result)));
}
} // namespace Corvane
