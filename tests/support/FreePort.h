#pragma once

#include <cstdint>
#include <functional>

namespace CorvaneTest
{
/** A TCP port on 127.0.0.1 that was free a moment ago (0 when none could be had). Someone else
    may take it before the caller binds it: callers try again with another. */
std::int32_t freeLoopbackPort();

/** Hands free loopback ports below 65535 to `bind` until it answers true (a throw counts as a
    port taken meanwhile), at most `attempts` times; the port it took, or 0. */
std::int32_t bindFreeLoopbackPort (const std::function<bool (std::int32_t)>& bind, int attempts = 50);
} // namespace CorvaneTest
