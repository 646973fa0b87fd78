#include "product/Panels/SonavexEnvelopesComponent.h"

namespace Corvane::Sonavex
{
SonavexEnvelopesComponent::SonavexEnvelopesComponent (juce::DragAndDropContainer*, Common::ModulationManagerComponent* manager,
                                                      Common::PerformanceParameterModel& performanceModel, int layerIndex)
    : ComponentWithModulationsBase (manager), performance (performanceModel), layer (layerIndex)
{
}
} // namespace Corvane::Sonavex
