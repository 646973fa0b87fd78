#pragma once

#include "Parameter/DynamicSizeObjectGroup.h"
#include "Sequencing/RhythmicStepGeneratorLaneBase.h"
#include "Sequencing/SequenceControlledStepList.h"
#include "Storage/TypedStorableObjectBase.h"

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
    /** The step's stored type ("TimingStep" for a timing lane), so that steps can be pasted in. */
    const char* getChildTypeName() const override
    {
        using StoredStep = std::remove_pointer_t<decltype (storedMessageOf (static_cast<const Step*> (nullptr)))>;
        return StoredStep::descriptor()->name().c_str();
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
    // The message a step is stored as, found from its storage base.
    template <typename Message, typename Base>
    static Message* storedMessageOf (const TypedStorableObjectBase<Message, Base>*);

    RhythmicStepGeneratorLaneBase* lane;
};
} // namespace Corvane
