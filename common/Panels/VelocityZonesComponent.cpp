/*
 * Supplies the velocity captions and parameter names to the shared zone panel, which builds and
 * lays out the edits.
 */
#include "common/Panels/VelocityZonesComponent.h"

#include "common/Parameter/PerformanceParameterModel.h"

namespace Corvane::Common
{
VelocityZonesComponent::VelocityZonesComponent (ModulationManagerComponent* manager, PerformanceParameterModel& performance)
    : ZonesComponent (manager, "Velocity Zones", performance.getNumLayers(), { "1", "64", "127" })
{
    // The order is fixed by addLayerZoneEdits: bottom, bottom fade, top, top fade.
    addLayerZoneEdits (performance, { "Bottom Velocity", "Bottom Velocity Fade Range", "Top Velocity", "Top Velocity Fade Range" });
}
} // namespace Corvane::Common
