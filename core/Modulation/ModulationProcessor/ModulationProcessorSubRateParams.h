#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBaseSubRateParams.h"
#include "Modulation/ModulatorBaseSubRateParams.h"

#include <array>
#include <new>

namespace Corvane
{
/** A processor's block: the modulator block and one state slot per chain position. */
class ModulationProcessorSubRateParams : public ModulatorBaseSubRateParams
{
public:
    /** One chain position's state. */
    struct Slot
    {
        /** The process type the state was built for. */
        std::int32_t cachedType = 0;
        /** Whether a state block lives in the storage. */
        bool hasState = false;
        /** Where the state block is built. */
        alignas (16) std::byte storage[ModulationProcessBaseSubRateParams::storageSize];

        /** The state block, or null. */
        ModulationProcessBaseSubRateParams* state() noexcept
        {
            return hasState ? std::launder (reinterpret_cast<ModulationProcessBaseSubRateParams*> (storage)) : nullptr;
        }
        /** The state block, or null. */
        const ModulationProcessBaseSubRateParams* state() const noexcept
        {
            return hasState ? std::launder (reinterpret_cast<const ModulationProcessBaseSubRateParams*> (storage)) : nullptr;
        }
    };

    /** The base part, then each slot whose state both blocks built for the same process type;
        a slot of another type is left for the chain to rebuild. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept override;

    /** One slot per chain position. */
    std::array<Slot, 5> slots {};
};

static_assert (sizeof (ModulationProcessorSubRateParams) <= ModulatorBaseSubRateParams::maxBlockSize);
} // namespace Corvane
