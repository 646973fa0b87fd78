#pragma once

#include "Parameter/ParameterDescriptorRemapping.h"

namespace Corvane
{
/** Converts values linearly between the range of the parameter's own descriptor and that of the
    remap-to descriptor: floats stay floats, everything else is converted as ints and rounded. */
class ParameterDescriptorLinearRemapping : public ParameterDescriptorRemapping
{
public:
    /** `transform` forward. */
    Value mapValue (const ParameterDescriptor& descriptor, const Value& value) const override;
    /** `transform` backward. */
    Value mapValueBack (const ParameterDescriptor& descriptor, const Value& value) const override;
    /** Nothing: a linear remapping has no table. */
    void writeTransform (ZubiProtocolMessage::ParameterDescriptorRemapping& message) const override;
    /** Nothing: a linear remapping has no table. */
    void readTransform (const ZubiProtocolMessage::ParameterDescriptorRemapping& message) override;
    /** TRANSFORM_LINEAR. */
    TransformType getTransformType() const override;

    /** Maps `value` from `descriptor`'s range onto the remap-to range (forward) or back. An empty
        source range maps onto the other range's minimum. */
    virtual Value transform (const ParameterDescriptor& descriptor, const Value& value, bool forward) const;
};
} // namespace Corvane
