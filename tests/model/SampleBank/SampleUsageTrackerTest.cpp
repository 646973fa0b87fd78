// The tracker of a live patch hears when the start caches it watches have loaded or failed, and
// the patch finds it from any object below it.
#include "Object/ServerObject.h"
#include "SampleBank/SampleUsageTracker.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
struct Loadable : PoolObject
{
    std::int32_t load (const std::atomic<bool>*) override { return loaded; }
};

struct Patch : ServerObject, SampleUsageTracker::Owner
{
    Patch() : ServerObject ("Patch") {}
    SampleUsageTracker* getLiveSampleUsageTracker() override { return live ? &tracker : nullptr; }
    bool live = false;
    SampleUsageTracker tracker;
};
} // namespace

TEST (SampleUsageTracker, ReportsTheEndOfEveryWatchedLoadAndCountsFailures)
{
    SampleUsageTracker tracker;
    int finished = 0;
    tracker.setLoadingFinishedCallback ([&finished] { ++finished; });
    Loadable first, second, broken;

    tracker.watch (&first);
    tracker.watch (&second);
    tracker.watch (&first); // once only
    EXPECT_EQ (tracker.getNumPending(), 2u);
    EXPECT_FALSE (tracker.isReady());

    first.setLoadStatus (PoolObject::loaded);
    EXPECT_EQ (finished, 0);
    second.setLoadStatus (PoolObject::failed);
    EXPECT_EQ (finished, 1);
    EXPECT_TRUE (tracker.isReady());
    EXPECT_EQ (tracker.getNumFailed(), 1);

    // A cache that already failed counts at once; reset forgets it and what is pending.
    broken.setLoadStatus (PoolObject::notEnoughMemory);
    tracker.watch (&broken);
    EXPECT_EQ (tracker.getNumFailed(), 2);
    Loadable pending;
    tracker.watch (&pending);
    tracker.reset();
    EXPECT_TRUE (tracker.isReady());
    EXPECT_EQ (tracker.getNumFailed(), 0);
    pending.setLoadStatus (PoolObject::loaded);
    EXPECT_EQ (finished, 1); // no longer watched
}

TEST (SampleUsageTracker, IsFoundThroughTheNearestOwnerOnlyWhileItIsLive)
{
    Patch patch;
    ServerObject below ("Below");
    patch.addChild (&below);
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (below), nullptr);
    patch.live = true;
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (below), &patch.tracker);
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (patch), &patch.tracker);

    ServerObject alone ("Alone");
    EXPECT_EQ (SampleUsageTracker::findLiveTracker (alone), nullptr);
    patch.removeChildren (0, patch.getNumChildren(), false);
}
