#pragma once

#include "common/Sequencer/SequencerComponent.h"

namespace Corvane::Common
{
class DatabasePopupOwner;
}

namespace Corvane::Sonavex
{
class WaveSequenceParameterModel;
class WaveSequenceStepListsComponent;

/** The wave sequence editor of one layer: the sequencer editor with the six lanes of the
    instrument's wave sequence, their lane and step panels and the master control's selector. */
class WaveSequenceComponent : public Common::SequencerComponent
{
public:
    class SampleLaneEditComponent;
    class GateLaneEditComponent;
    class SampleStepEditComponent;
    class GateStepEditComponent;

    /** The editor of waveSequence for the layer of layerIndex; popupOwner serves the selectors,
        dragContainer (may be null) runs modulation drags from the step sequence lane's button. */
    WaveSequenceComponent (Common::DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer,
                           Common::ModulationManagerComponent* manager, WaveSequenceParameterModel& waveSequence, int layerIndex);
    ~WaveSequenceComponent() override;

    /** The step lists. */
    WaveSequenceStepListsComponent& getWaveSequenceStepLists() const;

    /** The on colour of the toggle buttons: the accent blue lightened by a sixth (0xff2a7adb). */
    static juce::Colour getLightAccentColour();
};
} // namespace Corvane::Sonavex
