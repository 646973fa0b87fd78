#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBaseSubRateParams.h"

#include <array>

namespace Corvane
{
/** The gate's state: the control value latched at each lane's note start. */
class ModulationProcessGateSubRateParams : public ModulationProcessBaseSubRateParams
{
public:
    /** Copies the latched control of one lane. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulationProcessBaseSubRateParams& source) noexcept override
    {
        latched[static_cast<std::size_t> (destinationLane & 3)]
            = static_cast<const ModulationProcessGateSubRateParams&> (source).latched[static_cast<std::size_t> (sourceLane & 3)];
    }

    /** The latched control per lane. */
    std::array<float, 4> latched {};
};
} // namespace Corvane
