/*
 * Balances two kinds of work over the synthesis threads. Voice vectors sit in lasting cost-sorted
 * lists whose loads follow every insertion and removal, while patches are placed greedily against
 * a record that lives for one pass. Changes set a mark, and processPending acts on the marks,
 * placing patches first and then levelling the vectors.
 */
#include "Engine/LoadBalancer.h"

#include "Performance/ProgramPatchBase.h"

#include <algorithm>

namespace Corvane
{
LoadBalancer::LoadBalancer() = default;

std::int32_t LoadBalancer::findLeastLoaded (const std::array<std::int32_t, numSynthesisThreads>& loads) noexcept
{
    std::int32_t least = 0;
    for (std::int32_t i = 1; i < numSynthesisThreads; ++i)
        if (loads[static_cast<std::size_t> (i)] < loads[static_cast<std::size_t> (least)])
            least = i;
    return least;
}

std::int32_t LoadBalancer::findLeastLoadedSynthesisThread() const noexcept
{
    return findLeastLoaded ({ threads[0].load, threads[1].load, threads[2].load });
}

void LoadBalancer::insertSorted (ThreadList& list, VectorNode& vector)
{
    // Stops at the first vector that costs at least as much, so a newcomer goes ahead of its
    // equals; null means the tail. Both links are overwritten, so the vector must not be in a list
    // already.
    auto* before = list.head;
    while (before != nullptr && before->cost < vector.cost)
        before = before->next;

    vector.next = before;
    vector.previous = before != nullptr ? before->previous : list.tail;
    (vector.previous != nullptr ? vector.previous->next : list.head) = &vector;
    (before != nullptr ? before->previous : list.tail) = &vector;

    ++list.count;
    list.load += vector.cost;
}

void LoadBalancer::unlink (ThreadList& list, VectorNode& vector)
{
    (vector.previous != nullptr ? vector.previous->next : list.head) = vector.next;
    (vector.next != nullptr ? vector.next->previous : list.tail) = vector.previous;
    vector.previous = vector.next = nullptr;
    --list.count;
    list.load -= vector.cost;
}

void LoadBalancer::assignVoiceVector (VectorNode& vector, std::int32_t threadIndex)
{
    insertSorted (listOf (threadIndex), vector);
    vector.threadIndex = threadIndex;
}

// oldIndex must be the list that holds the vector; it is not checked against the vector's own
// threadIndex.
void LoadBalancer::moveVoiceVector (VectorNode& vector, std::int32_t newIndex, std::int32_t oldIndex)
{
    unlink (listOf (oldIndex), vector);
    insertSorted (listOf (newIndex), vector);
    vector.threadIndex = newIndex;
}

void LoadBalancer::removeVoiceVector (VectorNode& vector)
{
    if (vector.threadIndex < 0)
        return;
    unlink (listOf (vector.threadIndex), vector);
    vector.threadIndex = -1;
    voiceVectorsChanged = true;
}

void LoadBalancer::changeVoiceVectorCost (VectorNode& vector, std::int32_t delta)
{
    auto& list = listOf (vector.threadIndex);
    // The vector must be assigned. It is unlinked before its cost changes because unlink subtracts
    // the current cost: going from 30 to 40 takes 30 off the load and adds 40.
    unlink (list, vector);
    vector.cost += delta;
    insertSorted (list, vector);
    voiceVectorsChanged = true;
}

std::int32_t LoadBalancer::countThreadsAtMostVectors() const noexcept
{
    const auto most = std::max ({ threads[0].count, threads[1].count, threads[2].count });
    return static_cast<std::int32_t> (std::count_if (threads.begin(), threads.end(), [most] (const ThreadList& t) { return t.count == most; }));
}

std::int32_t LoadBalancer::assignPatchThread (PatchAccumulator& accumulator, std::int32_t synthesisCost) noexcept
{
    // With costs 50, 30, 40 and 10 in that order, the patches go to threads 0, 1, 2 and 1, so the
    // walk's order affects the result.
    const auto thread = accumulator.forcedThread >= 0 ? accumulator.forcedThread : findLeastLoaded (accumulator.loads);
    accumulator.loads[static_cast<std::size_t> (thread)] += synthesisCost;
    return thread;
}

std::int32_t LoadBalancer::placePatch (PatchAccumulator& record, ProgramPatchBase& patch, std::int32_t synthesisCost)
{
    const auto thread = assignPatchThread (record, synthesisCost);
    patch.setSynthesisThread (thread);
    return thread;
}

bool LoadBalancer::placePatches (const PatchWalk& walk)
{
    PatchAccumulator record;
    record.forcedThread = forcedThread;
    // An empty walk counts as success, so a pending placement is then dropped.
    return walk == nullptr || walk (record);
}

void LoadBalancer::processPending (const PatchWalk& walk)
{
    // Cleared before the pass, so that a cost admitted meanwhile keeps the next pass due.
    if (tracksNeedRebalancing.exchange (false) && ! placePatches (walk))
        tracksNeedRebalancing.store (true);

    if (voiceVectorsChanged)
    {
        rebalance();
        // Cleared after the pass, so marks raised by the moves themselves do not cause another
        // one. The mark is also used up when rebalancing is disabled or a thread is forced.
        voiceVectorsChanged = false;
    }
}

void LoadBalancer::rebalance()
{
    if (! enabled || forcedThread >= 0)
        return;

    std::array<std::int32_t, numSynthesisThreads> gaps { threads[0].load, threads[1].load, threads[2].load };
    const auto busiest = std::max ({ gaps[0], gaps[1], gaps[2] });
    if (busiest == 0)
        return;
    for (auto& gap : gaps)
        gap = busiest - gap;

    // With loads 100, 40 and 70 the gaps are 0, 60 and 30, so thread 0 may give thread 1 up to 30,
    // half the difference. Of its vectors costing 10, 15 and 75 the first two move, leaving loads
    // of 75, 65 and 70.
    for (;;)
    {
        std::int32_t source = 0, target = 0;
        for (std::int32_t i = 1; i < numSynthesisThreads; ++i)
        {
            if (gaps[static_cast<std::size_t> (i)] < gaps[static_cast<std::size_t> (source)])
                source = i;
            if (gaps[static_cast<std::size_t> (i)] > gaps[static_cast<std::size_t> (target)])
                target = i;
        }
        // Equal gaps: nothing to move, and vectors of cost 0 would otherwise circle for ever.
        if (source == target)
            return;

        auto allowance = (gaps[static_cast<std::size_t> (target)] - gaps[static_cast<std::size_t> (source)]) / 2;
        std::int32_t moved = 0;

        auto* vector = threads[static_cast<std::size_t> (source)].head;
        // The list ascends in cost, so once one vector exceeds the allowance no later one can fit.
        while (vector != nullptr && vector->cost <= allowance)
        {
            // Read before the move, which relinks the vector into another list.
            auto* next = vector->next;
            allowance -= vector->cost;
            moved += vector->cost;
            if (vectorMover)
                vectorMover (*vector, target);
            else
                moveVoiceVector (*vector, target, source);
            vector = next;
        }

        // Vectors of cost 0 may have moved, but they change no load, so the loop ends here too.
        if (moved == 0)
            return;

        // Each pass that moves cost shrinks the largest gap, which brings the loop to an end.
        for (auto& gap : gaps)
            gap = std::max (gap - moved, 0);
    }
}
} // namespace Corvane
