#pragma once

#include "Mixer/SoundingTrackData.h"
#include "Mixer/Track.h"

#include <memory>

namespace Corvane
{
/** The concrete track of one track type, held by a `DynamicTrack` as its "Object": the off kind
    has no children; the others have the shared track settings, aux tracks without "Solo".

    Stand-in: one class for every kind; the track kinds with their own settings and sounding data
    complete it. */
class TrackKind : public Track
{
public:
    /** A track of the type (0 Off, 1 Instrument, 2 Audio, 3 Aux) in `product` (may be null). */
    explicit TrackKind (std::int32_t type, ProductContext* product = nullptr) : Track (product), type (type)
    {
        if (type != 0)
            initialise (type != 3);
    }

    /** The track type. */
    std::int32_t getTrackType() const noexcept { return type; }
    /** False for the off kind. */
    bool canSound() const override { return type != 0; }
    /** The insert effects of the track's own rack; none in the stand-in. */
    virtual std::int32_t countInsertEffects() const { return 0; }
    /** A new sound of the track on chain `chainIndex`; none for the off kind, and none yet for
        instrument tracks, whose sound comes with voice allocation. */
    virtual std::unique_ptr<SoundingTrackData> createSoundingData (const MixerServices& services, std::int32_t chainIndex, bool startActive)
    {
        if (type != 2 && type != 3)
            return nullptr;
        return std::make_unique<SoundingTrackData> (*this, nullptr, services, chainIndex, startActive);
    }

private:
    std::int32_t type;
};
} // namespace Corvane
