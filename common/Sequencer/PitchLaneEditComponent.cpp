/*
 * Creates the pitch lane's four parameter widgets from the lane model's named connections and
 * places them in the area the base panel leaves free. The base constructor builds the generic
 * controls first, and resized() keeps the same order, so these widgets sit below them.
 */
#include "common/Sequencer/PitchLaneEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::PitchLaneEditComponent::PitchLaneEditComponent (DatabasePopupOwner& popupOwner,
                                                                    ModulationManagerComponent* manager,
                                                                    LaneParameterModel& model)
    : LaneEditComponent (popupOwner, manager, model)
{
    useShape = std::make_unique<SimpleParameterTextButton> (manager, model.getConnection ("Use Shape"), getOffColour(),
                                                            getOnColour(), juce::String(), juce::String());
    fitToScale = std::make_unique<SimpleParameterTextButton> (
        manager, model.getConnection ("Use Scale"), getOffColour(), getOnColour(), "Fit to Scale", "Fit to Scale");
    baseKey = std::make_unique<PopupMenuLabel> (manager, model.getConnection ("Scale Base Key"), 11,
                                                juce::Justification::centredLeft);
    scaleType = std::make_unique<PopupMenuLabel> (manager, model.getConnection ("Scale Type"), 11,
                                                  juce::Justification::centredLeft);

    for (juce::Component* c :
         std::initializer_list<juce::Component*> { useShape.get(), fitToScale.get(), baseKey.get(), scaleType.get() })
        addAndMakeVisible (c);
}

SequencerComponent::PitchLaneEditComponent::~PitchLaneEditComponent() = default;

void SequencerComponent::PitchLaneEditComponent::resized()
{
    // The base layout has to run first, because getRemainingArea() returns what it has left over.
    LaneEditComponent::resized();
    const auto R = getRemainingArea();
    const int y = R.getY() + atMost (R.getHeight(), 5);
    const int rowHeight = atMost (R.getBottom() - y, 36);
    const int uw = atMost (R.getWidth(), 95);
    useShape->setBounds (R.getX(), y, uw, atMost (rowHeight, 18));

    int x = R.getX() + uw + atMost (R.getWidth() - uw, 10);
    const int fw = atMost (R.getRight() - x, 140);
    const int fh = atMost (rowHeight, 17);
    fitToScale->setBounds (x, y, fw, fh);
    // The scale row starts 2 below the button. A full row of 36 gives fh 17 and a lower height of
    // 17; a row cut to 10 gives fh 10 and a lower height of 0, so nothing overlaps.
    const int lowerY = y + juce::jmin (rowHeight, fh + 2);
    const int lowerHeight = juce::jmax (0, y + rowHeight - lowerY);
    const int bw = atMost (R.getRight() - x, 30);
    baseKey->setBounds (x, lowerY, bw, lowerHeight);
    // With enough width the right edges line up: 30 + 2 + 108 equals the 140 of the button above.
    x += bw + atMost (R.getRight() - x - bw, 2);
    scaleType->setBounds (x, lowerY, atMost (R.getRight() - x, 108), lowerHeight);
}
} // namespace Corvane::Common
