#pragma once

#include "Mixer/EffectBaseAudioRateParams.h"

#include <new>

namespace Corvane
{
/** The parameter block of the type "Off": the gains and nothing of its own. */
class BypassEffectAudioRateParams : public EffectBaseAudioRateParams
{
public:
    /** Copies the gains. */
    EffectBaseAudioRateParams* copyInto (void* storage) const override { return new (storage) BypassEffectAudioRateParams (*this); }
};
} // namespace Corvane
