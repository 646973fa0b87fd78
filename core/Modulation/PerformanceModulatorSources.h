#pragma once

#include "Modulation/ModulationSource.h"

namespace Corvane
{
/** The process-wide sources of a performance's vector envelope (ids 439..442) and physics pad
    (443..446), four outputs each, created on first use.

    Stand-in: they answer zero until the vector envelope and the physics pad are built. */
class PerformanceModulatorSources
{
public:
    /** The performance vector envelope's source. */
    static ModulationSource& getVectorEG();
    /** The performance physics pad's source. */
    static ModulationSource& getOrreryPhysics();
};
} // namespace Corvane
