/*
 * Reads the steady clock and drops any fraction of a millisecond.
 */
#include "rpcz/clock.h"

#include <chrono>

namespace rpcz
{
std::int64_t clock::now_ms() noexcept
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}
} // namespace rpcz
