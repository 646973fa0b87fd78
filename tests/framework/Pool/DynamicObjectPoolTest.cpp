/*
 * Checks how DynamicObjectPool shares, counts, evicts and gives up its objects, together with the
 * loader that loads them and the manager that lists the idle ones. A typical test acquires an
 * object under a key, gives its use back and then looks at the places that may still know it: the
 * pool's keys, the manager's list and the loader's jobs. The later tests are about when and on
 * which thread an object is destroyed. Their object classes keep results in static state, because
 * the object is gone by the time they are read.
 */
#include "PoolTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using namespace Corvane;
using namespace PoolTest;

namespace
{
// A pool that counts the objects it creates and can be told to fail, which shows whether acquire
// reused an object or made a new one.
class TestPool : public DynamicObjectPool<FakeObject>
{
public:
    TestPool (ProductContext& context, BackgroundLoader& loader, DynamicObjectPoolManager& manager, std::int32_t max = 0)
        : DynamicObjectPool<FakeObject> ("Test Objects", context, loader, manager)
    {
        setMaxObjects (max);
    }

    PoolObject* createObject() override
    {
        // A failed creation is not counted, so created is the number of objects that really came
        // into being.
        if (failCreation)
            return nullptr;
        ++created;
        return DynamicObjectPool<FakeObject>::createObject();
    }

    bool failCreation = false;
    int created = 0;
};

/** Notes, as it is destroyed, whether another thread could take its pool's lock then: an
    object's destruction may wait for threads that take that lock. */
class ProbingObject : public FakeObject
{
public:
    using FakeObject::FakeObject;

    // This body runs before the base class is torn down, so getPool still answers. An object
    // without a pool records nothing.
    ~ProbingObject() override
    {
        auto* owner = getPool();
        if (owner == nullptr)
            return;
        // The attempt has to come from another thread, since the destroying thread may hold the
        // lock itself. The async policy forces such a thread, try_lock returns instead of waiting
        // for a lock held by the destroyer, and get keeps the destructor from going on before the
        // answer is there.
        poolLockFreeAtDestruction() = std::async (std::launch::async, [owner] {
                                          if (! owner->getMutex().try_lock())
                                              return false;
                                          owner->getMutex().unlock();
                                          return true;
                                      }).get();
    }

    static std::optional<bool>& poolLockFreeAtDestruction()
    {
        // Empty means that no object with a pool has been destroyed since the last reset, which is
        // different from a probe that found the lock taken.
        static std::optional<bool> free;
        return free;
    }
};

// Each member is declared after those it refers to and is destroyed before them. The pools are
// locals of the tests, so they go before the manager and the loader.
class DynamicObjectPoolTest : public testing::Test
{
protected:
    void occupyLoader()
    {
        blocker.holdLoads();
        loader.requestLoad (&blocker, BackgroundLoader::background);
        ASSERT_TRUE (blocker.waitUntilStarted());
    }

    // Opens the hold before the members are destroyed, so the loader is not torn down with its
    // thread parked in the blocker.
    void TearDown() override { blocker.release(); }

    TestProductContext product;
    KeptObject blocker { "blocker" };
    BackgroundLoader loader { product };
    DynamicObjectPoolManager manager { product, loader };
};

// Gives 0 when the object has no job.
std::int32_t jobCount (const BackgroundLoader& loader, PoolObject* object)
{
    for (const auto& job : loader.getJobs())
        if (job.object == object)
            return job.requestCount;
    return 0;
}
} // namespace

