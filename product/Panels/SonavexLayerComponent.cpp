#include "product/Panels/SonavexLayerComponent.h"

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Sonavex
{
SonavexLayerComponent::SonavexLayerComponent (Common::DatabasePopupOwner*, juce::DragAndDropContainer*, Common::ModulationManagerComponent* manager,
                                              Common::ParameterModelSection& layerModel, int layerIndex)
    : ComponentWithModulationsBase (manager), layer (layerModel), index (layerIndex)
{
}

void SonavexLayerComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (Common::CommonLookAndFeel::panelBackgroundColourId));
}
} // namespace Corvane::Sonavex
