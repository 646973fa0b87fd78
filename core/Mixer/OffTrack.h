#pragma once

#include "Mixer/Track.h"

namespace Corvane
{
/** The kind of an "Off" track slot: no children, never sounds. */
class OffTrack : public Track
{
public:
    /** An off track of `product` (may be null). */
    explicit OffTrack (ProductContext* product = nullptr) : Track (product) {}
    /** False. */
    bool canSound() const override { return false; }
};
} // namespace Corvane
