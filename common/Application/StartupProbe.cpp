#include "common/Application/StartupProbe.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Corvane::Common
{
namespace
{
long long microseconds (clockid_t clock) noexcept
{
    timespec now {};
    ::clock_gettime (clock, &now);
    return static_cast<long long> (now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}
} // namespace

bool StartupProbe::isEnabled() noexcept
{
    static const bool enabled = std::getenv ("ZUBI_STARTUP_PROBE") != nullptr;
    return enabled;
}

void StartupProbe::mark (const char* step) noexcept
{
    if (! isEnabled())
        return;

    // The wall clock relates the marks to other programs' output (the instrument's "ready").
    std::fprintf (stderr, "startup-probe %s %lld %lld\n", step, microseconds (CLOCK_REALTIME), microseconds (CLOCK_THREAD_CPUTIME_ID));
    std::fflush (stderr);
}
} // namespace Corvane::Common