TEST_F (DynamicObjectPoolTest, SharesOneObjectPerKey)
{
    // With the loader thread parked, the requests of both calls stay countable.
    occupyLoader();
    TestPool pool (product, loader, manager);
    PoolObject* first = pool.acquire (7, BackgroundLoader::background, nullptr);
    PoolObject* second = pool.acquire (7, BackgroundLoader::background, nullptr);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->getUseCount(), 2);
    EXPECT_EQ (first->getPoolKey(), 7);
    EXPECT_EQ (first->getPoolName(), "Test Objects");
    EXPECT_EQ (static_cast<FakeObject*> (first)->name, "Pool Object");
    EXPECT_EQ (pool.created, 1);
    // Each acquire asks for the load again, and the loader counts both requests on one job.
    EXPECT_EQ (jobCount (loader, first), 2);

    first->releaseUse (false);
    // The last use given back without unloading leaves the object in the pool, now listed as idle
    // and open to eviction.
    first->releaseUse (false);
    EXPECT_EQ (first->getUseCount(), 0);
    EXPECT_TRUE (pool.containsKey (7));
    EXPECT_TRUE (DynamicObjectPoolManager::isListed (first));
}

TEST_F (DynamicObjectPoolTest, IdleObjectIsReusedWithoutANewLoad)
{
    TestPool pool (product, loader, manager);
    RecordingListener listener;
    // With this mode the object is already loaded when acquire returns.
    auto* object = static_cast<FakeObject*> (pool.acquire (1, BackgroundLoader::loadNow, &listener));
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (object->getLoadStatus(), PoolObject::loaded);
    EXPECT_EQ (listener.getNumPending(), 0u); // already loaded: nothing to watch

    object->releaseUse (false);
    EXPECT_EQ (manager.getOldest(), object);

    EXPECT_EQ (pool.acquire (1, BackgroundLoader::loadNow, &listener), object);
    // Taking an idle object back into use removes it from the manager's list, which protects it
    // from eviction.
    EXPECT_FALSE (DynamicObjectPoolManager::isListed (object));
    EXPECT_EQ (object->loads.load(), 1);
    object->releaseUse (false);
}

TEST_F (DynamicObjectPoolTest, FullPoolEvictsTheLeastRecentlyReleasedObject)
{
    TestPool pool (product, loader, manager, 2);
    TestPool other (product, loader, manager);
    PoolObject* foreign = other.acquire (9, BackgroundLoader::neverLoad, nullptr);
    PoolObject* a = pool.acquire (1, BackgroundLoader::neverLoad, nullptr);
    PoolObject* b = pool.acquire (2, BackgroundLoader::neverLoad, nullptr);
    ASSERT_TRUE (a && b);
    // The release order makes the idle list foreign, a, b from oldest to newest.
    foreign->releaseUse (false); // oldest idle object, but of another pool
    a->releaseUse (false);
    b->releaseUse (false);

    // Making key 3 evicts one object and creates one, so the live count has to return to this
    // value.
    const auto liveBefore = FakeObject::liveCount();
    PoolObject* c = pool.acquire (3, BackgroundLoader::neverLoad, nullptr);
    ASSERT_NE (c, nullptr);
    // The pool holds its maximum of 2, so a goes for key 3. The older foreign object stays, as
    // evicting it would not make room in this pool.
    EXPECT_FALSE (pool.containsKey (1));
    // One evicted and deleted (by the loader thread), one created.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return FakeObject::liveCount() == liveBefore; }));
    EXPECT_TRUE (pool.containsKey (2));
    EXPECT_TRUE (other.containsKey (9));
    EXPECT_EQ (manager.getOldest(), foreign);

    // Nothing idle left in this pool: it grows beyond its maximum.
    PoolObject* d = pool.acquire (4, BackgroundLoader::neverLoad, nullptr);
    // Key 4 still found an idle object to evict, namely b. Then c is released and goes for key 5,
    // which leaves d and e in use. Only key 6 finds nothing idle, so the pool grows to 3.
    EXPECT_FALSE (pool.containsKey (2));
    c->releaseUse (false);
    PoolObject* e = pool.acquire (5, BackgroundLoader::neverLoad, nullptr);
    EXPECT_FALSE (pool.containsKey (3));
    PoolObject* f = pool.acquire (6, BackgroundLoader::neverLoad, nullptr);
    EXPECT_EQ (pool.getNumObjects(), 3u);
    for (auto* o : { d, e, f })
        o->releaseUse (false);
}

