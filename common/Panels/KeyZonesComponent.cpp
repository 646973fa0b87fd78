/*
 * Configures the shared zones panel for keys: the layer count, three scale captions and the names
 * of the four parameters edited per layer.
 */
#include "common/Panels/KeyZonesComponent.h"

#include "common/Parameter/PerformanceParameterModel.h"

namespace Corvane::Common
{
KeyZonesComponent::KeyZonesComponent (ModulationManagerComponent* manager, PerformanceParameterModel& performance)
    : ZonesComponent (manager, "Key Zones", performance.getNumLayers(), { "C-1", "C4", "G9" })
{
    addLayerZoneEdits (performance, { "Bottom Key", "Bottom Key Fade Range", "Top Key", "Top Key Fade Range" });
}
} // namespace Corvane::Common
