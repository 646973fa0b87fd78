/*
 * Runs one audio period at a time on the driver's thread and, when the renderer has enough to do,
 * shares its phases with three synthesis threads and a mixer thread. The period thread first does
 * the serial part (engine period, mixer core), then either releases the parked workers through the
 * start barrier and meets them again at the end barrier, or runs the same phases itself in a fixed
 * order. Starting creates the barriers once and launches the workers; stopping flags them first
 * and then releases them. The cycle count gathered in one period is handed to the engine's cost
 * ledger at the beginning of the next.
 */
#include "Engine/AudioThreadManager.h"

#include "Engine/Engine.h"
#include "Engine/StreamingManager.h"
#include "Object/ProductContext.h"
#include "Thread/AudioThreadRegistry.h"
#include "Thread/CpuInfo.h"
#include "Thread/TimeCounters.h"

#include <algorithm>

namespace Corvane
{
namespace
{
constexpr std::int32_t workerPriority = 8;
constexpr std::int32_t stopTimeoutMs = 5000;
} // namespace

AudioThreadManager::AudioThreadManager (Engine& owner, Renderer& periodRenderer, bool runMultiThreaded,
                                        AudioThreadRegistry* threadRegistry)
    : engine (owner), renderer (periodRenderer), multiThreaded (runMultiThreaded), registry (threadRegistry)
{
    for (auto& thread : synthesisThreads)
        thread = std::make_unique<SynthesisThread> (*this);
    mixerThread = std::make_unique<MixerThread> (*this);
    periodStart = getTimeStampCounter();
    engine.setLoadBalancer (&loadBalancer);
}

AudioThreadManager::~AudioThreadManager()
{
    // The engine must forget the balancer first, since it is a member that dies with this object.
    engine.setLoadBalancer (nullptr);
    stop();
}

void AudioThreadManager::initialiseBarriers()
{
    // The start and end barriers count the period thread besides the four workers, hence 5; 4 is
    // the workers alone and 3 the synthesis threads alone. A wrong count would block every party
    // for good.
    startBarrier = std::make_unique<Barrier> (5);
    trackBarrier = std::make_unique<Barrier> (4);
    firstSynthesisBarrier = std::make_unique<Barrier> (3);
    secondSynthesisBarrier = std::make_unique<Barrier> (3);
    endBarrier = std::make_unique<Barrier> (5);
}

bool AudioThreadManager::start()
{
    // True means the workers were running already; the call that launches them returns false.
    if (started.load())
        return true;

    if (startBarrier == nullptr)
        initialiseBarriers();

    for (std::int32_t i = 0; i < LoadBalancer::numSynthesisThreads; ++i)
    {
        synthesisThreads[static_cast<std::size_t> (i)]->setPlace (i, i);
        synthesisThreads[static_cast<std::size_t> (i)]->startThread (workerPriority);
    }
    mixerThread->setPlace (3, 0);
    mixerThread->startThread (workerPriority);

    if (registry != nullptr)
    {
        // The registry keeps the threads across a stop and a later start, so they are added once
        // only.
        if (! registered)
        {
            for (auto& thread : synthesisThreads)
                registry->addSynthesisThread (*thread);
            registry->addMixerThread (*mixerThread);
            registered = true;
        }
        registry->setRunning (true);
    }

    if (streamingManager != nullptr)
        streamingManager->startStreaming();
    started.store (true);
    return false;
}

void AudioThreadManager::stop()
{
    if (! started.load())
        return;

    if (registry != nullptr)
        registry->setRunning (false);

    // Every flag is set before the barrier opens, or a released worker could find no reason to
    // leave and begin a period.
    for (auto& thread : synthesisThreads)
        thread->signalThreadShouldExit();
    mixerThread->signalThreadShouldExit();

    // The workers wait at the start barrier: one more arrival lets them through to see the flag.
    startBarrier->arrive_and_wait();

    for (auto& thread : synthesisThreads)
        thread->stopThread (stopTimeoutMs);
    mixerThread->stopThread (stopTimeoutMs);
    if (streamingManager != nullptr)
        streamingManager->stopStreaming();
    started.store (false);
}

void AudioThreadManager::setPeriodThread()
{
    periodThreadId.store (Thread::getCurrentThreadId());
    if (registry != nullptr)
        registry->registerEngineThread();
}

void AudioThreadManager::setStepped (bool isStepped, bool holdsEngine)
{
    if (registry == nullptr)
        return;
    registry->setStepped (isStepped);
    if (holdsEngine)
        registry->holdSteppedEngine();
    else
        registry->releaseSteppedEngine();
}

WakeSignal& AudioThreadManager::getWakeSignal() noexcept
{
    return engine.getWakeSignal();
}

bool AudioThreadManager::mayRest()
{
    // Work is handed over through the context's engine, which wakes only itself.
    return engine.getContext().getEngine() == &engine && renderer.mayRest();
}

void AudioThreadManager::pauseTiming() noexcept
{
    if (timing)
    {
        // Adds one stretch to the period's sum; a second pause in a row adds nothing, because
        // `timing` is off by then.
        periodCycles += getTimeStampCounter() - periodStart;
        timing = false;
    }
}

void AudioThreadManager::resumeTiming() noexcept
{
    if (! timing)
    {
        periodStart = getTimeStampCounter();
        timing = true;
    }
}

void AudioThreadManager::runPhasesSingleThreaded (float* const* output)
{
    renderer.prepareTracksForSynthesis();
    // Each phase finishes for all three synthesis indices before the next one begins, the order
    // the barriers keep between real threads.
    for (std::int32_t phase = 1; phase <= 3; ++phase)
        for (std::int32_t thread = 0; thread < LoadBalancer::numSynthesisThreads; ++thread)
            renderer.renderPhase (phase, thread);
    renderer.mixPerformances();
    renderer.processMainOutput();
    engine.getTestSignalGenerator().render (output);
}

void AudioThreadManager::renderPeriod (const float* const* input, float* const* output, float loadRatio, float headroom)
{
    CpuInfo::getInstance();

    // Runs before the reset below, so the ledger sees the previous period's cycles, cut to 32
    // bits.
    if (auto* ledger = engine.getSystemCost())
        ledger->update (loadRatio, headroom, static_cast<std::uint32_t> (std::min<std::uint64_t> (periodCycles, 0xFFFFFFFFu)));

    timing = false;
    periodCycles = 0;
    resumeTiming();

    engine.processPeriod (loadRatio);
    renderer.mixPeriod (input, output);

    pauseTiming();

    // An idle period's phases are cheap: waking four threads for them would cost more than the
    // work, so the workers stay parked at the start barrier until something sounds.
    const bool useWorkers = multiThreaded && started.load() && renderer.needsWorkers();
    if (multiThreaded && started.load() && ! useWorkers)
        parkedPeriods.fetch_add (1, std::memory_order_relaxed);

    if (useWorkers)
    {
        // Set before arriving at the start barrier, whose release makes the pointer visible to the
        // workers.
        currentOutput = output;
        renderer.buildSynthesisWorkLists();
        startBarrier->arrive_and_wait();
        endBarrier->arrive_and_wait();
    }
    else
        runPhasesSingleThreaded (output);

    // The sum holds only the period thread's serial work; the phases between the two stretches are
    // left out.
    resumeTiming();
    if (streamingManager != nullptr)
        streamingManager->wakeIfRequested();
    renderer.finishTransitionSlots();
    pauseTiming();

    loadBalancer.processPending ([this] (LoadBalancer::PatchAccumulator& record) { return renderer.collectPatchStates (record); });

    periodCount.fetch_add (1, std::memory_order_relaxed);
}
} // namespace Corvane