TEST_F (DynamicObjectPoolTest, ModeFourRegistersWithoutLoading)
{
    TestPool pool (product, loader, manager);
    auto* object = static_cast<FakeObject*> (pool.acquire (3, BackgroundLoader::neverLoad, nullptr));
    ASSERT_NE (object, nullptr);
    EXPECT_TRUE (pool.containsKey (3));
    EXPECT_TRUE (loader.getJobs().empty());
    // Gives the loader thread time for an unwanted load; something that must not happen cannot be
    // waited for.
    Thread::sleep (20);
    EXPECT_EQ (object->loads.load(), 0);
    object->releaseUse (false);
}

TEST_F (DynamicObjectPoolTest, FailedCreationRegistersNothing)
{
    TestPool pool (product, loader, manager);
    pool.failCreation = true;
    // The caller gets null and the key stays free, with no empty entry behind it.
    EXPECT_EQ (pool.acquire (3, BackgroundLoader::background, nullptr), nullptr);
    EXPECT_FALSE (pool.containsKey (3));
}

TEST_F (DynamicObjectPoolTest, ReleasingAnObjectWhoseKeyWasReassignedDeletesIt)
{
    TestPool pool (product, loader, manager);
    PoolObject* old = pool.acquire (5, BackgroundLoader::neverLoad, nullptr);
    // The pool drops the key while the caller's use remains, so key 5 can go to a new object
    // although the old one still exists.
    pool.forget (old);
    PoolObject* replacement = pool.acquire (5, BackgroundLoader::neverLoad, nullptr);
    EXPECT_NE (old, replacement);
    EXPECT_FALSE (old->isPoolCurrent());
    // Releasing without unloading would normally keep the object idle. No key leads to this one
    // any more, so it could not be found again and is deleted instead.
    old->releaseUse (false);
    EXPECT_FALSE (FakeObject::isAlive (old));
    // Both objects were made under key 5, so removing the old one by key alone would have taken
    // the replacement out of the pool.
    EXPECT_EQ (pool.find (5), replacement);

    // Changing the key moves the pool's entry along with the object: 5 becomes free and 6 leads to
    // it.
    replacement->setPoolKey (6);
    EXPECT_FALSE (pool.containsKey (5));
    EXPECT_EQ (pool.find (6), replacement);
    EXPECT_TRUE (replacement->isPoolCurrent());
    replacement->releaseUse (false);
}

TEST_F (DynamicObjectPoolTest, ReleaseWithUnloadDiscardsAndLeavesNoJob)
{
    occupyLoader();
    TestPool pool (product, loader, manager);
    PoolObject* object = pool.acquire (8, BackgroundLoader::background, nullptr);
    PoolObject* again = pool.acquire (8, BackgroundLoader::background, nullptr);
    ASSERT_EQ (object, again);
    ASSERT_EQ (jobCount (loader, object), 2);

    // Another use remains, so the request to unload has no visible effect yet; the object goes
    // with its last use.
    object->releaseUse (true);
    EXPECT_EQ (object->getUseCount(), 1);
    object->releaseUse (true);
    EXPECT_FALSE (pool.containsKey (8));
    // The object was only queued and not being loaded, so it is deleted within the release itself.
    EXPECT_FALSE (FakeObject::isAlive (object));
    EXPECT_TRUE (loader.getJobs().empty()); // the second request did not survive the object
    EXPECT_EQ (manager.getOldest(), nullptr);
}

TEST_F (DynamicObjectPoolTest, PreloadCreatesAnIdleObject)
{
    occupyLoader();
    TestPool pool (product, loader, manager);
    pool.preload (11);
    PoolObject* object = pool.find (11);
    ASSERT_NE (object, nullptr);
    // Preloading takes no use, so the object can already be evicted while its load is still
    // queued.
    EXPECT_EQ (object->getUseCount(), 0);
    EXPECT_TRUE (DynamicObjectPoolManager::isListed (object));
    EXPECT_EQ (jobCount (loader, object), 1);
}

