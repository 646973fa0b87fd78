/*
 * Keeps a duplicate-free list of plain selector pointers, so a single remove is enough to drop a
 * selector.
 */
#include "Mixer/SignalUsers.h"

#include "Mixer/MixerSignalSelector.h"

#include <algorithm>

namespace Corvane
{
SignalUsers::~SignalUsers() { detachAll(); }

void SignalUsers::add (MixerSignalSelector* user)
{
    if (std::find (users.begin(), users.end(), user) == users.end())
        users.push_back (user);
}

void SignalUsers::remove (MixerSignalSelector* user)
{
    const auto found = std::find (users.begin(), users.end(), user);

    if (found != users.end())
        users.erase (found);
}

void SignalUsers::detachAll()
{
    // The loop walks the live list, so forgetRoutingTarget must not add to or remove from it.
    for (auto* user : users)
        user->forgetRoutingTarget (*this);

    users.clear();
}
} // namespace Corvane
