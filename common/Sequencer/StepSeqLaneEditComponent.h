/*
 * Declares a lane panel with a single button of its own, added to the controls and layout it
 * inherits.
 */
#pragma once

#include "common/Sequencer/LaneEditComponent.h"

namespace Corvane::Common
{
/** The step-sequencer lane's panel: "Use Shape". */
class SequencerComponent::StepSeqLaneEditComponent : public SequencerComponent::LaneEditComponent
{
public:
    StepSeqLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager,
                              LaneParameterModel& model);
    ~StepSeqLaneEditComponent() override;
    void resized() override;

    /** "Use Shape". */
    SimpleParameterTextButton& getUseShape() const noexcept { return *useShape; }

private:
    // Created by the constructor and owned here; references from the getter are valid only while
    // the panel exists.
    std::unique_ptr<SimpleParameterTextButton> useShape;
};
} // namespace Corvane::Common
