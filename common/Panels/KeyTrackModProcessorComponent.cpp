#include "common/Panels/KeyTrackModProcessorComponent.h"

namespace Corvane::Common
{
KeyTrackModProcessorComponent::KeyTrackModProcessorComponent (juce::DragAndDropContainer*, ModulationManagerComponent* manager,
                                                              ParameterModelSection& patchModel)
    : ComponentWithModulationsBase (manager), patch (patchModel)
{
}
} // namespace Corvane::Common
