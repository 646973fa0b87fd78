#include "Engine/LoadBalancer.h"
#include "Performance/ProgramPatchBase.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace Corvane
{
namespace
{
using Node = LoadBalancer::VectorNode;

std::vector<Node> vectorsOn (LoadBalancer& balancer, std::int32_t thread, std::initializer_list<std::int32_t> costs)
{
    std::vector<Node> nodes (costs.size());
    std::size_t i = 0;
    for (auto cost : costs)
        nodes[i++].cost = cost;
    for (auto& node : nodes)
        balancer.assignVoiceVector (node, thread);
    return nodes;
}

// Runs the rebalancing on its own thread; false when it does not end by the event deadline.
bool rebalanceEnds (LoadBalancer& balancer)
{
    auto done = std::async (std::launch::async, [&balancer] { balancer.rebalance(); });
    if (done.wait_for (CorvaneTest::eventDeadline) == std::future_status::ready)
        return true;
    // The loop would never end: leave the process rather than hang the suite.
    ADD_FAILURE() << "rebalancing did not end";
    std::quick_exit (1);
}
} // namespace

TEST (LoadBalancer, TheBudgetIsHalfTheGapAndOnlyCheapVectorsAtTheHeadMove)
{
    struct Case
    {
        std::initializer_list<std::int32_t> costs;
        std::array<std::int32_t, 3> loadsAfter;
    };
    // Costs 10, 0, 0: budget 5 towards thread 1; the next pass's budget (2) fits nothing.
    for (const auto& c : { Case { { 2, 3, 5 }, { 5, 5, 0 } }, Case { { 4, 6 }, { 6, 4, 0 } }, Case { { 10 }, { 10, 0, 0 } },
                           Case { { 6, 4 }, { 6, 4, 0 } } })
    {
        LoadBalancer balancer;
        auto nodes = vectorsOn (balancer, 0, c.costs);
        ASSERT_TRUE (rebalanceEnds (balancer));
        for (std::int32_t thread = 0; thread < 3; ++thread)
            EXPECT_EQ (balancer.getLoad (thread), c.loadsAfter[static_cast<std::size_t> (thread)]) << "thread " << thread;
    }
}

TEST (LoadBalancer, EqualLoadsAndCostFreeVectorsEndTheRebalancing)
{
    // Equal loads: every deficit is 0, source and target are one thread.
    LoadBalancer equal;
    std::vector<std::vector<Node>> nodes;
    for (std::int32_t thread = 0; thread < 3; ++thread)
        nodes.push_back (vectorsOn (equal, thread, { 0, 0, 5 }));
    EXPECT_TRUE (rebalanceEnds (equal));
    EXPECT_EQ (equal.countThreadsAtMaxVectors(), 3);

    // A pass that moves only cost-free vectors moves no cost.
    LoadBalancer skewed;
    auto busy = vectorsOn (skewed, 0, { 0, 0, 9 });
    EXPECT_TRUE (rebalanceEnds (skewed));
    EXPECT_EQ (skewed.getLoad (0), 9);

    // Counts 5, 5, 2.
    LoadBalancer counts;
    auto a = vectorsOn (counts, 0, { 1, 1, 1, 1, 1 });
    auto b = vectorsOn (counts, 1, { 1, 1, 1, 1, 1 });
    auto c = vectorsOn (counts, 2, { 1, 1 });
    EXPECT_EQ (counts.countThreadsAtMaxVectors(), 2);
}

TEST (LoadBalancer, PlacementPutsPatchesOnTheLeastLoadedThreadOrTheForcedOne)
{
    ProgramPatchBase first ("First"), second ("Second"), third ("Third");
    LoadBalancer balancer;
    const auto walk = [&] (LoadBalancer::PatchAccumulator& record) {
        LoadBalancer::placePatch (record, first, 300);
        LoadBalancer::placePatch (record, second, 100);
        LoadBalancer::placePatch (record, third, 100);
        return true;
    };
    EXPECT_TRUE (balancer.placePatches (walk));
    EXPECT_EQ (first.getSynthesisThread(), 0);
    EXPECT_EQ (second.getSynthesisThread(), 1);
    EXPECT_EQ (third.getSynthesisThread(), 2);

    balancer.setForcedThread (1);
    balancer.markPlacementPending();
    balancer.processPending (walk);
    EXPECT_FALSE (balancer.tracksNeedRebalancing);
    for (auto* patch : { &first, &second, &third })
        EXPECT_EQ (patch->getSynthesisThread(), 1);

    // A patch without its slot keeps the placement pending.
    balancer.markPlacementPending();
    balancer.processPending ([] (LoadBalancer::PatchAccumulator&) { return false; });
    EXPECT_TRUE (balancer.tracksNeedRebalancing);
}
} // namespace Corvane
