/*
 * Builds the parts of the effect type that passes audio through: the parameter object on the heap,
 * the DSP and parameter block by placement new in storage the caller provides.
 */
#include "Mixer/EffectAlgorithmBypass.h"

#include "Catalogue/Mixer/EffectTypeList.h"
#include "Mixer/BypassEffectAudioRateParams.h"
#include "Mixer/BypassEffectDsp.h"
#include "Mixer/EffectBypass.h"

#include <new>

namespace Corvane
{
// Placement new does not check the size of its storage, so a class that outgrows the slot has to
// fail here at compile time.
static_assert (sizeof (BypassEffectDsp) <= EffectDspBase::storageSize);
static_assert (sizeof (BypassEffectAudioRateParams) <= EffectBaseAudioRateParams::storageSize);

EffectAlgorithmBypass::EffectAlgorithmBypass() noexcept : EffectAlgorithmBase (EffectTypeList::makeIdentifier (0)) {}

std::unique_ptr<EffectBase> EffectAlgorithmBypass::createEffect (const EffectSlotConfiguration& configuration, DynamicInsertEffect*) const
{
    return std::make_unique<EffectBypass> (configuration);
}

EffectDspBase* EffectAlgorithmBypass::constructDsp (void* storage) const { return new (storage) BypassEffectDsp(); }

EffectBaseAudioRateParams* EffectAlgorithmBypass::constructAudioRateParams (void* storage) const
{
    return new (storage) BypassEffectAudioRateParams();
}
} // namespace Corvane
