#include "common/Panels/PerformanceSetupComponent.h"

#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
PerformanceSetupComponent::PerformanceSetupComponent (DatabasePopupOwner*, ModulationManagerComponent* manager,
                                                      PerformanceParameterModel& performance)
    : ComponentWithModulationsBase (manager)
{
    heading.setColour (juce::Label::textColourId, juce::Colour (CommonLookAndFeel::lightGrey));
    addAndMakeVisible (heading);
    volume = std::make_unique<KnobWithLabel> (manager, performance.getConnection ("Volume"), "Vol");
    tempo = std::make_unique<KnobWithLabel> (manager, performance.getConnection ("Tempo"), "Tempo");
    addAndMakeVisible (*volume);
    addAndMakeVisible (*tempo);
}

PerformanceSetupComponent::~PerformanceSetupComponent() = default;

void PerformanceSetupComponent::resized()
{
    auto area = getLocalBounds().reduced (5);
    heading.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), 18)));
    area.removeFromTop (juce::jmin (area.getHeight(), 5));
    const auto knobHeight = juce::jmin (area.getHeight(), 80);
    volume->setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), 60)).withHeight (knobHeight));
    tempo->setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), 60)).withHeight (knobHeight));
}

void PerformanceSetupComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    for (auto* knob : { volume.get(), tempo.get() })
        if (auto* connection = knob->getConnection())
            connections.addIfNotAlreadyThere (connection);
}
} // namespace Corvane::Common
