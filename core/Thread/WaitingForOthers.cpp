/*
 * Keeps the hook and a nesting count per thread, so marks need no lock and just the outermost one
 * calls the hook: two nested marks take `depth` through 0, 1, 2, 1, 0.
 */
#include "Thread/WaitingForOthers.h"

namespace Corvane
{
namespace
{
thread_local WaitingForOthers::Hook hookOfThisThread;
thread_local int depth = 0;
} // namespace

void WaitingForOthers::setHookOfThisThread (Hook hook) noexcept
{
    hookOfThisThread = hook;
}

bool WaitingForOthers::isHooked() noexcept
{
    return hookOfThisThread.began != nullptr || hookOfThisThread.ended != nullptr;
}

WaitingForOthers::WaitingForOthers()
{
    if (depth++ == 0 && hookOfThisThread.began != nullptr)
        hookOfThisThread.began();
}

WaitingForOthers::~WaitingForOthers()
{
    if (--depth == 0 && hookOfThisThread.ended != nullptr)
        hookOfThisThread.ended();
}
} // namespace Corvane
