#pragma once

#include "common/Panels/ZonesComponent.h"

namespace Corvane::Common
{
class PerformanceParameterModel;

/** The "Velocity Zones" panel: every layer's velocity range and fades. */
class VelocityZonesComponent : public ZonesComponent
{
public:
    /** The panel over the layers of performance. */
    VelocityZonesComponent (ModulationManagerComponent* manager, PerformanceParameterModel& performance);
};
} // namespace Corvane::Common
