#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Corvane
{
class Thread;

/** Knows the engine's threads: the registered engine thread, the synthesis and mixer threads,
    and the owner thread whose edit transactions go to the main ring. The model's audio thread
    manager registers its threads here, so that the framework can tell them without knowing it. */
class AudioThreadRegistry
{
public:
    /** A registry with no threads, not running. */
    AudioThreadRegistry() = default;

    AudioThreadRegistry (const AudioThreadRegistry&) = delete;
    AudioThreadRegistry& operator= (const AudioThreadRegistry&) = delete;

    /** Records the calling thread as the engine thread. */
    void registerEngineThread() noexcept;

    /** Records the calling thread as the owner thread (0, no thread, until it registers). */
    void registerOwnerThread() noexcept;

    /** The owner thread's id; 0 until a thread registers. */
    std::uint32_t getOwnerThreadId() const noexcept { return ownerThread.load(); }

    /** Adds a synthesis thread (not owned); done before the threads run. */
    void addSynthesisThread (const Thread& thread);

    /** Adds a mixer thread (not owned); done before the threads run. */
    void addMixerThread (const Thread& thread);

    /** Forgets the synthesis and mixer threads (their manager is going); done while not running. */
    void forgetThreads();

    /** Set while the engine's threads run. */
    void setRunning (bool shouldBeRunning) noexcept { running.store (shouldBeRunning); }

    /** True while the engine's threads run. */
    bool isRunning() const noexcept { return running.load(); }

    /** True when the threads run and the caller is the engine thread, a synthesis thread or a
        mixer thread. */
    bool isEngineThread() const noexcept;

    /** Marks the periods as rendered in steps by a caller (a test or a benchmark), or by nobody
        once a driver has stopped, rather than by a clock. */
    void setStepped (bool isStepped);

    /** True while the periods are rendered in steps. */
    bool isStepped() const noexcept { return stepped.load(); }

    /** True while the engine's threads run on a clock's periods, which come for sure. */
    bool isClocked() const noexcept { return isRunning() && ! isStepped(); }

    /** The thread that renders the steps holds the engine: the engine's work waits for its
        steps. Waits until work run in place meanwhile has ended. */
    void holdSteppedEngine();

    /** The stepping thread lets go of the engine (it waits for something, or its driver has
        stopped): the engine's work then runs in place, see `runWhileSteppedEngineIsFree`. */
    void releaseSteppedEngine();

    /** Runs `work` on the calling thread and answers true while the periods come in steps and
        nobody holds the engine, one caller at a time; false otherwise. */
    bool runWhileSteppedEngineIsFree (const std::function<void()>& work);

private:
    std::atomic<std::uint32_t> engineThread { 0 };
    std::atomic<std::uint32_t> ownerThread { 0 };
    std::vector<const Thread*> synthesisThreads;
    std::vector<const Thread*> mixerThreads;
    std::atomic<bool> running { false };
    std::atomic<bool> stepped { false };
    std::mutex stepMutex;
    std::condition_variable stepChanged;
    bool engineHeld = false;     // guarded by stepMutex
    bool servingInPlace = false; // guarded by stepMutex
};
} // namespace Corvane
