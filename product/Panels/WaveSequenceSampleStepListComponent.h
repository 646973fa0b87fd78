#pragma once

#include "common/Sequencer/SequencerStepListComponentBase.h"

namespace Corvane::Sonavex
{
/** The sample lane's row of the wave sequence editor: each step shows its multisample's name, and
    holding a step opens the multisample menu. */
class WaveSequenceSampleStepListComponent : public Common::SequencerStepListComponentBase
{
public:
    class SampleStepComponent;

    /** The row of lane 1 for the sample lane model in container. */
    WaveSequenceSampleStepListComponent (Common::ModulationManagerComponent* manager, Common::SequencerStepListsComponent& container,
                                         LaneParameterModel& sampleLane);
    ~WaveSequenceSampleStepListComponent() override;

    /** Rebinds the row and each step to the new lane's multisamples. */
    void setLaneModel (LaneParameterModel& model) override;
    /** "VeskStep". */
    juce::String getStepTypeName() override { return "VeskStep"; }

    /** The sample step at index 0 to 63. */
    SampleStepComponent& getSampleStep (int index) const;
};
} // namespace Corvane::Sonavex
