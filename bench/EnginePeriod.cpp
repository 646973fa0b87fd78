// Whole periods of a full performance, rendered by the engine's real threads in step mode on the
// null driver: four instrument tracks whose programs play the test amplifier voice model with its
// voice modulators, 24 notes held on each so that the 96 voices of the pool sound, the
// performance's and the programs' modulators of every kind running, and the mixer full: 32 more
// channels in the sounding performance's chain beside the tracks' four, each with its EQ on,
// four inserts "On" and a main route and four sends. Reported per period: the wall
// time, each thread's CPU time, and the share of each stage in the five audio threads' CPU time.
// A worker's work is what it times itself between barriers; the period thread's is its CPU time,
// as it sleeps at the barriers; the rest is spent waiting at them. The runs without modulators
// and without the mixer's extra channels tell their costs by difference.

#include "AllocationCounter.h"
#include "RunningRoot.h"
#include "TestAmpVoiceModel.h"

#include "Catalogue/Mixer/EffectTypeList.h"
#include "Engine/AudioThreadManager.h"
#include "Engine/HvtManager.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/Mixer.h"
#include "Mixer/MixerCore.h"
#include "Mixer/ThreeBandEQCoefficients.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/DynamicVoiceModulator.h"
#include "Modulation/Modulation.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Thread/TimeCounters.h"
#include "Voice/TimbreVoiceAllocator.h"

#include <benchmark/benchmark.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace CorvaneTest;

namespace
{
constexpr std::int32_t numTracks = 4;
constexpr std::int32_t notesPerTrack = 24;
constexpr std::int32_t numModulatorKinds = 10; // the holder types 1 to 10
constexpr std::array<std::int32_t, 3> voiceModulatorKinds { DynamicModulator::lfoType, DynamicModulator::egType, DynamicModulator::adsrType };
// The five threads of a period: the period thread, three synthesis threads, the mixer.
constexpr std::size_t numAudioThreads = 5;
const std::array<const char*, numAudioThreads> threadNames { "period", "synthesis0", "synthesis1", "synthesis2", "mixer" };

/** Nanoseconds a thread of this process has run, from the kernel's scheduler statistics. */
std::int64_t threadCpuNanoseconds (std::uint64_t threadId)
{
    std::ifstream file ("/proc/self/task/" + std::to_string (threadId) + "/schedstat");
    std::int64_t nanoseconds = 0;
    file >> nanoseconds;
    return nanoseconds;
}

std::int64_t processCpuNanoseconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<std::int64_t> (now.tv_sec) * 1000000000 + now.tv_nsec;
}

/** A running root whose default performance plays four instrument tracks with held notes. */
class FullPerformance : public RunningRoot<>
{
public:
    explicit FullPerformance (bool withModulators, bool withMixerLoad)
    {
        model = TestAmpVoiceModel::registerOnce();
        // The ledger sheds no voices when a period runs long: the figures stay those of a full pool.
        start ({ .stealsReactively = false });
        // A kind change of a live performance waits for the engine: set up on another thread.
        editWhileRendering ([&] { build (withModulators); });
        selectDefaultPerformance();
        ready = renderUntil ([this] { return isPlaying(); });
        for (std::int32_t t = 0; ready && t < numTracks; ++t)
            for (std::int32_t n = 0; n < notesPerTrack; ++n)
            {
                const std::uint8_t bytes[] = { 0x90, static_cast<std::uint8_t> (36 + n), 100 };
                track (t).handleMidiMessage (0, MidiMessage (bytes, 3));
                driver->renderPeriods (1);
            }
        ready = ready && renderUntil ([this] { return countSounding() == numTracks * notesPerTrack; });
        if (ready && withMixerLoad)
            editWhileRendering ([this] { addMixerChannels(); });
        // The holders start on the engine's tick counter; the inserts pass their delay clearing.
        if (ready)
            driver->renderPeriods (200);
    }

    /** The channels of the sounding performance's mixer chain. */
    std::int32_t countChainChannels()
    {
        auto& table = context->getMixer()->getSlotTable();
        std::int32_t count = 0;
        for (auto index = table.heads[context->getHvtManager().getCurrentSlot()]; index >= 0 && count < MixerSlotTable::maxChannels;
             index = table.requests[index].next)
            ++count;
        return count;
    }

