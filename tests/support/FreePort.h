#pragma once

#include <cstdint>
#include <functional>

namespace CorvaneTest
{
/** A TCP port on 127.0.0.1 that was free a moment ago (0 when none could be had). Someone else
    may take it before the caller binds it: callers try again with another. */
std::int32_t freeLoopbackPort();

/** A port N on 127.0.0.1 whose N + 1 was free a moment ago too, for programs that listen on both
    (0 when none could be had). Ports from a bind to port 0 are odd and connections take even ones
    first, so N + 1 is the one more likely taken: it is looked at, not assumed. */
std::int32_t freeLoopbackPortPair();

/** True when a listening socket could bind 127.0.0.1 on the port now (nobody listens or connects
    from there). */
bool canBindLoopbackPort (std::int32_t port);

/** Hands free loopback ports below 65535 to `bind` until it answers true (a throw counts as a
    port taken meanwhile), at most `attempts` times; the port it took, or 0. */
std::int32_t bindFreeLoopbackPort (const std::function<bool (std::int32_t)>& bind, int attempts = 50);
} // namespace CorvaneTest
