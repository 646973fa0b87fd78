#pragma once

#include <vector>

namespace Corvane
{
class MixerSignalSelector;

/** The selectors that currently select one mixer signal (a bus or a track slot). The list owns
    none of them; selectors add and remove themselves as their selection changes, and the
    signal detaches them all when it goes. */
class SignalUsers
{
public:
    SignalUsers() = default;
    /** Detaches every selector still registered. */
    ~SignalUsers();

    SignalUsers (const SignalUsers&) = delete;
    SignalUsers& operator= (const SignalUsers&) = delete;

    /** Adds a selector once. */
    void add (MixerSignalSelector* user);
    /** Removes the first occurrence of a selector. */
    void remove (MixerSignalSelector* user);
    /** Clears the routing target of every registered selector and empties the list. */
    void detachAll();

    /** The selectors, in the order they came. */
    const std::vector<MixerSignalSelector*>& get() const noexcept { return users; }

private:
    std::vector<MixerSignalSelector*> users;
};
} // namespace Corvane
