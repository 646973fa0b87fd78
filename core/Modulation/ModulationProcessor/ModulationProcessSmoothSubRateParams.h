#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBaseSubRateParams.h"

#include <array>

namespace Corvane
{
/** The smoother's state: each lane's smoothed value in double precision. */
class ModulationProcessSmoothSubRateParams : public ModulationProcessBaseSubRateParams
{
public:
    /** Copies the smoothed value of one lane. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulationProcessBaseSubRateParams& source) noexcept override
    {
        value[static_cast<std::size_t> (destinationLane & 3)]
            = static_cast<const ModulationProcessSmoothSubRateParams&> (source).value[static_cast<std::size_t> (sourceLane & 3)];
    }

    /** The smoothed value per lane. */
    std::array<double, 4> value {};
};

static_assert (sizeof (ModulationProcessSmoothSubRateParams) <= ModulationProcessBaseSubRateParams::storageSize);
} // namespace Corvane
