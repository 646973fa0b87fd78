#include "product/Panels/SonavexLfosComponent.h"

namespace Corvane::Sonavex
{
SonavexLfosComponent::SonavexLfosComponent (juce::DragAndDropContainer*, Common::ModulationManagerComponent* manager,
                                            Common::ParameterModelSection& patchModel)
    : ComponentWithModulationsBase (manager), patch (patchModel)
{
}
} // namespace Corvane::Sonavex
