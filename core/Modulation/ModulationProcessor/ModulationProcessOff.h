#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBase.h"

namespace Corvane
{
/** The empty chain position: passes its input on. */
class ModulationProcessOff : public ModulationProcessBase
{
public:
    /** An Off process. */
    ModulationProcessOff();
    /** The input. */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
};
} // namespace Corvane
