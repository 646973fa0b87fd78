#include "common/Panels/KeyboardComponent.h"

namespace Corvane::Common
{
KeyboardComponent::KeyboardComponent (DatabasePopupOwner* popupOwner, juce::DragAndDropContainer*, ModulationManagerComponent* manager,
                                      PerformanceParameterModel& performance, GlobalParameterModel&, int layerIndex)
    : ComponentWithModulationsBase (manager), performanceSetup (popupOwner, manager, performance), layer (layerIndex)
{
    addAndMakeVisible (performanceSetup);
}

void KeyboardComponent::resized()
{
    const auto width = juce::jmax (getWidth() - 10, 0);
    const auto height = juce::jmax (getHeight() - 10, 0);
    performanceSetup.setBounds (5, 5, juce::jmin (width, 440), juce::jmin (height, 140));
}
} // namespace Corvane::Common
