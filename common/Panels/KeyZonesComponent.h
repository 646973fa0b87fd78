#pragma once

#include "common/Panels/ZonesComponent.h"

namespace Corvane::Common
{
class PerformanceParameterModel;

/** The "Key Zones" panel: every layer's key range and fades. */
class KeyZonesComponent : public ZonesComponent
{
public:
    /** The panel over the layers of performance. */
    KeyZonesComponent (ModulationManagerComponent* manager, PerformanceParameterModel& performance);
};
} // namespace Corvane::Common
