/*
 * Runs one worker's loop over audio periods and measures the cycles it spends working. Each period
 * passes the manager's start, track and end barriers in that order, with the track list before the
 * track barrier and the derived class's phases after it. The clock is paused around the waits, and
 * the sum feeds a load average that goes to a meter.
 */
#include "Engine/AudioThread.h"

#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"
#include "Object/EditTransactionFifo.h"
#include "Object/ProductContext.h"
#include "System/Context.h"
#include "System/SystemMeters.h"
#include "Thread/TimeCounters.h"

#include <algorithm>
#include <limits>

namespace Corvane
{
namespace
{
constexpr std::uint32_t averagedPeriods = 16;
constexpr std::int32_t mixerSlot = 3;

// The meter that shows a worker's load: its child of "Synthesis Thread Usage", or "Mixer Thread
// Usage"; null when the root has no meters.
TimedMeterValue* loadMeterOf (Engine& engine, std::int32_t slot, std::int32_t index) noexcept
{
    auto* root = dynamic_cast<Context*> (&engine.getContext());
    auto* meters = root != nullptr ? root->getMeters() : nullptr;
    if (meters == nullptr)
        return nullptr;
    if (slot == mixerSlot)
        return &meters->getMixerThreadUsage();
    return index >= 0 && index < 3 ? &meters->getSynthesisThreadUsage (index) : nullptr;
}
} // namespace

AudioThread::AudioThread (const std::string& name, AudioThreadManager& owner)
    : Thread (name), manager (owner)
{
}

AudioThread::~AudioThread() = default;

// Adds the stretch since the last resume. Calls must alternate with resumeTiming, since a second
// pause in a row would count the same stretch again.
void AudioThread::pauseTiming() noexcept
{
    cycles += getTimeStampCounter() - timingStart;
}

void AudioThread::resumeTiming() noexcept
{
    timingStart = getTimeStampCounter();
}

// Reads and writes the count in separate steps, so only one thread may add values; run() does so
// on the worker itself.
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

    // The factor 15 is averagedPeriods less one, so both must change together. An average of 1600
    // and a new value of 3200 give (3200 + 24000) / 16 = 1700.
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
    // A failed exchange reloads `current`, so the loop also ends when the stored value is already
    // as large.
    while (current < average && ! reportedLoad.compare_exchange_weak (current, average))
    {
    }

    if (auto* meter = loadMeterOf (manager.engine, slot, index))
        meter->raisePending (static_cast<std::int32_t> (std::min<std::uint32_t> (average, std::numeric_limits<std::int32_t>::max())));
}

void AudioThread::run()
{
    // Done here and not in the constructor, which runs on the creating thread.
    manager.engine.getContext().getEditTransactionFifo().createThreadLocalFifo();

    for (;;)
    {
        manager.startBarrier->arrive_and_wait();
        cycles = 0;
        resumeTiming();

        // The exit flag is checked only here, so stopping a waiting worker takes a release of the
        // start barrier after the flag is set. A leaving worker does not arrive at the later
        // barriers.
        if (threadShouldExit())
            break;

        manager.renderer.processTracks (slot);
        pauseTiming();
        manager.trackBarrier->arrive_and_wait();
        resumeTiming();

        // Must return with the clock running, because the pause below adds the stretch up to that
        // point.
        processPhases();

        pauseTiming();
        // Capped before the cast, which would otherwise wrap a very long period to a small load.
        addLoad (static_cast<std::uint32_t> (std::min<std::uint64_t> (cycles, 0xFFFFFFFFu)));

        manager.endBarrier->arrive_and_wait();
        // Comes after the end barrier, so reporting does not hold up the other threads there.
        reportLoad (getLoadAverage());
    }
}
} // namespace Corvane
