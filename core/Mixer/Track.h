#pragma once

#include <cstdint>

namespace Corvane
{
/** Stand-in: what a rack's EQ asks of the track that owns it; the track model completes the class. */
class Track
{
public:
    /** Destroys the track. */
    virtual ~Track() = default;
    /** True when the track's sound may play. */
    virtual bool canSound() const = 0;
    /** True when the track's own "Enable" is on. */
    virtual bool isEnabled() const = 0;
    /** Switches the track's "Enable" off because a cost of its sound was refused. */
    virtual void disableForInsufficientCost (const char* reason) = 0;
    /** The mixer slot of the current sounding data while the track is active and that data's
        activation state is 2 or 3 (active, or deactivation pending); -1 otherwise. What other
        tracks' outputs route to when they select this track. */
    virtual std::int32_t getActiveMixerSlot() const { return -1; }
};
} // namespace Corvane
