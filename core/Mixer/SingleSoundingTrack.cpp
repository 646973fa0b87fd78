/*
 * Serves both calls from the current sound alone and copes with there being none: the slots are
 * then written without channel values, and the active slot reads as -1.
 */
#include "Mixer/SingleSoundingTrack.h"

#include "Mixer/SoundingTrackData.h"

namespace Corvane
{
void SingleSoundingTrack::updateMixerSlots (bool soloActive)
{
    const auto* sound = getCurrentSoundingData();
    writeMixerSlots (sound != nullptr ? sound->getMixerChannelValues() : nullptr, soloActive);
}

std::int32_t SingleSoundingTrack::getActiveMixerSlot() const
{
    const auto* sound = getCurrentSoundingData();
    return sound != nullptr && sound->isActiveOrDeactivating() ? sound->getMixerSlot() : -1;
}
} // namespace Corvane
