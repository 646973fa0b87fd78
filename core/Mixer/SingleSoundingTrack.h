#pragma once

#include "Mixer/Track.h"

namespace Corvane
{
/** The base of the track kinds that have one sound of their own: no program change, no held
    sounds of an earlier program. */
class SingleSoundingTrack : public Track
{
public:
    using Track::Track;

    /** Writes the mixer slots of the track's sounds, modulated by the current sound's latched
        channel values. */
    void updateMixerSlots (bool soloActive) override;
    /** The mixer slot of the current sound while it is active or fading; -1 otherwise. */
    std::int32_t getActiveMixerSlot() const override;
};
} // namespace Corvane
