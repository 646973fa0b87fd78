#pragma once

#include "Sequencing/RhythmicStepGeneratorLaneBase.h"

#include <google/protobuf/repeated_field.h>

#include <algorithm>

namespace Corvane
{
/** A lane with its step list as second child, linked to its sequence control, and the storage of
    steps that every lane shares. */
template <typename StepList, typename Message>
class RhythmicStepGeneratorLaneWithStepList : public RhythmicStepGeneratorLaneBase
{
public:
    /** The lane with an empty "Step List". */
    RhythmicStepGeneratorLaneWithStepList (const char* name, std::int32_t laneSlot, bool loopOnly)
        : RhythmicStepGeneratorLaneBase (name, laneSlot, loopOnly), stepList ("Step List", this)
    {
        addChild (&stepList);
        stepList.setSequenceControl (&sequenceControl);
        sequenceControl.setStepList (&stepList);
    }

    /** The step list's sequence part. */
    SequenceControlledStepList* getSequenceControlledStepList() override { return &stepList; }
    /** "Step List". */
    StepList& getStepList() noexcept { return stepList; }

protected:
    /** One element per step, each written by its step. */
    template <typename StepMessage>
    void writeSteps (google::protobuf::RepeatedPtrField<StepMessage>& steps)
    {
        for (std::int32_t i = 0; i < stepList.getNumChildren(); ++i)
            if (auto* step = stepList.getStep (i))
                step->writeToMessage (*steps.Add());
    }

    /** Resizes the list to the elements (at most 64), lets step k read element k, and re-links
        the sequence control. */
    template <typename StepMessage>
    void readSteps (const google::protobuf::RepeatedPtrField<StepMessage>& steps)
    {
        stepList.setNumChildren (std::min (steps.size(), StepList::maxNumSteps));
        for (std::int32_t i = 0; i < stepList.getNumChildren(); ++i)
            if (auto* step = stepList.getStep (i))
                step->readFromMessage (steps.Get (i));
        sequenceControl.setStepList (&stepList);
    }

    /** The step list. */
    StepList stepList;
};
} // namespace Corvane
