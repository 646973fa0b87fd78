#pragma once

#include <vector>

namespace Corvane
{
class ChangeListener;

/** Tells its change listeners, synchronously and in the order they were added, that it changed.
    It takes no lock: its users serialise the calls. */
class ChangeBroadcaster
{
public:
    /** A broadcaster with no listeners. */
    ChangeBroadcaster() = default;
    /** Destroys the broadcaster. */
    virtual ~ChangeBroadcaster() = default;

    /** Adds a listener at the end unless it is already there. */
    void addChangeListener (ChangeListener* listener);
    /** Removes a listener. */
    void removeChangeListener (ChangeListener* listener);
    /** Tells every listener, in the order they were added. */
    void sendChangeMessage();

private:
    std::vector<ChangeListener*> changeListeners;
};
} // namespace Corvane
