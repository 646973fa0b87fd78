#pragma once

#include <mutex>

namespace Corvane
{
/** The process-wide recursive mutex around the admission counters of patch and effect slots and
    fixed processor cost, the sound-transition manager's list of registered state machines and the
    activation of tracks, effects, patches and common modulators. Created on first use, so that
    objects built during static initialisation can take it; a failing lock throws std::system_error. */
std::recursive_mutex& resourceAccountingMutex();
} // namespace Corvane
