#include "Sequencing/SequenceControlStepIndex.h"

#include "Sequencing/SequenceControl.h"

namespace Corvane
{
SequenceControlStepIndex::SequenceControlStepIndex (const char* name, SequenceControl& owner, bool fixed)
    : DynamicallyNullableObjectIndex (name, nullptr), control (owner), fixedRange (fixed)
{
    createModulationIntensityDescriptor();
    // The owner is still being built, its other indices too: nothing to check against yet.
    following = true;
    setIndex (getIndex());
    following = false;
}

std::int32_t SequenceControlStepIndex::getMinIndex() const
{
    return fixedRange ? 0 : DynamicallyNullableObjectIndex::getMinIndex();
}

std::int32_t SequenceControlStepIndex::getMaxIndex() const
{
    return fixedRange ? fixedMaximum : DynamicallyNullableObjectIndex::getMaxIndex();
}

void SequenceControlStepIndex::setValue (const Value& value, std::int32_t changeType)
{
    DynamicallyNullableObjectIndex::setValue (following ? value : control.constrainStepIndex (*this, value), changeType);
}

// While the indices follow their steps one after the other, a sibling may not have moved yet:
// checking against it then would stop an index short of its step.
void SequenceControlStepIndex::objectChildAdded (Object* parent, std::int32_t index, std::int32_t count)
{
    following = true;
    DynamicallyNullableObjectIndex::objectChildAdded (parent, index, count);
    following = false;
}

void SequenceControlStepIndex::objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count)
{
    following = true;
    DynamicallyNullableObjectIndex::objectChildRemoved (parent, index, count);
    following = false;
}

void SequenceControlStepIndex::objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder)
{
    following = true;
    DynamicallyNullableObjectIndex::objectChildRearranged (parent, newOrder);
    following = false;
}
} // namespace Corvane
