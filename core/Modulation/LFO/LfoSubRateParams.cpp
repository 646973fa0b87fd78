/*
 * Carries one lane's LFO state over to a lane of this or another block, so that the destination
 * continues from the same phase, levels, fade and delay; a source of another type hands over only
 * its base rows.
 */
#include "Modulation/LFO/LfoSubRateParams.h"

namespace Corvane
{
void LfoSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept
{
    ModulatorWithTriggerBaseSubRateParams::copyLane (destinationLane, sourceLane, source);
    const auto* other = dynamic_cast<const LfoSubRateParams*> (&source);
    if (other == nullptr)
        return;
    // Masking keeps both indices in 0..3, so lane 5 would address lane 1.
    const auto d = static_cast<std::size_t> (destinationLane & 3);
    const auto s = static_cast<std::size_t> (sourceLane & 3);
    speedVariation[d] = other->speedVariation[s];
    delayVariation[d] = other->delayVariation[s];
    fadeVariation[d] = other->fadeVariation[s];
    phase[d] = other->phase[s];
    previousPhase[d] = other->previousPhase[s];
    syncResidue[d] = other->syncResidue[s];
    fromLevel[d] = other->fromLevel[s];
    level[d] = other->level[s];
    timeFactor[d] = other->timeFactor[s];
    // Any nonzero flag becomes -1, since readers may use the row as a bit mask.
    wrapped[d] = other->wrapped[s] != 0 ? -1 : 0;
    delayCounter[d] = other->delayCounter[s];
    fadeLevel[d] = other->fadeLevel[s];
    fadeIncrement[d] = other->fadeIncrement[s];
    syncNotes[d] = other->syncNotes[s];
}
} // namespace Corvane
