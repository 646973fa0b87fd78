// Whole periods of a full performance, rendered by the engine's real threads in step mode on the
// null driver: four instrument tracks whose programs play the test amplifier voice model with its
// voice modulators, 24 notes held on each so that the 96 voices of the pool sound, the
// performance's and the programs' modulators of every kind running, and the mixer full: every
// channel the mixer has in service (two performances' tracks: 10 at the limits in force) in the
// sounding performance's chain, the tracks' four and the others each with its EQ on, the rack's
// inserts "On" and a main route and four sends. Reported per period: the wall time, each
// thread's CPU time, and the share of each stage in the five audio threads' CPU time. A worker's
// work is what it times itself between barriers; the period thread's is its CPU time, as it
// sleeps at the barriers; the rest is spent waiting at them. The runs without modulators and
// without the mixer's extra channels tell their costs by difference.
//
// A run that does not hold its whole load when timing starts, or no longer holds it when timing
// ends, reports what is missing as its error instead of a figure.

#include "AllocationCounter.h"
#include "RunningRoot.h"
#include "TestAmpVoiceModel.h"

#include "Catalogue/Mixer/EffectTypeList.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/ResourceAccountingMutex.h"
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
#include <mutex>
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

/** What a period renders, counted on the root: the load a run names and the load it holds. */
struct Load
{
    std::int32_t voices = 0;
    std::int32_t modulators = 0;
    std::int32_t mixerChannels = 0;
    std::int32_t insertsOn = 0;
};

/** What `have` lacks of `want`, in words; empty when nothing is missing. */
std::string describeShortfall (const Load& have, const Load& want)
{
    std::string missing;
    const auto add = [&] (std::int32_t got, std::int32_t named, const char* what) {
        if (got >= named)
            return;
        missing += (missing.empty() ? "" : "; ") + std::to_string (got) + " of " + std::to_string (named) + " " + what;
    };
    add (have.voices, want.voices, "voices sound");
    add (have.modulators, want.modulators, "modulators run");
    add (have.mixerChannels, want.mixerChannels, "mixer channels are in the sounding chain");
    add (have.insertsOn, want.insertsOn, "inserts are \"On\"");
    return missing;
}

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
        : withModulators (withModulators), withMixerLoad (withMixerLoad)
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
        // The tracks' sounds mark the routing as they start, and the sound transitions' timer
        // then builds the chain from them alone. It is built here, in the edit that adds the extra
        // channels, so that no later rebuild drops them.
        if (ready)
            editWhileRendering ([this] {
                performance->flushAndPublish();
                if (this->withMixerLoad)
                    addMixerChannels();
            });
        // Each insert fades in from "Off" before it runs "On".
        ready = ready && renderUntil ([this] { return countInsertsOn() == static_cast<std::int32_t> (insertSlots.size()); });
        // The holders start on the engine's tick counter.
        if (ready)
            driver->renderPeriods (200);
    }

    /** The load the run names. */
    Load expectedLoad() const
    {
        return { numTracks * notesPerTrack, withModulators ? (1 + numTracks) * numModulatorKinds : 0,
                 withMixerLoad ? context->getMixerCore()->getNumChannels() : numTracks, static_cast<std::int32_t> (insertSlots.size()) };
    }

    /** The load the root holds now. */
    Load countLoad() { return { countSounding(), countActiveModulators(), countChainChannels(), countInsertsOn() }; }

    /** The last channel of the sounding chain: a rebuild of the chain changes it. */
    std::int16_t chainTail() { return context->getMixer()->getSlotTable().tails[context->getHvtManager().getCurrentSlot()]; }

    /** The channels of the sounding performance's mixer chain that the mixer runs: it stops at
        the first that is not in service. */
    std::int32_t countChainChannels()
    {
        auto& table = context->getMixer()->getSlotTable();
        const auto inService = context->getMixerCore()->getNumChannels();
        std::int32_t count = 0;
        for (auto index = table.heads[context->getHvtManager().getCurrentSlot()]; index >= 0 && index < inService && count < inService;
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

    /** Fills the mixer's other channels in service into the sounding slot's chain, as the
        channels of tracks that take no voices: each with its EQ on, an insert of the "Off"
        algorithm (which still runs its slot's kernel) on every place of the rack that the mixer
        processes, a main route to a bus and four sends to the other buses and an output. Their
        input is their own (silent) channel bus: the kernels cost the same on silence. */
    void addMixerChannels()
    {
        auto& mixer = *context->getMixer();
        auto& core = *context->getMixerCore();
        auto& effects = *context->getEffectSlotManager();
        const auto chain = context->getHvtManager().getCurrentSlot();
        const auto places = std::clamp (SynthLimits::getMaxNumInsertEffectsPerRack(), 0, MixerChainRequest::numInsertSlots);
        ThreeBandEQCoefficients coefficients;
        const auto eq = coefficients.compute (true, 0.9f, 30.0, 1000.0, -40.0, 20.0);
        // The channels and the inserts' slots are taken from their allocators, as tracks take
        // theirs, so that no track takes one meanwhile; should the pool hold fewer slots than the
        // inserts, some serve several.
        std::vector<std::int32_t> channels;
        std::vector<std::int32_t> slots;
        {
            const std::lock_guard lock (resourceAccountingMutex());
            for (auto index = mixer.allocateMixerSlot(); index >= 0; index = mixer.allocateMixerSlot())
                channels.push_back (index);
            while (slots.size() < channels.size() * static_cast<std::size_t> (places))
            {
                const auto slot = effects.take();
                if (slot == EffectSlotManager::noSlot)
                    break;
                slots.push_back (slot);
                enableEffect (effects, slot, chain);
            }
        }

        for (const auto index : channels)
        {
            auto& request = mixer.getMixerSlot (index);
            request.chain.eq = eq;
            for (std::int32_t place = 0; place < places && ! slots.empty(); ++place)
            {
                const auto slot = slots[insertSlots.size() % slots.size()];
                request.chain.insertSlots[place] = static_cast<std::uint8_t> (slot);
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

    static void enableEffect (EffectSlotManager& effects, std::int32_t slot, std::int32_t chain)
    {
        auto& request = effects.getRequest (slot);
        request.chainByte = static_cast<std::uint8_t> (chain);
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
    bool withModulators;
    bool withMixerLoad;
};

void renderFullPeriods (benchmark::State& state, bool withModulators, bool withMixerLoad)
{
    const auto megahertz = measureTimeStampCounterMegahertz (50);
    FullPerformance root (withModulators, withMixerLoad);
    const auto named = root.expectedLoad();
    if (const auto missing = describeShortfall (root.countLoad(), named); ! root.ready || ! missing.empty())
    {
        state.SkipWithError (("before timing: " + (missing.empty() ? std::string ("the performance did not start") : missing)).c_str());
        return;
    }
    const auto threads = root.audioThreadIds();
    const auto tail = root.chainTail();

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
        if (root.chainTail() != tail)
        {
            state.SkipWithError ("while timing: the sounding chain was rebuilt without the extra mixer channels");
            break;
        }
    }
    if (state.error_occurred())
        return;

    const auto held = root.countLoad();
    if (const auto missing = describeShortfall (held, named); ! missing.empty())
    {
        state.SkipWithError (("after timing: " + missing).c_str());
        return;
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
    state.counters["voices"] = held.voices;
    state.counters["modulators"] = held.modulators;
    state.counters["mixer_channels"] = held.mixerChannels;
    state.counters["inserts_on"] = held.insertsOn;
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
