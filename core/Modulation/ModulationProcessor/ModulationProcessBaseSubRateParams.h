#pragma once

#include <cstdint>

namespace Corvane
{
/** The state block of one modulation process inside a processor's sub-rate block. Blocks are
    built in place in a slot's fixed storage and own no resources. */
class ModulationProcessBaseSubRateParams
{
public:
    /** The bytes of a slot's storage; every state block fits. */
    static constexpr std::size_t storageSize = 48;

    virtual ~ModulationProcessBaseSubRateParams() = default;

    /** Copies one lane of a block of the same kind into this one; nothing here. */
    virtual void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulationProcessBaseSubRateParams& source) noexcept
    {
        (void) destinationLane, (void) sourceLane, (void) source;
    }
};
} // namespace Corvane
