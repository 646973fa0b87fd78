/*
 * Adds one toggle button below the common lane controls, bound to the lane parameter that lets the
 * pitch lane take part in sample selection.
 */
#include "product/Panels/WaveSequenceSampleLaneEditComponent.h"

namespace Corvane::Sonavex
{
WaveSequenceComponent::SampleLaneEditComponent::SampleLaneEditComponent (Common::DatabasePopupOwner& popupOwner,
                                                                        Common::ModulationManagerComponent* manager, LaneParameterModel& lane)
    : LaneEditComponent (popupOwner, manager, lane)
{
    pitchLaneAffectsSampleMap = std::make_unique<Common::SimpleParameterTextButton> (
        manager, lane.getConnection ("Use Pitch Lane For Sample Select"), juce::Colour (0xff626262), getLightAccentColour(),
        "Pitch Lane Affects Sample Map", juce::String());
    pitchLaneAffectsSampleMap->setTooltip ({});
    addAndMakeVisible (*pitchLaneAffectsSampleMap);
}

WaveSequenceComponent::SampleLaneEditComponent::~SampleLaneEditComponent() { pitchLaneAffectsSampleMap.reset(); }

void WaveSequenceComponent::SampleLaneEditComponent::resized()
{
    LaneEditComponent::resized();
    // Valid only after the base class has laid out its controls, since the button goes into the
    // space they leave. With 30 pixels of height left, the gap is 5 and the button 18; with 10
    // left, the gap is 5 and the button 5; with 3 left, the gap takes everything.
    const auto area = getRemainingArea();
    const int gap = juce::jmin (area.getHeight(), 5);
    pitchLaneAffectsSampleMap->setBounds (area.getX(), area.getY() + gap, juce::jmin (area.getWidth(), 170),
                                          juce::jmin (area.getHeight() - gap, 18));
}
} // namespace Corvane::Sonavex
