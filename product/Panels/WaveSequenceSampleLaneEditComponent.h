#pragma once

#include "common/Sequencer/LaneEditComponent.h"
#include "product/Panels/WaveSequenceComponent.h"

namespace Corvane::Sonavex
{
/** The sample lane's panel: the common lane controls and "Pitch Lane Affects Sample Map". */
class WaveSequenceComponent::SampleLaneEditComponent : public Common::SequencerComponent::LaneEditComponent
{
public:
    /** The panel over the sample lane; popupOwner serves the lane selector. */
    SampleLaneEditComponent (Common::DatabasePopupOwner& popupOwner, Common::ModulationManagerComponent* manager, LaneParameterModel& sampleLane);
    ~SampleLaneEditComponent() override;

    void resized() override;

    /** "Pitch Lane Affects Sample Map". */
    Common::SimpleParameterTextButton& getPitchLaneAffectsSampleMap() const noexcept { return *pitchLaneAffectsSampleMap; }

private:
    std::unique_ptr<Common::SimpleParameterTextButton> pitchLaneAffectsSampleMap;
};
} // namespace Corvane::Sonavex
