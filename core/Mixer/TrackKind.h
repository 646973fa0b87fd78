#pragma once

#include "Mixer/Track.h"
#include "Object/ServerObject.h"

namespace Corvane
{
/** The concrete track of one track type, held by a `DynamicTrack` as its "Object".

    Stand-in: only the type; the tracks' issue builds the instrument, audio and aux tracks. */
class TrackKind : public ServerObject, public Track
{
public:
    /** A track of the type (0 Off, 1 Instrument, 2 Audio, 3 Aux). */
    TrackKind (const char* name, std::int32_t type) : ServerObject (name), type (type) {}

    /** The track type. */
    std::int32_t getTrackType() const noexcept { return type; }

    /** False: the stand-in makes no sound. */
    bool canSound() const override { return false; }
    /** The object's enabled flag. */
    bool isEnabled() const override { return Object::isEnabled(); }
    /** Nothing to switch off. */
    void disableForInsufficientCost (const char*) override {}
    /** The insert effects of the track's own rack; none in the stand-in. */
    virtual std::int32_t countInsertEffects() const { return 0; }

private:
    std::int32_t type;
};
} // namespace Corvane
