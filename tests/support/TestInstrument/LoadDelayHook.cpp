/*
 * Reads a number of microseconds from the environment and, when it is positive, has the background
 * loader's observer sleep that long on each call, then prints the notice.
 */
#include "LoadDelayHook.h"

#include "Pool/BackgroundLoader.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace Corvane::TestInstrument
{
void applyLoadDelayHook()
{
    const char* delay = std::getenv (loadDelayVariable);
    // Text that is not a number counts as 0 and installs nothing.
    if (delay == nullptr || std::atoi (delay) <= 0)
        return;
    const auto pause = std::chrono::microseconds (std::atoi (delay));
    BackgroundLoader::setLoadObserver ([pause] (PoolObject&) { std::this_thread::sleep_for (pause); });
    std::cout << loadDelayNotice << " " << pause.count() << " us" << std::endl;
}
} // namespace Corvane::TestInstrument
