#include "PoolTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace Corvane;
using namespace PoolTest;

namespace
{
using TestPool = DynamicObjectPool<FakeObject>;

/** An idle object of a pool, listed with the manager. */
PoolObject* idle (DynamicObjectPoolBase& pool, std::int64_t key)
{
    PoolObject* object = pool.acquire (key, BackgroundLoader::neverLoad, nullptr);
    object->releaseUse (false);
    return object;
}

std::vector<PoolObject*> listed (const std::vector<PoolObject*>& candidates)
{
    std::vector<PoolObject*> result;
    for (auto* object : candidates)
        if (DynamicObjectPoolManager::isListed (object))
            result.push_back (object);
    return result;
}

struct DynamicObjectPoolManagerTest : testing::Test
{
    void TearDown() override { blocker.release(); }

    TestProductContext product;
    KeptObject blocker { "blocker" };
    BackgroundLoader loader { product };
    DynamicObjectPoolManager manager { product, loader };
    TestPool poolA { "A", product, loader, manager };
    TestPool poolB { "B", product, loader, manager };
};
} // namespace

TEST_F (DynamicObjectPoolManagerTest, TouchingAgainMakesAnObjectTheMostRecentlyUsed)
{
    PoolObject* a = idle (poolA, 1);
    PoolObject* b = idle (poolA, 2);
    PoolObject* c = idle (poolB, 3);
    manager.touch (a);

    EXPECT_EQ (manager.getOldest(), b);
    EXPECT_TRUE (manager.evictOne (nullptr));
    EXPECT_FALSE (poolA.containsKey (2));
    EXPECT_EQ (manager.getOldest(), c);
    EXPECT_TRUE (manager.evictOne (nullptr));
    EXPECT_EQ (manager.getOldest(), a);

    // An object in use is not listed, so it is never evicted until it is idle again.
    EXPECT_EQ (poolA.acquire (1, BackgroundLoader::neverLoad, nullptr), a);
    EXPECT_EQ (manager.getOldest(), nullptr);
    EXPECT_FALSE (manager.evictOne (nullptr));
    EXPECT_TRUE (poolA.containsKey (1));
    a->releaseUse (false);
    EXPECT_EQ (manager.getOldest(), a);
}

TEST_F (DynamicObjectPoolManagerTest, EvictingForAPoolSkipsTheOlderObjectsOfOtherPools)
{
    PoolObject* b1 = idle (poolB, 1);
    PoolObject* a1 = idle (poolA, 1);
    PoolObject* b2 = idle (poolB, 2);
    PoolObject* a2 = idle (poolA, 2);

    EXPECT_TRUE (manager.evictOne (&poolA));
    EXPECT_FALSE (poolA.containsKey (1));
    EXPECT_EQ (listed ({ b1, b2, a2 }), (std::vector<PoolObject*> { b1, b2, a2 }));
    EXPECT_TRUE (manager.evictOne (&poolA));
    EXPECT_FALSE (poolA.containsKey (2));

    // No idle object of A is left: nothing of B goes.
    EXPECT_FALSE (manager.evictOne (&poolA));
    EXPECT_EQ (poolB.getNumObjects(), 2u);
    EXPECT_EQ (manager.getOldest(), b1);
    (void) a1;
}

TEST_F (DynamicObjectPoolManagerTest, EvictAllEmptiesTheListAcrossPools)
{
    for (std::int64_t key = 0; key < 3; ++key)
    {
        idle (poolA, key);
        idle (poolB, key);
    }
    PoolObject* used = poolB.acquire (9, BackgroundLoader::neverLoad, nullptr);

    manager.evictAll();
    EXPECT_EQ (manager.getOldest(), nullptr);
    EXPECT_FALSE (manager.evictOne (nullptr));
    EXPECT_EQ (poolA.getNumObjects(), 0u);
    EXPECT_EQ (poolB.getNumObjects(), 1u); // the object in use stays
    EXPECT_TRUE (poolB.containsKey (9));

    // The list works on afterwards.
    used->releaseUse (false);
    EXPECT_EQ (manager.getOldest(), used);
}

namespace
{
/** Asks the manager for room while the loader is loading it, as a sample reclaim does. */
class RoomMakingObject : public FakeObject
{
public:
    using FakeObject::FakeObject;

    std::int32_t load (const std::atomic<bool>* cancel) override
    {
        for (auto& answer : answers)
            answer = manager->evictOne (nullptr) ? 1 : 0;
        onLoaderThread = loader->isLoaderThread();
        return FakeObject::load (cancel);
    }

    static inline DynamicObjectPoolManager* manager = nullptr;
    static inline BackgroundLoader* loader = nullptr;
    std::array<std::atomic<int>, 2> answers { -1, -1 };
    std::atomic<bool> onLoaderThread { false };
};
} // namespace

TEST_F (DynamicObjectPoolManagerTest, OnTheLoaderThreadTheObjectBeingLoadedIsNeverEvicted)
{
    RoomMakingObject::manager = &manager;
    RoomMakingObject::loader = &loader;
    DynamicObjectPool<RoomMakingObject> pool ("Room", product, loader, manager);

    blocker.holdLoads();
    loader.requestLoad (&blocker, BackgroundLoader::background);
    ASSERT_TRUE (blocker.waitUntilStarted());

    pool.preload (1); // idle and queued: the oldest listed object when its load runs
    auto* loading = static_cast<RoomMakingObject*> (pool.find (1));
    ASSERT_NE (loading, nullptr);
    PoolObject* other = idle (poolA, 1);
    ASSERT_EQ (manager.getOldest(), loading);

    blocker.release();
    ASSERT_TRUE (waitFor ([loading] { return loading->getLoadStatus() == PoolObject::loaded; }));
    EXPECT_TRUE (loading->onLoaderThread.load());
    EXPECT_EQ (loading->answers[0].load(), 1); // the other object went
    EXPECT_EQ (loading->answers[1].load(), 0); // only the loading one was left
    EXPECT_FALSE (poolA.containsKey (1));
    EXPECT_TRUE (pool.containsKey (1));
    EXPECT_EQ (manager.getOldest(), loading);
    (void) other;

    // Off the loader thread the same object may go.
    EXPECT_TRUE (manager.evictOne (nullptr));
    EXPECT_FALSE (pool.containsKey (1));
    loader.stop();
}
