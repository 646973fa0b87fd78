/*
 * Copies one voice lane between two processor blocks, the common modulator part first and then the
 * chain positions in order.
 */
#include "Modulation/ModulationProcessor/ModulationProcessorSubRateParams.h"

namespace Corvane
{
void ModulationProcessorSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept
{
    ModulatorBaseSubRateParams::copyLane (destinationLane, sourceLane, source);
    // The cast is unchecked, so the caller must pass a block of this same class.
    const auto& other = static_cast<const ModulationProcessorSubRateParams&> (source);
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        auto* to = slots[i].state();
        const auto* from = other.slots[i].state();
        // Blocks of different process types have different layouts.
        if (to != nullptr && from != nullptr && slots[i].cachedType == other.slots[i].cachedType)
            to->copyLane (destinationLane, sourceLane, *from);
    }
}
} // namespace Corvane
