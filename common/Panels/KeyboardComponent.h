#pragma once

#include "common/Panels/PerformanceSetupComponent.h"

namespace Corvane::Common
{
class GlobalParameterModel;

/** The "Keyboard & Setup" tab of one layer.
    Stand-in: only the performance setup; the layer setup, the zones and the keybed come later. */
class KeyboardComponent : public ComponentWithModulationsBase
{
public:
    /** The tab of layer, over the performance and global sections. */
    KeyboardComponent (DatabasePopupOwner* popupOwner, juce::DragAndDropContainer* dragContainer, ModulationManagerComponent* manager,
                       PerformanceParameterModel& performance, GlobalParameterModel& global, int layer);

    /** The performance setup in the top band's first 440 pixels. */
    void resized() override;

    /** The performance setup panel. */
    PerformanceSetupComponent& getPerformanceSetup() noexcept { return performanceSetup; }
    /** The layer the tab shows. */
    int getLayer() const noexcept { return layer; }

private:
    PerformanceSetupComponent performanceSetup;
    int layer;
};
} // namespace Corvane::Common
