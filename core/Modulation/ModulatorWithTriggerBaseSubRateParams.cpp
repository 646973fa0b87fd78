/*
 * Copies one lane of a trigger modulator's block from another block, the base part first and then
 * the trigger rows.
 */
#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"

namespace Corvane
{
void ModulatorWithTriggerBaseSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane,
                                                       const ModulatorBaseSubRateParams& source) noexcept
{
    ModulatorBaseSubRateParams::copyLane (destinationLane, sourceLane, source);
    // The cast is unchecked, so the source has to be a trigger block too.
    const auto& other = static_cast<const ModulatorWithTriggerBaseSubRateParams&> (source);
    const auto to = static_cast<std::size_t> (destinationLane & 3);
    const auto from = static_cast<std::size_t> (sourceLane & 3);
    // Nonzero flags become -1, so the copy is a full bit mask.
    triggeredLanes[to] = other.triggeredLanes[from] != 0 ? -1 : 0;
    lastGateFlags[to] = other.lastGateFlags[from] != 0 ? -1 : 0;
    lastTriggerValue[to] = other.lastTriggerValue[from];
}
} // namespace Corvane
