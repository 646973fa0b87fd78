/*
 * Adds one parameter button to the common lane panel: the constructor binds it to the lane model's
 * connection, and the layout puts it into the space the base class leaves.
 */
#include "common/Sequencer/ShapeLaneEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::ShapeLaneEditComponent::ShapeLaneEditComponent (DatabasePopupOwner& popupOwner,
                                                                    ModulationManagerComponent* manager,
                                                                    LaneParameterModel& model)
    : LaneEditComponent (popupOwner, manager, model)
{
    controlsVolume =
        std::make_unique<SimpleParameterTextButton> (manager, model.getConnection ("Controls Volume"), getOffColour(),
                                                     getOnColour(), juce::String(), juce::String());
    addAndMakeVisible (*controlsVolume);
}

SequencerComponent::ShapeLaneEditComponent::~ShapeLaneEditComponent() = default;

void SequencerComponent::ShapeLaneEditComponent::resized()
{
    // The base lays out its own controls first; the remaining area is read after that.
    LaneEditComponent::resized();
    const auto R = getRemainingArea();
    const int y = R.getY() + 5;
    // The 5 pixel gap above the button is taken off the height on offer.
    controlsVolume->setBounds (R.getX(), y, atMost (R.getWidth(), 120), atMost (R.getBottom() - y, 18));
}
} // namespace Corvane::Common
