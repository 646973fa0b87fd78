#pragma once

#include "Thread/Thread.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Corvane
{
class AudioThreadManager;

/** A worker of the audio period: it waits at the start barrier, processes its track list and its
    phases, measures its own work in time-stamp-counter cycles (barrier waits excluded), and meets
    the others at the end barrier. Allocated on a 64-byte boundary. */
class alignas (64) AudioThread : public Thread
{
public:
    /** Nothing to release; the manager stops the thread. */
    ~AudioThread() override;

    /** The period loop. */
    void run() override;

    /** The index of its track list (synthesis 0 to 2, the mixer 3); -1 until started. */
    std::int32_t getSlot() const noexcept { return slot; }

    /** Its index among the threads of its kind; -1 until started. */
    std::int32_t getIndex() const noexcept { return index; }

    /** Prepares a start with its slot and index. */
    void setPlace (std::int32_t newSlot, std::int32_t newIndex) noexcept { slot = newSlot; index = newIndex; }

    /** Adds one period's cycles to the load average: the plain mean of the first 16 values,
        then (value + 15 x average) / 16 in unsigned arithmetic. */
    void addLoad (std::uint32_t cycles) noexcept;

    /** 0 before any value, the plain mean of up to 16, then the running average. */
    std::uint32_t getLoadAverage() const noexcept;

    /** The cycles of the last period. */
    std::uint32_t getLastCycles() const noexcept { return lastCycles.load (std::memory_order_relaxed); }

    /** Takes the largest average reported since the last call, for the thread's meter. */
    std::uint32_t takeReportedLoad() noexcept { return reportedLoad.exchange (0); }

protected:
    /** A worker of the manager (not started). */
    AudioThread (const std::string& name, AudioThreadManager& manager);

    /** The thread's phases of one period. */
    virtual void processPhases() = 0;

    /** Raises the pending meter value to the average (a compare-and-swap maximum). */
    virtual void reportLoad (std::uint32_t average) noexcept;

    /** Stops the clock of the period's work (before a barrier). */
    void pauseTiming() noexcept;

    /** Starts it again (after a barrier). */
    void resumeTiming() noexcept;

    AudioThreadManager& manager;

private:
    std::int32_t slot = -1;
    std::int32_t index = -1;
    std::uint64_t cycles = 0;
    std::uint64_t timingStart = 0;
    std::atomic<std::uint32_t> lastCycles { 0 };
    std::atomic<std::uint32_t> loadCount { 0 }, loadSum { 0 }, loadAverage { 0 };
    std::atomic<std::uint32_t> reportedLoad { 0 };
};
} // namespace Corvane
