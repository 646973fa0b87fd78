#pragma once

#include "Parameter/DynamicSizeObjectGroup.h"
#include "SampleBank/DynamicMultiSampleSetVelocityZone.h"

namespace Corvane
{
/** The "Velocity Layers" of a multisample set: zone slots without a fixed maximum, named by index. */
class DynamicMultiSampleSetVelocityZoneList : public DynamicSizeObjectGroup<DynamicMultiSampleSetVelocityZone, 0>
{
public:
    using DynamicSizeObjectGroup::DynamicSizeObjectGroup;

    /** "DynamicMultiSampleSetVelocityZone". */
    const char* getChildTypeName() const override { return "DynamicMultiSampleSetVelocityZone"; }

    /** The slot at an index, or null. */
    DynamicMultiSampleSetVelocityZone* getSlot (std::int32_t index) const
    {
        return dynamic_cast<DynamicMultiSampleSetVelocityZone*> (getChild (index));
    }
};
} // namespace Corvane
