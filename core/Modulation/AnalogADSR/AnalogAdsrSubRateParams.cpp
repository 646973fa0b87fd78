/*
 * Carries one lane's envelope state over to a lane of this or another block, so that stage, value,
 * timers and voice spread go on from where they stood; the step-rate scalars, which belong to the
 * whole block, stay untouched.
 */
#include "Modulation/AnalogADSR/AnalogAdsrSubRateParams.h"

namespace Corvane
{
void AnalogAdsrSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane,
                                        const ModulatorBaseSubRateParams& source) noexcept
{
    ModulatorWithTriggerBaseSubRateParams::copyLane (destinationLane, sourceLane, source);
    const auto* other = dynamic_cast<const AnalogAdsrSubRateParams*> (&source);
    // A source of another type has given its base part by now; the envelope rows here keep their
    // values.
    if (other == nullptr)
        return;
    const auto d = static_cast<std::size_t> (destinationLane & 3);
    const auto s = static_cast<std::size_t> (sourceLane & 3);
    // Any nonzero entry becomes -1, all bits set, so 1 in the source arrives as a full bit mask.
    const auto mask = [] (std::int32_t v) { return v != 0 ? -1 : 0; };
    releasedAtStart[d] = mask (other->releasedAtStart[s]);
    delaySpread[d] = other->delaySpread[s];
    attackSpread[d] = other->attackSpread[s];
    holdSpread[d] = other->holdSpread[s];
    decaySpread[d] = other->decaySpread[s];
    releaseSpread[d] = other->releaseSpread[s];
    lastAtNoteOn[d] = mask (other->lastAtNoteOn[s]);
    lastLoop[d] = mask (other->lastLoop[s]);
    gate[d] = mask (other->gate[s]);
    stage[d] = other->stage[s];
    delayTimer[d] = other->delayTimer[s];
    holdTimer[d] = other->holdTimer[s];
    value[d] = other->value[s];
    // Exponent and rate travel together, since the kept rate holds for that exponent alone.
    rateExponent[d] = other->rateExponent[s];
    rate[d] = other->rate[s];
}
} // namespace Corvane
