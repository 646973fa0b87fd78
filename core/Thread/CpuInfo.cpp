/*
 * Creates the one processor description on first use, with a lock just for its creation, and
 * derives the timing figures from the clock.
 */
#include "Thread/CpuInfo.h"

#include "Utility/SaturatingCast.h"

#include <atomic>
#include <mutex>

namespace Corvane
{
namespace
{
std::mutex creationMutex;
std::atomic<CpuInfo*> instance { nullptr };
} // namespace

CpuInfo& CpuInfo::getInstance()
{
    if (auto* existing = instance.load())
        return *existing;

    std::lock_guard<std::mutex> lock (creationMutex);
    // Another thread may have created it while this one waited for the lock.
    if (instance.load() == nullptr)
        instance.store (new CpuInfo());
    return *instance.load();
}

CpuInfo::~CpuInfo()
{
    CpuInfo* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

void CpuInfo::initialise (double clockMegahertz_, std::int32_t processorType_)
{
    initialised = true;
    processorType = processorType_;
    clockMegahertz = clockMegahertz_;
    // At 2000 MHz a cycle lasts 0.5 ns and a period holds 2666666 cycles, the fraction cut off.
    secondsPerCycle = clockMegahertz > 0.0 ? 0.000001 / clockMegahertz : 0.0;
    cyclesPerPeriod = truncateToInt64 (clockMegahertz * periodMicroseconds);
}
} // namespace Corvane
