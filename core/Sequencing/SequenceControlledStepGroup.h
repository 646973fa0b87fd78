#pragma once

#include "Parameter/DynamicSizeObjectGroup.h"
#include "Sequencing/RhythmicStepGeneratorLaneBase.h"
#include "Sequencing/SequenceControlledStepList.h"

#include <type_traits>

namespace Corvane
{
/** A step list: a group of at most 64 steps of one class, linked to its lane's sequence control.
    Steps that take their lane are made with it. */
template <typename Step, typename Lane>
class SequenceControlledStepGroup : public DynamicSizeObjectGroupBase, public SequenceControlledStepList
{
public:
    /** The most steps of a lane. */
    static constexpr std::int32_t maxNumSteps = 64;

    /** The class of the lane that owns such a list. */
    using LaneType = Lane;

    /** An empty list of `lane` (may be none), which is a `Lane`. */
    SequenceControlledStepGroup (const char* name, RhythmicStepGeneratorLaneBase* owningLane)
        : DynamicSizeObjectGroupBase (name), lane (owningLane)
    {
    }
    /** 64. */
    std::int32_t getMaxNumChildren() const override { return maxNumSteps; }
    /** A new step named after the index. */
    ServerObject* createChild (std::int32_t index) override
    {
        if constexpr (std::is_constructible_v<Step, const char*, Lane*>)
            return new Step (getChildNameForIndex (index), getLane());
        else
            return new Step (getChildNameForIndex (index));
    }
    /** The list itself. */
    ServerObject* getStepGroup() override { return this; }

    /** The step at an index, or none. */
    Step* getStep (std::int32_t index) const
    {
        return index >= 0 && index < getNumChildren() ? static_cast<Step*> (getChild (index)) : nullptr;
    }
    /** The owning lane. */
    Lane* getLane() const noexcept { return static_cast<Lane*> (lane); }

private:
    RhythmicStepGeneratorLaneBase* lane;
};
} // namespace Corvane
