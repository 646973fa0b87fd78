/*
 * Keeps at most one parameter block alive inside the record's own storage. A replacement first
 * runs the old block's destructor by hand, then builds or copies the next block into the same
 * bytes, so pointer and algorithm index change together.
 */
#include "Mixer/EffectSlotRequest.h"

#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectAlgorithmManager.h"

namespace Corvane
{
EffectSlotRequest::EffectSlotRequest() { holdParametersOf (EffectAlgorithmManager::getInstance().getAlgorithm (0)); }

EffectSlotRequest::~EffectSlotRequest() { destroyParameters(); }

void EffectSlotRequest::holdParametersOf (const EffectAlgorithmBase& algorithm)
{
    // A block of the same algorithm stays, with the values it holds, so a pointer to it remains
    // valid across such calls.
    if (parameters != nullptr && algorithmIndex == algorithm.getRegistryIndex())
        return;
    destroyParameters();
    parameters = algorithm.constructAudioRateParams (storage);
    algorithmIndex = algorithm.getRegistryIndex();
}

void EffectSlotRequest::copyFrom (const EffectSlotRequest& source) noexcept
{
    serial = source.serial;
    chainByte = source.chainByte;
    enabled = source.enabled;
    changeCount = source.changeCount;
    outputGain = source.outputGain;
    destroyParameters();
    if (source.parameters != nullptr)
    {
        parameters = source.parameters->copyInto (storage);
        algorithmIndex = source.algorithmIndex;
    }
}

void EffectSlotRequest::destroyParameters() noexcept
{
    if (parameters != nullptr)
        parameters->~EffectBaseAudioRateParams();
    parameters = nullptr;
    algorithmIndex = -1;
}
} // namespace Corvane
