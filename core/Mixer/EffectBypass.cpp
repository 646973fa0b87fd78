/*
 * Supplies the parameter object of an effect that never runs: it requests neither common parameter
 * and writes fully dry gains.
 */
#include "Mixer/EffectBypass.h"

#include "Mixer/WetDryLaw.h"

namespace Corvane
{
EffectBypass::EffectBypass (const EffectSlotConfiguration& configuration) : ServerObject ("Object"), EffectBase (configuration, false, 0, 0) {}

void EffectBypass::fillWetDryParams (const ModulationSourceData*, EffectBaseAudioRateParams& parameters) const { WetDryLaw::fillFullyDry (parameters); }
} // namespace Corvane
