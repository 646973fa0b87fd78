#pragma once

#include "Mixer/Track.h"

namespace Corvane
{
/** The kind of an "Instrument" track slot: the shared track settings with "Solo".

    Stand-in: no program and no sound; the instrument track with its program container and voice
    allocation completes it. */
class InstrumentTrack : public Track
{
public:
    /** An instrument track of `product` (may be null). */
    explicit InstrumentTrack (ProductContext* product = nullptr) : Track (product) { initialise (true); }
};
} // namespace Corvane
