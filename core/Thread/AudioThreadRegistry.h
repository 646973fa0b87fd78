#pragma once

#include <atomic>
#include <cstdint>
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

private:
    std::atomic<std::uint32_t> engineThread { 0 };
    std::atomic<std::uint32_t> ownerThread { 0 };
    std::vector<const Thread*> synthesisThreads;
    std::vector<const Thread*> mixerThreads;
    std::atomic<bool> running { false };
};
} // namespace Corvane