TEST_F (DynamicObjectPoolTest, PinnedObjectsAreSwappedWithTheirUse)
{
    TestPool pool (product, loader, manager);
    PoolObject* a = pool.acquire (1, BackgroundLoader::neverLoad, nullptr);
    PoolObject* b = pool.acquire (2, BackgroundLoader::neverLoad, nullptr);
    // Pinning adds a use that belongs to the pool, on top of the caller's: 1 becomes 2.
    pool.pin (a);
    EXPECT_EQ (a->getUseCount(), 2);
    // The pool's use moves from a to b, so a falls from 2 to 1 and b rises from 1 to 2. The
    // callers' own uses are not touched.
    pool.replacePinned (a, b);
    EXPECT_EQ (a->getUseCount(), 1);
    EXPECT_EQ (b->getUseCount(), 2);
    a->releaseUse (false);
    b->releaseUse (false);
}

TEST_F (DynamicObjectPoolTest, DestroyingThePoolUnloadsEveryObject)
{
    // Held by pointer so that the test decides when the pool is destroyed and can look at the
    // objects afterwards.
    auto pool = std::make_unique<DynamicObjectPool<FakeObject>> ("Plain", product, loader, manager);
    PoolObject* idle = pool->acquire (1, BackgroundLoader::neverLoad, nullptr);
    idle->releaseUse (false);
    PoolObject* pinned = pool->acquire (2, BackgroundLoader::neverLoad, nullptr);
    pool->pin (pinned);
    // The pool's own use is left, so this object is not idle; destroying the pool has to unload it
    // all the same.
    pinned->releaseUse (false);
    pool.reset();
    EXPECT_FALSE (FakeObject::isAlive (idle));
    EXPECT_FALSE (FakeObject::isAlive (pinned));
    // The manager outlives the pool, so its list must not keep an entry for a deleted object.
    EXPECT_EQ (manager.getOldest(), nullptr);
}

