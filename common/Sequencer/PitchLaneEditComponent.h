#pragma once

#include "common/Sequencer/LaneEditComponent.h"

namespace Corvane::Common
{
/** The pitch lane's panel: use shape, fit to scale, base key and scale type. */
class SequencerComponent::PitchLaneEditComponent : public SequencerComponent::LaneEditComponent
{
public:
    PitchLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager,
                            LaneParameterModel& model);
    ~PitchLaneEditComponent() override;
    void resized() override;

    /** "Use Shape". */
    SimpleParameterTextButton& getUseShape() const noexcept { return *useShape; }
    /** "Fit to Scale". */
    SimpleParameterTextButton& getFitToScale() const noexcept { return *fitToScale; }
    /** The scale's base key. */
    PopupMenuLabel& getBaseKey() const noexcept { return *baseKey; }
    /** The scale type. */
    PopupMenuLabel& getScaleType() const noexcept { return *scaleType; }

private:
    std::unique_ptr<SimpleParameterTextButton> useShape;
    std::unique_ptr<SimpleParameterTextButton> fitToScale;
    std::unique_ptr<PopupMenuLabel> baseKey;
    std::unique_ptr<PopupMenuLabel> scaleType;
};
} // namespace Corvane::Common
