#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"

#include "Parameter/SlopedDiscreteRange.pb.h"

namespace Corvane
{
/** The texts and stored curve numbers of ParameterDescriptorCurveType. */
inline constexpr ChoiceList<ZubiProtocolMessage::SlopedDiscreteRange_Curve, 2> curveTypeChoices {
    { "Linear", "Exponential" },
    { ZubiProtocolMessage::SlopedDiscreteRange_Curve_CURVE_LINEAR, ZubiProtocolMessage::SlopedDiscreteRange_Curve_CURVE_EXPONENTIAL }
};

/** The curve of a zone's fade: "Linear" or "Exponential". */
class ParameterDescriptorCurveType : public ChoiceListParameterDescriptor<curveTypeChoices>
{
public:
    using Base::Base;
};
} // namespace Corvane
