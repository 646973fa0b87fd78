#pragma once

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
};
} // namespace Corvane