    /** The extra channels' inserts whose effect slot runs "On". */
    std::int32_t countInsertsOn()
    {
        std::int32_t count = 0;
        for (auto slot : insertSlots)
            if (context->getEffectSlotManager()->getSlot (slot).getState() == EffectSlotContext::On)
                ++count;
        return count;
    }

    /** The voices of the pool that sound. */
    std::int32_t countSounding()
    {
        std::int32_t count = 0;
        for (std::int32_t v = 0; v < pool().getNumVectors(); ++v)
            for (std::int32_t lane = 0; lane < 4; ++lane)
                if (pool().getVector (v).getVoice (lane).getState() == Voice::sounding)
                    ++count;
        return count;
    }

    /** The performance's and the programs' holders that run. */
    std::int32_t countActiveModulators()
    {
        std::int32_t count = 0;
        auto countIn = [&] (auto& list) {
            for (std::int32_t i = 0; i < list.getNumChildren(); ++i)
                if (auto* holder = dynamic_cast<DynamicCommonModulator*> (list.getHolder (i)); holder != nullptr && holder->getActivationState() == DelayedActivationBase::active)
                    ++count;
        };
        countIn (performance->getModulators());
        for (std::int32_t t = 0; t < numTracks; ++t)
            countIn (program (t).getModulators());
        return count;
    }

    Program& program (std::int32_t index) { return track (index).getProgramContainer().getProgram(); }

    /** The OS thread ids of the period's threads, in the order of `threadNames`. */
    std::array<std::uint64_t, numAudioThreads> audioThreadIds()
    {
        auto& manager = *context->getAudioThreadManager();
        return { static_cast<std::uint64_t> (::syscall (SYS_gettid)), manager.getSynthesisThread (0).getThreadId(), manager.getSynthesisThread (1).getThreadId(),
                 manager.getSynthesisThread (2).getThreadId(), manager.getMixerThread().getThreadId() };
    }

    /** The cycles each worker timed for its own work in the last period; the period thread does
        not publish its own (0). */
    std::array<std::uint64_t, numAudioThreads> workCycles()
    {
        auto& manager = *context->getAudioThreadManager();
        return { 0u, manager.getSynthesisThread (0).getLastCycles(), manager.getSynthesisThread (1).getLastCycles(),
                 manager.getSynthesisThread (2).getLastCycles(), manager.getMixerThread().getLastCycles() };
    }

