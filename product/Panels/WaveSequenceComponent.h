#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Common
{
class DatabasePopupOwner;
}

namespace Corvane::Sonavex
{
class WaveSequenceParameterModel;

/** The wave sequence editor of one layer.
    Stand-in: an empty panel until the wave sequence editor with its lanes and step lists completes it. */
class WaveSequenceComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The editor of waveSequence for the layer of layerIndex. */
    WaveSequenceComponent (Common::DatabasePopupOwner* popupOwner, juce::DragAndDropContainer* dragContainer,
                           Common::ModulationManagerComponent* manager, WaveSequenceParameterModel& waveSequence, int layerIndex);

    /** The wave sequence section. */
    WaveSequenceParameterModel& getModel() const noexcept { return model; }
    /** The layer's index. */
    int getLayerIndex() const noexcept { return layer; }

private:
    WaveSequenceParameterModel& model;
    int layer;
};
} // namespace Corvane::Sonavex
