#pragma once

namespace Corvane
{
class ChangeBroadcaster;

/** Hears that a broadcaster changed. */
class ChangeListener
{
public:
    /** Destroys the listener; it must have been removed from its broadcasters first. */
    virtual ~ChangeListener() = default;

    /** The broadcaster changed. */
    virtual void broadcasterChanged (ChangeBroadcaster& broadcaster) = 0;
};
} // namespace Corvane
