#pragma once

#include <algorithm>
#include <vector>

namespace Corvane
{
class ServerObject;

/** The selector parameters that currently select one mixer signal (a bus or a track). The list
    owns none of them; selectors add and remove themselves as their selection changes.

    Stand-in: the mixer signal selectors of the mixer's own issue register here. */
class SignalUsers
{
public:
    /** Adds a selector once. */
    void add (ServerObject* user)
    {
        if (std::find (users.begin(), users.end(), user) == users.end())
            users.push_back (user);
    }

    /** Removes a selector. */
    void remove (ServerObject* user) { users.erase (std::remove (users.begin(), users.end(), user), users.end()); }

    /** The selectors, in the order they came. */
    const std::vector<ServerObject*>& get() const noexcept { return users; }

private:
    std::vector<ServerObject*> users;
};
} // namespace Corvane
