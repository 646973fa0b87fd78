#include "product/Panels/SonavexModKnobsComponent.h"

namespace Corvane::Sonavex
{
SonavexModKnobsComponent::SonavexModKnobsComponent (juce::DragAndDropContainer*, Common::ModulationManagerComponent* manager,
                                                    SonavexParameterModel& productModel, int startLayer)
    : ComponentWithModulationsBase (manager), model (productModel), layer (startLayer)
{
}

void SonavexModKnobsComponent::setLayer (int newLayer)
{
    layer = newLayer;
}
} // namespace Corvane::Sonavex
