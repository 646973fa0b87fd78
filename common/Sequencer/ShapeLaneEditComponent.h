/*
 * Declares the common lane panel extended by one button, which the constructor creates and the
 * panel owns for its whole life.
 */
#pragma once

#include "common/Sequencer/LaneEditComponent.h"

namespace Corvane::Common
{
/** The shape lane's panel: "Controls Volume". */
class SequencerComponent::ShapeLaneEditComponent : public SequencerComponent::LaneEditComponent
{
public:
    ShapeLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager,
                            LaneParameterModel& model);
    ~ShapeLaneEditComponent() override;
    void resized() override;

    /** "Controls Volume". */
    SimpleParameterTextButton& getControlsVolume() const noexcept { return *controlsVolume; }

private:
    // Set in the constructor and not replaced later, so the getter can dereference it unchecked.
    std::unique_ptr<SimpleParameterTextButton> controlsVolume;
};
} // namespace Corvane::Common
