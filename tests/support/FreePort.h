#pragma once

#include <cstdint>

namespace CorvaneTest
{
/** A TCP port on 127.0.0.1 that was free a moment ago (0 when none could be had). Someone else
    may take it before the caller binds it: callers try again with another. */
std::int32_t freeLoopbackPort();
} // namespace CorvaneTest
