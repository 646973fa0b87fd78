#pragma once

#include "common/Sequencer/SequencerStepListsComponent.h"

namespace Corvane::Common
{
class ModulationManagerComponent;
}

namespace Corvane::Sonavex
{
class WaveSequenceParameterModel;

/** The six rows of the wave sequence editor (timing, sample, pitch, shape, gate, step sequence)
    and their look. The rows report their selection to the editor that owns this component. */
class WaveSequenceStepListsComponent : public Common::SequencerStepListsComponent
{
public:
    /** The rows of lane indices laneStart to laneEnd - 1 over waveSequence; dragContainer (may be
        null) lets the step sequence lane's button start modulation drags. */
    WaveSequenceStepListsComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager,
                                    WaveSequenceParameterModel& waveSequence, Common::SequencerComponentBase& owner, int laneStart, int laneEnd);
    ~WaveSequenceStepListsComponent() override;

    /** Look-and-feel colour 9. */
    juce::Colour getSelectionColour() override;
    /** This component's colour 36. */
    juce::Colour getValueTextColour (bool playing, bool selected, int lane) override;
    /** 0xff353535 for the playing step, else look-and-feel colour 0. */
    juce::Colour getValueBarColour (bool playing, bool selected, int lane) override;
    /** Lights each row's playing step from its lane's record: timing 7, the value lanes 0 to 4. */
    void setPlayingSteps (const LaneStatus& status) override;

    /** The record of the lane status that belongs to an editor lane index. */
    static int statusRecordOfLane (int laneIndex) noexcept { return laneIndex == 0 ? 7 : laneIndex - 1; }

    /** The row of a lane index, or null when it was not built. */
    Common::SequencerStepListComponentBase* getRow (int laneIndex) const;

private:
    std::vector<std::unique_ptr<Common::SequencerStepListComponentBase>> ownedRows;
};
} // namespace Corvane::Sonavex
