/*
 * Puts one extra parameter button below the controls that the lane panels share. The constructor
 * takes the connection from the lane model, and each layout positions the button in whatever area
 * the base class has left.
 */
#include "common/Sequencer/StepSeqLaneEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::StepSeqLaneEditComponent::StepSeqLaneEditComponent (DatabasePopupOwner& popupOwner,
                                                                        ModulationManagerComponent* manager,
                                                                        LaneParameterModel& model)
    : LaneEditComponent (popupOwner, manager, model)
{
    useShape = std::make_unique<SimpleParameterTextButton> (manager, model.getConnection ("Use Shape"), getOffColour(),
                                                            getOnColour(), juce::String(), juce::String());
    addAndMakeVisible (*useShape);
}

SequencerComponent::StepSeqLaneEditComponent::~StepSeqLaneEditComponent() = default;

void SequencerComponent::StepSeqLaneEditComponent::resized()
{
    // Has to come before getRemainingArea, so that the area is read after the base's layout.
    LaneEditComponent::resized();
    const auto R = getRemainingArea();
    const int y = R.getY() + 5;
    // The height on offer is measured from y, which already includes the 5 pixel gap.
    useShape->setBounds (R.getX(), y, atMost (R.getWidth(), 95), atMost (R.getBottom() - y, 18));
}
} // namespace Corvane::Common