    bool ready = false;

private:
    void build (bool withModulators)
    {
        auto& tracks = performance->getTracks();
        // The default performance may hold a track already, whose program's patch counts
        // against the performance's four.
        if (tracks.getNumChildren() < numTracks)
            tracks.createChildren (tracks.getNumChildren(), numTracks - tracks.getNumChildren(), ChangeType::direct);
        for (std::int32_t t = 0; t < numTracks; ++t)
        {
            slot (t).getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
            auto& patches = program (t).getPatches();
            if (patches.getNumChildren() == 0)
                patches.createChildren (0, 1, ChangeType::direct);
            patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), ChangeType::direct);
            if (! withModulators)
                continue;
            auto& patch = dynamic_cast<TestAmpPatch&> (*patches.getSlot (0)->getPatch());
            auto& level = patch.voicePart.amp.getLevel();
            auto& voiceList = patch.voicePart.getModulators();
            voiceList.createChildren (0, static_cast<std::int32_t> (voiceModulatorKinds.size()), ChangeType::direct);
            for (std::size_t k = 0; k < voiceModulatorKinds.size(); ++k)
            {
                const auto index = static_cast<std::int32_t> (k);
                voiceList.getVoiceHolder (index)->getTypeParameter().setValue (Value::makeInt (voiceModulatorKinds[k]), ChangeType::direct);
                route (level, voiceList.getFirstId() + DynamicModulatorListBase::idsPerHolder * index);
            }
            addCommonModulators (program (t).getModulators(), level);
        }
        if (withModulators)
            addCommonModulators (performance->getModulators(), performance->getTempo());
    }

    /** One holder of every kind in `list`, each routed on `target` so that it computes. */
    template <typename List>
    static void addCommonModulators (List& list, ParameterBase& target)
    {
        list.createChildren (0, numModulatorKinds, ChangeType::direct);
        for (std::int32_t i = 0; i < numModulatorKinds; ++i)
        {
            dynamic_cast<DynamicCommonModulator&> (*list.getHolder (i)).getTypeParameter().setValue (Value::makeInt (i + 1), ChangeType::direct);
            route (target, list.getFirstId() + DynamicModulatorListBase::idsPerHolder * i);
        }
    }

    static void route (ParameterBase& target, std::int32_t source)
    {
        target.createChildren (target.getNumChildren(), 1, ChangeType::direct);
        dynamic_cast<Modulation&> (*target.getRouting (target.getNumChildren() - 1)).getSourceSelector().setValue (Value::makeInt (source), ChangeType::direct);
    }

    /** Fills the mixer's other channels (32 beside the tracks' four) into the sounding slot's chain,
        as the channels of tracks that take no voices: each with its EQ on, four inserts of the
        "Off" algorithm (which still run their slot's kernel, "On" once the slot has cleared its
        delay), a main route to a bus and four sends
        to the other buses and an output. Their input is their own (silent) channel bus: the
        kernels cost the same on silence. */
    void addMixerChannels()
    {
        auto& mixer = *context->getMixer();
        auto& core = *context->getMixerCore();
        auto& effects = *context->getEffectSlotManager();
        const auto chain = context->getHvtManager().getCurrentSlot();
        ThreeBandEQCoefficients coefficients;
        const auto eq = coefficients.compute (true, 0.9f, 30.0, 1000.0, -40.0, 20.0);
        // The pool holds fewer effect slots than 128 inserts: they take the slots round robin from
        // the top down (the performance's own effects take the lowest), each slot several times.
        std::int32_t nextInsert = 0;
        for (std::int32_t index = 0; index < MixerSlotTable::maxChannels; ++index)
        {
            if (mixer.getSlotAllocator().isTaken (index))
                continue;
            // The allocator serves two performances' tracks; the places above stay free for the load.
            if (mixer.allocateMixerSlot() < 0)
                mixer.getMixerSlot (index) = MixerChannelRequest {};
            auto& request = mixer.getMixerSlot (index);
            request.chain.eq = eq;
            for (auto& insert : request.chain.insertSlots)
            {
                const auto slot = effects.numSlots - 1 - nextInsert++ % effects.numSlots;
                insert = static_cast<std::uint8_t> (slot);
                if (effects.getRequest (slot).chainByte != 0)
                    enableEffect (effects, slot);
                insertSlots.push_back (slot);
            }
            request.mainRoute = { { 3, 0, 0 }, { 0.9f, 0.1f, 0.1f, 0.9f } };
            for (int send = 0; send < MixerChannelRequest::numSends; ++send)
                request.sends[send] = { { static_cast<std::uint8_t> (send < 3 ? 3 : 4), static_cast<std::uint8_t> (send < 3 ? send + 1 : 0), 0 },
                                        { 0.5f, 0.0f, 0.0f, 0.5f } };
            request.finalGain = 1.0f;
            mixer.appendToMixerChain (chain, static_cast<std::int16_t> (index));
            core.startChannel (index);
        }
    }

    static void enableEffect (EffectSlotManager& effects, std::int32_t slot)
    {
        auto& request = effects.getRequest (slot);
        request.chainByte = 0;
        request.holdParametersOf (EffectAlgorithmManager::getInstance().getAlgorithm (0));
        effects.getSlot (slot).activateSlot (request);
        request.enabled = true;
        ++request.changeCount;
    }

    std::vector<std::int32_t> insertSlots;

    bool isPlaying()
    {
        for (std::int32_t t = 0; t < numTracks; ++t)
        {
            auto* data = sound (t);
            if (data == nullptr || data->getVoiceAllocator() == nullptr || ! data->getVoiceAllocator()->isActive())
                return false;
        }
        return performance->getMachine().getState() == HvtStateMachine::active;
    }

    std::int32_t model = 0;
};

