#include "Engine/AudioThread.h"

#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"
#include "Object/EditTransactionFifo.h"
#include "Object/ProductContext.h"
#include "Thread/TimeCounters.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::uint32_t averagedPeriods = 16;
} // namespace

AudioThread::AudioThread (const std::string& name, AudioThreadManager& owner)
    : Thread (name), manager (owner)
{
}

AudioThread::~AudioThread() = default;

void AudioThread::pauseTiming() noexcept
{
    cycles += getTimeStampCounter() - timingStart;
}

void AudioThread::resumeTiming() noexcept
{
    timingStart = getTimeStampCounter();
}

void AudioThread::addLoad (std::uint32_t value) noexcept
{
    lastCycles.store (value, std::memory_order_relaxed);
    const auto count = loadCount.load (std::memory_order_relaxed);

    if (count < averagedPeriods)
    {
        loadSum.fetch_add (value, std::memory_order_relaxed);
        loadCount.store (count + 1, std::memory_order_relaxed);
        if (count + 1 == averagedPeriods)
            loadAverage.store (loadSum.load (std::memory_order_relaxed) / averagedPeriods, std::memory_order_relaxed);
        return;
    }

    loadAverage.store ((value + 15u * loadAverage.load (std::memory_order_relaxed)) / averagedPeriods, std::memory_order_relaxed);
}

std::uint32_t AudioThread::getLoadAverage() const noexcept
{
    const auto count = loadCount.load (std::memory_order_relaxed);
    if (count == 0)
        return 0;
    return count < averagedPeriods ? loadSum.load (std::memory_order_relaxed) / count : loadAverage.load (std::memory_order_relaxed);
}

void AudioThread::reportLoad (std::uint32_t average) noexcept
{
    auto current = reportedLoad.load();
    while (current < average && ! reportedLoad.compare_exchange_weak (current, average))
    {
    }
}

void AudioThread::run()
{
    manager.engine.getContext().getEditTransactionFifo().createThreadLocalFifo();

    for (;;)
    {
        manager.startBarrier->arrive_and_wait();
        cycles = 0;
        resumeTiming();

        if (threadShouldExit())
            break;

        manager.renderer.processTracks (slot);
        pauseTiming();
        manager.trackBarrier->arrive_and_wait();
        resumeTiming();

        processPhases();

        pauseTiming();
        addLoad (static_cast<std::uint32_t> (std::min<std::uint64_t> (cycles, 0xFFFFFFFFu)));

        manager.endBarrier->arrive_and_wait();
        reportLoad (getLoadAverage());
    }
}
} // namespace Corvane
