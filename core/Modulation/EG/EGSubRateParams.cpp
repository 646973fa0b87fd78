/*
 * Hands one lane's running envelope over to another lane or block, so that it goes on mid-segment.
 */
#include "Modulation/EG/EGSubRateParams.h"

namespace Corvane
{
void EGSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept
{
    ModulatorWithTriggerBaseSubRateParams::copyLane (destinationLane, sourceLane, source);
    const auto* other = dynamic_cast<const EGSubRateParams*> (&source);
    // A source of another block type gives the base part only, and the envelope rows here stay as
    // they were.
    if (other == nullptr)
        return;
    const auto d = static_cast<std::size_t> (destinationLane & 3);
    const auto s = static_cast<std::size_t> (sourceLane & 3);
    // A row added to the class must be copied here too, or the lane mixes two envelopes.
    targetLevel[d] = other->targetLevel[s];
    stageTicks[d] = other->stageTicks[s];
    stageLength[d] = other->stageLength[s];
    stageCounter[d] = other->stageCounter[s];
    phaseIncrement[d] = other->phaseIncrement[s];
    phase[d] = other->phase[s];
    startLevel[d] = other->startLevel[s];
    levelDelta[d] = other->levelDelta[s];
    curve[d] = other->curve[s];
    stage[d] = other->stage[s];
    zeroLength[d] = other->zeroLength[s] != 0 ? -1 : 0;
}
} // namespace Corvane
