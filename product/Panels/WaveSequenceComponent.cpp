#include "product/Panels/WaveSequenceComponent.h"

namespace Corvane::Sonavex
{
WaveSequenceComponent::WaveSequenceComponent (Common::DatabasePopupOwner*, juce::DragAndDropContainer*, Common::ModulationManagerComponent* manager,
                                              WaveSequenceParameterModel& waveSequence, int layerIndex)
    : ComponentWithModulationsBase (manager), model (waveSequence), layer (layerIndex)
{
}
} // namespace Corvane::Sonavex
