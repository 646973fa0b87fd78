#pragma once

#include "Engine/LoadBalancer.h"
#include "Engine/MixerThread.h"
#include "Engine/SynthesisThread.h"

#include <array>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <memory>

namespace Corvane
{
class AudioThreadRegistry;
class Engine;
class WakeSignal;
class StreamingManager;

/** Renders each audio period with five threads in step: the driver's period thread, three
    synthesis threads and one mixer thread, kept together by barriers; the period itself takes
    no lock. Owns the workers and the load balancer, and counts the periods. */
class AudioThreadManager
{
public:
    /** The frames of one period. */
    static constexpr std::int32_t framesPerPeriod = 64;
    /** The channels of the input and output buffers. */
    static constexpr std::int32_t numChannels = 2;
    /** The number of worker slots: synthesis 0 to 2, then the mixer. */
    static constexpr std::int32_t numWorkerSlots = 4;

    /** What the period renders; the sound transitions, the mixer core and the main output
        plug in here. Every step defaults to doing nothing. */
    class Renderer
    {
    public:
        /** Nothing to release. */
        virtual ~Renderer() = default;
        /** Spreads the tracks of the sounding performances over the worker slots. */
        virtual void buildSynthesisWorkLists() {}
        /** Runs every track's per-period work (single-threaded). */
        virtual void prepareTracksForSynthesis() {}
        /** Runs the per-period work of the tracks of one worker slot. */
        virtual void processTracks (std::int32_t /*slot*/) {}
        /** Renders phase 1, 2 or 3 of a synthesis thread's voice vectors. */
        virtual void renderPhase (std::int32_t /*phase*/, std::int32_t /*synthesisThread*/) {}
        /** Mixes the performances. */
        virtual void mixPerformances() {}
        /** Runs the mixer's signal-processing core on the period's buffers. */
        virtual void mixPeriod (const float* const* /*input*/, float* const* /*output*/) {}
        /** The main output's period. */
        virtual void processMainOutput() {}
        /** Finishes the transition slots' flags and points the mixer core back at its buffers. */
        virtual void finishTransitionSlots() {}
        /** Collects the active patches' threads; false when a patch has no slot. */
        virtual bool collectPatchStates (LoadBalancer::PatchAccumulator& /*accumulator*/) { return true; }
        /** Asked after the engine's period: whether this period's phases need the workers. While
            it answers false the period thread runs them alone and the workers stay parked at the
            start barrier, costing nothing; the next period that answers true wakes them. */
        virtual bool needsWorkers() { return true; }
        /** Asked after a period: whether the coming periods may be rendered late, in a batch,
            because nothing they would do is heard or seen until someone hands the engine work. */
        virtual bool mayRest() { return false; }
    };

    /** Builds the workers (not started) and the balancer. With `multiThreaded` false every period
        runs on the period thread alone. `registry` learns the threads (null: none). */
    AudioThreadManager (Engine& engine, Renderer& renderer, bool multiThreaded, AudioThreadRegistry* registry = nullptr);

    /** Stops the workers. */
    virtual ~AudioThreadManager();

    AudioThreadManager (const AudioThreadManager&) = delete;
    AudioThreadManager& operator= (const AudioThreadManager&) = delete;

    /** Creates the barriers (5, 4, 3, 3 and 5 parties). */
    void initialiseBarriers();

    /** Starts the workers at priority 8 when not started; answers whether they were started. */
    bool start();

    /** Lets the workers leave through the start barrier and stops them. Nothing when not started. */
    void stop();

    /** Records the calling thread as the period thread. */
    void setPeriodThread();

    /** Tells the registry whether the periods come in steps from a caller rather than from a
        clock, and whether that caller holds the engine (nothing when there is no registry). */
    void setStepped (bool isStepped, bool holdsEngine);

    /** One whole period on the period thread: the ledger's update, the engine's period, the
        mixer core, the workers' phases (on the period thread alone while the renderer needs no
        workers), rebalancing and the period count. */
    void renderPeriod (const float* const* input, float* const* output, float loadRatio, float headroom);

    /** The streaming manager whose thread starts and stops with the workers and is woken each
        period when it has news (null: none). */
    void setStreamingManager (StreamingManager* manager) noexcept { streamingManager = manager; }

    /** What a resting period thread sleeps on: the engine's, which whoever hands it work wakes. */
    WakeSignal& getWakeSignal() noexcept;

    /** Period thread, after a period: the renderer lets the period thread rest, and whoever
        hands the engine work will wake it (the engine is its context's). */
    bool mayRest();

    /** The load balancer. */
    LoadBalancer& getLoadBalancer() noexcept { return loadBalancer; }

    /** Periods whose phases ran on the period thread while the workers stayed parked. */
    std::int64_t getParkedPeriods() const noexcept { return parkedPeriods.load (std::memory_order_relaxed); }

    /** Periods rendered so far (wraps as int32). */
    std::int32_t getPeriodCount() const noexcept { return periodCount.load (std::memory_order_relaxed); }

    /** The synthesis thread of an index (0 to 2). */
    SynthesisThread& getSynthesisThread (std::int32_t index) { return *synthesisThreads[static_cast<std::size_t> (index)]; }

    /** The mixer thread. */
    MixerThread& getMixerThread() { return *mixerThread; }

    /** True between `start` and `stop`. */
    bool isStarted() const noexcept { return started.load(); }

    /** True when every period runs on the workers. */
    bool isMultiThreaded() const noexcept { return multiThreaded; }

    /** The id of the period thread, 0 until `setPeriodThread`. */
    std::uint32_t getPeriodThreadId() const noexcept { return periodThreadId.load(); }

private:
    friend class AudioThread;
    friend class SynthesisThread;
    friend class MixerThread;

    using Barrier = std::barrier<>;

    void pauseTiming() noexcept;
    void resumeTiming() noexcept;
    void runPhasesSingleThreaded (float* const* output);

    Engine& engine;
    Renderer& renderer;
    const bool multiThreaded;
    AudioThreadRegistry* registry;
    StreamingManager* streamingManager = nullptr;
    std::unique_ptr<Barrier> startBarrier, trackBarrier, firstSynthesisBarrier, secondSynthesisBarrier, endBarrier;
    LoadBalancer loadBalancer;
    std::array<std::unique_ptr<SynthesisThread>, LoadBalancer::numSynthesisThreads> synthesisThreads;
    std::unique_ptr<MixerThread> mixerThread;
    std::atomic<bool> started { false };
    bool registered = false;
    std::uint64_t periodCycles = 0;
    std::uint64_t periodStart = 0;
    bool timing = false;
    float* const* currentOutput = nullptr;
    std::atomic<std::uint32_t> periodThreadId { 0 };
    std::atomic<std::int32_t> periodCount { 0 };
    std::atomic<std::int64_t> parkedPeriods { 0 };
};
} // namespace Corvane
