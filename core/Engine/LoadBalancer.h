#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace Corvane
{
class ProgramPatchBase;

/** Spreads the voice vectors over the three synthesis threads by their cost. Each thread keeps
    its vectors in a list sorted by ascending cost, and its load, the sum of their costs. The
    lists, loads and marks are changed only outside the parallel phases of a period. */
class LoadBalancer
{
public:
    /** The number of synthesis threads. */
    static constexpr std::int32_t numSynthesisThreads = 3;

    /** What a voice vector carries for the balancer: its thread, its cost and its list links. */
    struct VectorNode
    {
        std::int32_t threadIndex = -1; ///< its synthesis thread, -1 while unassigned
        std::int32_t cost = 0;         ///< cycles
        VectorNode* previous = nullptr;
        VectorNode* next = nullptr;
    };

    /** The running sum of patch costs per thread, while patches are assigned to threads. */
    struct PatchAccumulator
    {
        std::int32_t forcedThread = -1;
        std::array<std::int32_t, numSynthesisThreads> loads {};
    };

    /** Walks every active patch that holds a slot and places it with `placePatch`; false when
        some patch that needs a slot has none. */
    using PatchWalk = std::function<bool (PatchAccumulator& record)>;

    /** Moves a vector to another thread; the voice pool's move, or `moveVoiceVector`. */
    using VectorMover = std::function<void (VectorNode& vector, std::int32_t newThread)>;

    /** An enabled balancer with empty lists and no forced thread. */
    LoadBalancer();

    /** Nothing to release: the vectors belong to the voice pool. */
    virtual ~LoadBalancer() = default;

    LoadBalancer (const LoadBalancer&) = delete;
    LoadBalancer& operator= (const LoadBalancer&) = delete;

    /** The thread with the smallest load; ties to the lowest index. */
    std::int32_t findLeastLoadedSynthesisThread() const noexcept;

    /** The smallest of the loads; ties to the lowest index. */
    static std::int32_t findLeastLoaded (const std::array<std::int32_t, numSynthesisThreads>& loads) noexcept;

    /** Puts the vector into that thread's list. */
    void assignVoiceVector (VectorNode& vector, std::int32_t threadIndex);

    /** Moves the vector from its old thread to the new one. */
    void moveVoiceVector (VectorNode& vector, std::int32_t newIndex, std::int32_t oldIndex);

    /** Takes the vector out of its thread's list. */
    void removeVoiceVector (VectorNode& vector);

    /** Changes the vector's cost and its thread's load, keeping the list sorted. */
    void changeVoiceVectorCost (VectorNode& vector, std::int32_t delta);

    /** 3 when every thread holds as many vectors; otherwise how many hold the most. */
    std::int32_t countThreadsAtMostVectors() const noexcept;
    /** The same count, under the name the voice allocator's stealing pass uses. */
    std::int32_t countThreadsAtMaxVectors() const noexcept { return countThreadsAtMostVectors(); }

    /** Chooses the thread of an active patch (the forced one, or the least loaded so far) and
        adds its synthesis cost there; answers the thread. */
    static std::int32_t assignPatchThread (PatchAccumulator& accumulator, std::int32_t synthesisCost) noexcept;

    /** Places one patch: the thread of `assignPatchThread`, written into the patch and its
        slot record; answers the thread. */
    static std::int32_t placePatch (PatchAccumulator& record, ProgramPatchBase& patch, std::int32_t synthesisCost);

    /** One placement pass over the patches that `walk` visits, with a fresh record of the
        forced thread; true when every patch that needed a slot had one. */
    bool placePatches (const PatchWalk& walk);

    /** Moves cheap vectors from busier to idler threads until a pass moves no cost. Nothing
        while disabled or while a thread is forced. */
    void rebalance();

    /** Placement is due: a patch's fixed cost was admitted. */
    void markPlacementPending() noexcept { tracksNeedRebalancing = true; }
    /** Rebalancing is due: a vector left its thread or changed its cost. */
    void markRebalancePending() noexcept { voiceVectorsChanged = true; }
    /** The period's end: a pending placement that succeeds stops being pending; a pending
        rebalancing runs and stops being pending. */
    void processPending (const PatchWalk& walk);

    /** Sets who moves vectors during `rebalance` (empty: `moveVoiceVector`). */
    void setVectorMover (VectorMover mover) { vectorMover = std::move (mover); }

    /** The load of a synthesis thread. */
    std::int32_t getLoad (std::int32_t threadIndex) const noexcept { return threads[static_cast<std::size_t> (threadIndex)].load; }
    /** The number of vectors of a synthesis thread. */
    std::int32_t getVectorCount (std::int32_t threadIndex) const noexcept { return threads[static_cast<std::size_t> (threadIndex)].count; }
    /** The cheapest vector of a synthesis thread, or null. */
    VectorNode* getFirstVector (std::int32_t threadIndex) const noexcept { return threads[static_cast<std::size_t> (threadIndex)].head; }

    /** Whether balancing runs ("Voice Load Balancing"). */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    /** The thread every patch goes to, or -1 ("Force Synthesis Thread"). */
    void setForcedThread (std::int32_t threadIndex) noexcept { forcedThread = threadIndex; }
    /** The forced thread, or -1. */
    std::int32_t getForcedThread() const noexcept { return forcedThread; }

    /** Set when fixed synthesis costs changed: the patches' threads must be chosen again. Set
        by whichever thread admits a cost, read on the period thread. */
    std::atomic<bool> tracksNeedRebalancing { false };
    /** Set when vectors came, went or changed cost. */
    bool voiceVectorsChanged = false;

private:
    struct ThreadList
    {
        VectorNode* head = nullptr;
        VectorNode* tail = nullptr;
        std::int32_t count = 0;
        std::int32_t load = 0;
    };

    void insertSorted (ThreadList& list, VectorNode& vector);
    void unlink (ThreadList& list, VectorNode& vector);
    ThreadList& listOf (std::int32_t threadIndex) { return threads[static_cast<std::size_t> (threadIndex)]; }

    std::array<ThreadList, numSynthesisThreads> threads;
    bool enabled = true;
    std::int32_t forcedThread = -1;
    VectorMover vectorMover;
};
} // namespace Corvane