void renderFullPeriods (benchmark::State& state, bool withModulators, bool withMixerLoad)
{
    const auto megahertz = measureTimeStampCounterMegahertz (50);
    FullPerformance root (withModulators, withMixerLoad);
    if (! root.ready)
    {
        state.SkipWithError ("the performance did not reach full load");
        return;
    }
    const auto threads = root.audioThreadIds();

    std::array<std::int64_t, numAudioThreads> cpuBefore {};
    for (std::size_t i = 0; i < numAudioThreads; ++i)
        cpuBefore[i] = threadCpuNanoseconds (threads[i]);
    const auto processBefore = processCpuNanoseconds();
    std::array<double, numAudioThreads> workCycles {};
    std::int64_t allocations = 0, periodThreadAllocations = 0;
    std::int64_t periods = 0;

    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // Every other period counts the period thread's allocations alone.
        const bool onlyPeriodThread = periods % 2 == 1;
        AllocationCounter counter (onlyPeriodThread);
        root.driver->renderPeriods (1);
        (onlyPeriodThread ? periodThreadAllocations : allocations) += counter.getCount();
        const auto cycles = root.workCycles();
        for (std::size_t i = 0; i < numAudioThreads; ++i)
            workCycles[i] += static_cast<double> (cycles[i]);
        ++periods;
    }

    const auto wall = static_cast<double> (std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - wallStart).count());
    const auto perPeriodMicroseconds = [&] (double nanoseconds) { return nanoseconds / 1000.0 / static_cast<double> (periods); };
    double threadsCpu = 0.0;
    std::array<double, numAudioThreads> cpu {};
    for (std::size_t i = 0; i < numAudioThreads; ++i)
    {
        cpu[i] = static_cast<double> (threadCpuNanoseconds (threads[i]) - cpuBefore[i]);
        threadsCpu += cpu[i];
        state.counters[std::string ("cpu_us_") + threadNames[i]] = perPeriodMicroseconds (cpu[i]);
    }
    state.counters["cpu_us_others"] = perPeriodMicroseconds (static_cast<double> (processCpuNanoseconds() - processBefore) - threadsCpu);

    // Stages from the workers' own timing, against the five threads' CPU time: synthesis (three
    // threads) and the mixer thread; the period thread's CPU time stands for its work (the
    // engine's period: ledger, sub-rate tick, modulators, mixer core), since it sleeps at the
    // barriers; what is left of the workers' CPU time is spent spinning at the barriers.
    const auto toNanoseconds = 1000.0 / megahertz;
    const auto period = cpu[0];
    const auto synthesis = (workCycles[1] + workCycles[2] + workCycles[3]) * toNanoseconds;
    const auto mixer = workCycles[4] * toNanoseconds;
    state.counters["work_us_period"] = perPeriodMicroseconds (period);
    state.counters["work_us_synthesis"] = perPeriodMicroseconds (synthesis);
    state.counters["work_us_mixer"] = perPeriodMicroseconds (mixer);
    state.counters["share_period"] = period / threadsCpu;
    state.counters["share_synthesis"] = synthesis / threadsCpu;
    state.counters["share_mixer"] = mixer / threadsCpu;
    // A worker's wall time outside its own work: waiting at the barriers, asleep or spinning.
    state.counters["wait_us_synthesis"] = perPeriodMicroseconds (wall - synthesis / 3.0);
    state.counters["wait_us_mixer"] = perPeriodMicroseconds (wall - mixer);
    state.counters["share_barrier_waits"] = 1.0 - (period + synthesis + mixer) / threadsCpu;
    state.counters["voices"] = root.countSounding();
    state.counters["modulators"] = root.countActiveModulators();
    state.counters["mixer_channels"] = root.countChainChannels();
    state.counters["inserts_on"] = root.countInsertsOn();
    // Every thread of the process (timers and the edit-transaction thread among them), and the
    // period thread alone.
    const auto halfPeriods = static_cast<double> (std::max<std::int64_t> (periods / 2, 1));
    state.counters["allocations_per_period"] = static_cast<double> (allocations) / halfPeriods;
    state.counters["allocations_per_period_thread"] = static_cast<double> (periodThreadAllocations) / halfPeriods;
}

void BM_FullPerformancePeriod (benchmark::State& state)
{
    renderFullPeriods (state, true, true);
}

void BM_FullPerformancePeriodWithoutModulators (benchmark::State& state)
{
    renderFullPeriods (state, false, true);
}

void BM_FullPerformancePeriodWithoutMixerLoad (benchmark::State& state)
{
    renderFullPeriods (state, true, false);
}
} // namespace

// Real time decides the iterations: the period thread sleeps at the barriers most of a period.
BENCHMARK (BM_FullPerformancePeriod)->Unit (benchmark::kMicrosecond)->MinTime (3.0)->UseRealTime();
BENCHMARK (BM_FullPerformancePeriodWithoutModulators)->Unit (benchmark::kMicrosecond)->MinTime (3.0)->UseRealTime();
BENCHMARK (BM_FullPerformancePeriodWithoutMixerLoad)->Unit (benchmark::kMicrosecond)->MinTime (3.0)->UseRealTime();