TEST_F (DynamicObjectPoolTest, AnObjectLeavingThePoolIsDestroyedWithThePoolsLockFree)
{
    struct Case
    {
        const char* how;
        std::function<void (DynamicObjectPoolBase&, PoolObject*)> giveBack;
    };
    // Three ways for an object to lose its last use, each ending in its destruction on the calling
    // thread.
    const Case cases[] = {
        { "last use of an object the pool forgot",
          [] (DynamicObjectPoolBase& pool, PoolObject* object) {
              pool.forget (object);
              object->releaseUse (false);
          } },
        { "last use given back with unloading",
          [] (DynamicObjectPoolBase&, PoolObject* object) { object->releaseUse (true); } },
        { "the pool's own use of a forgotten pinned object swapped away",
          [] (DynamicObjectPoolBase& pool, PoolObject* object) {
              // The pin raises the uses to 2 and the release leaves the pool's 1. Since the object
              // has been forgotten, replacePinned takes that last use away and thereby destroys
              // it.
              pool.pin (object);
              object->releaseUse (false);
              pool.forget (object);
              PoolObject* other = pool.acquire (2, BackgroundLoader::neverLoad, nullptr);
              pool.replacePinned (object, other);
              other->releaseUse (false);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        DynamicObjectPool<ProbingObject> pool ("Probing", product, loader, manager);
        // The state is shared by all cases. The other object of the last way dies with its pool
        // after the checks and may leave a result, so each case starts empty.
        ProbingObject::poolLockFreeAtDestruction().reset();
        PoolObject* object = pool.acquire (1, BackgroundLoader::neverLoad, nullptr);
        c.giveBack (pool, object);
        EXPECT_FALSE (FakeObject::isAlive (object));
        // Without this check, a destructor that found no pool and probed nothing would go
        // unnoticed.
        ASSERT_TRUE (ProbingObject::poolLockFreeAtDestruction().has_value());
        EXPECT_TRUE (*ProbingObject::poolLockFreeAtDestruction());
    }
}

namespace
{
/** An object whose load, like a performance's, ignores cancellation: it ends when the test opens
    the gate. The gate is the test's, so that it opens even for an object freed too early. */
class GatedObject : public FakeObject
{
public:
    using FakeObject::FakeObject;

    // Lets the test compare the destroying thread with the loading one after the object has gone.
    ~GatedObject() override { destroyedOn().store (std::this_thread::get_id()); }

    // The cancel flag is left unused on purpose: the load ends through the gate alone, so the test
    // decides exactly how long the loader has the object.
    std::int32_t load (const std::atomic<bool>*) override
    {
        std::unique_lock lock (gateMutex());
        loadThread() = std::this_thread::get_id();
        started() = true;
        gateChanged().notify_all();
        // The wait gives up the mutex, so the test can open the gate meanwhile. The predicate also
        // covers a gate that was opened before the load began.
        gateChanged().wait (lock, [] { return open(); });
        return loaded;
    }

    static void closeGate()
    {
        std::lock_guard lock (gateMutex());
        // Clearing started as well keeps waitUntilLoading from being satisfied by the load of an
        // earlier case.
        open() = started() = false;
        destroyedOn().store ({});
    }
    static void openGate()
    {
        std::lock_guard lock (gateMutex());
        open() = true;
        // Loads and the waiting test share one condition variable, so all waiters are woken and
        // each checks its own condition.
        gateChanged().notify_all();
    }
    static bool waitUntilLoading()
    {
        std::unique_lock lock (gateMutex());
        // Gives false when no load has begun by the deadline, so a test fails instead of hanging.
        return gateChanged().wait_for (lock, CorvaneTest::eventDeadline, [] { return started(); });
    }
    static std::thread::id loadingThread()
    {
        std::lock_guard lock (gateMutex());
        return loadThread();
    }
    static std::atomic<std::thread::id>& destroyedOn()
    {
        static std::atomic<std::thread::id> id;
        return id;
    }

private:
    static std::mutex& gateMutex()
    {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& gateChanged()
    {
        static std::condition_variable c;
        return c;
    }
    static bool& open()
    {
        static bool b = false;
        return b;
    }
    static bool& started()
    {
        static bool b = false;
        return b;
    }
    static std::thread::id& loadThread()
    {
        static std::thread::id id;
        return id;
    }
};
} // namespace

// A pool gives up an object that the loader has in hand: an import queued its load and a save
// moved another object onto its key before the engine's timer let go of it, or the pool went.
// The object goes only after that load, on the loader thread; one that is only queued goes at
// once with its job. Nothing is left held or alive at the end.
TEST_F (DynamicObjectPoolTest, AnObjectGivenUpWhileTheLoaderHasItGoesOnlyAfterItsLoad)
{
    using Pool = DynamicObjectPool<GatedObject>;
    // The thread is joined, so the release is complete when this returns. It must not wait for the
    // load, because the gate is still closed at that point and the join would not end.
    const auto onAnotherThread = [] (PoolObject* object) { std::thread ([object] { object->releaseUse (false); }).join(); };
    // The loading flag tells whether the loader is inside the object's load when it is given up,
    // or has it only as a queued job.
    struct Case
    {
        const char* how;
        bool loading;
        // Takes the owning pointer by reference because one of the cases destroys the pool itself.
        std::function<void (std::unique_ptr<Pool>&, PoolObject*)> giveUp;
    };
    const Case cases[] = {
        { "its key given to a new object, its last use released on another thread", true,
          [&] (std::unique_ptr<Pool>& pool, PoolObject* object) {
              pool->forget (object);
              // A new object now owns key 1, so the old one cannot go back into the pool when its
              // last use is released.
              pool->acquire (1, BackgroundLoader::neverLoad, nullptr)->releaseUse (false);
              onAnotherThread (object);
          } },
        { "another object saved onto its key, its last use released on another thread", true,
          [&] (std::unique_ptr<Pool>& pool, PoolObject* object) {
              auto* saved = pool->acquire (2, BackgroundLoader::neverLoad, nullptr);
              // Moving this object onto key 1 takes the key from the one being loaded, without a
              // call to forget.
              saved->setPoolKey (1);
              saved->releaseUse (false);
              onAnotherThread (object);
          } },
        { "its last use released, then saved onto another key", true,
          [&] (std::unique_ptr<Pool>& pool, PoolObject* object) {
              pool->forget (object);
              onAnotherThread (object);
              // A save that waited for the disk gives it its row's key only now.
              object->setPoolKey (3);
              EXPECT_EQ (pool->find (3), nullptr) << "a retired object took a key";
          } },
        { "its pool destroyed", true, [] (std::unique_ptr<Pool>& pool, PoolObject*) { pool.reset(); } },
        { "only queued, another object saved onto its key", false,
          [&] (std::unique_ptr<Pool>& pool, PoolObject* object) {
              auto* saved = pool->acquire (2, BackgroundLoader::neverLoad, nullptr);
              saved->setPoolKey (1);
              saved->releaseUse (false);
              onAnotherThread (object);
          } },
    };
    // The baseline that each case has to return to, which reveals an object left behind in a pool.
    const auto pooledBefore = PoolObject::getNumPooledObjects();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        GatedObject::closeGate();
        // Whatever fails, the loader thread must not wait at the gate for ever.
        const struct OpenAtEnd
        {
            // This is declared before the pool and so runs after it on leaving the scope. That
            // order holds because destroying a pool does not wait for a running load, as the case
            // that destroys it shows.
            ~OpenAtEnd() { GatedObject::openGate(); }
        } openAtEnd;
        auto pool = std::make_unique<Pool> ("Gated", product, loader, manager);
        // Parks the loader in the blocker, so the load requested next stays a queued job.
        if (! c.loading)
            occupyLoader();
        PoolObject* object = pool->acquire (1, BackgroundLoader::background, nullptr);
        ASSERT_NE (object, nullptr);
        if (c.loading)
        {
            // Without this wait the object might still be only queued, and giving it up would
            // delete it at once.
            ASSERT_TRUE (GatedObject::waitUntilLoading());
        }

        c.giveUp (pool, object);
        if (c.loading)
        {
            // The gate is still closed, so an object that is gone here would have been destroyed
            // in the middle of its load.
            ASSERT_TRUE (FakeObject::isAlive (object)) << "destroyed while the loader had it";
            EXPECT_TRUE (object->isRetired());
            // The loader's hold is what keeps the retired object alive, now that neither a user
            // nor a key does.
            EXPECT_EQ (loader.getNumHeld(), 1u);
            GatedObject::openGate();
            ASSERT_TRUE (waitFor ([&] { return ! FakeObject::isAlive (object); }));
            // The loader thread finishes the load and then destroys the object itself, so both ids
            // have to match.
            EXPECT_EQ (GatedObject::destroyedOn().load(), GatedObject::loadingThread());
        }
        else
        {
            // Checked without a wait, as a queued object goes together with its job inside the
            // call that gives it up.
            EXPECT_FALSE (FakeObject::isAlive (object));
            EXPECT_TRUE (loader.getJobs().empty());
            blocker.release();
        }
        // The hold may be dropped slightly after the object is destroyed, so the count is waited
        // for.
        EXPECT_TRUE (waitFor ([&] { return loader.getNumHeld() == 0; })) << loader.getNumHeld() << " held";
        // Takes along the other objects a case created, so the total below can match the baseline.
        // In the case that destroyed the pool the pointer is already empty and this does nothing.
        pool.reset();
        EXPECT_EQ (PoolObject::getNumPooledObjects(), pooledBefore);
    }
}
