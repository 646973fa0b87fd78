#pragma once

#include "common/Panels/KeyZonesComponent.h"
#include "common/Panels/KeybedComponent.h"
#include "common/Panels/LayerSetupComponent.h"
#include "common/Panels/PerformanceSetupComponent.h"
#include "common/Panels/VelocityZonesComponent.h"
#include "common/Widgets/DividerComponent.h"

namespace Corvane::Common
{
class GlobalParameterModel;

/** The "Keyboard & Setup" tab of one layer: the performance setup, the layer setup and the key and
    velocity zones side by side in a top band, and the playable keybed below them. */
class KeyboardComponent : public ComponentWithModulationsBase
{
public:
    /** The tab of layer, over the performance and global sections. */
    KeyboardComponent (DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer, ModulationManagerComponent* manager,
                       PerformanceParameterModel& performance, GlobalParameterModel& global, int layer);
    ~KeyboardComponent() override;

    void resized() override;

    /** The performance setup panel. */
    PerformanceSetupComponent& getPerformanceSetup() noexcept { return *performanceSetup; }
    /** The layer setup panel. */
    LayerSetupComponent& getLayerSetup() noexcept { return *layerSetup; }
    /** The key zones panel. */
    KeyZonesComponent& getKeyZones() noexcept { return *keyZones; }
    /** The velocity zones panel. */
    VelocityZonesComponent& getVelocityZones() noexcept { return *velocityZones; }
    /** The keybed. */
    KeybedComponent& getKeybed() noexcept { return *keybed; }
    /** The line under the top band. */
    DividerComponent& getHorizontalDivider() noexcept { return *horizontalDivider; }
    /** The lines between the panels of the top band, left to right. */
    DividerComponent& getVerticalDivider (int index) noexcept { return *verticalDividers[(size_t) index]; }
    /** The layer the tab shows. */
    int getLayer() const noexcept { return layer; }

private:
    std::unique_ptr<KeybedComponent> keybed;
    std::unique_ptr<DividerComponent> horizontalDivider;
    std::unique_ptr<PerformanceSetupComponent> performanceSetup;
    std::unique_ptr<LayerSetupComponent> layerSetup;
    std::unique_ptr<KeyZonesComponent> keyZones;
    std::unique_ptr<VelocityZonesComponent> velocityZones;
    std::array<std::unique_ptr<DividerComponent>, 3> verticalDividers;
    int layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardComponent)
};
} // namespace Corvane::Common
