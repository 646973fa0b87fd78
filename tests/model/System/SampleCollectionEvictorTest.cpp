/*
 * Checks that a notice of removed collections makes the evictor clear the idle objects out of the
 * pools, and that this ends with the evictor's life. The fixture joins the shared library, a
 * loader, a pool manager and one pool; the test sends the notice itself and then asks manager and
 * pool what is left.
 */
#include "LiveTree.h"

#include "Library/SoundLibrary.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPool.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "System/SampleCollectionEvictor.h"

#include <gtest/gtest.h>

#include <memory>

namespace CorvaneTest
{
namespace
{
/** Sends the library's own "collections removed" notice, as deleting a collection does. */
struct LibraryNotices : SoundLibrary
{
    static void collectionsRemoved (SoundLibrary& library)
    {
        const std::map<Uuid, std::string> collections { { Uuid(), "Gone" } };
        auto call = [&library, &collections] (SoundLibraryBase::Listener& listener) {
            listener.sampleCollectionRemoved (library, collections);
        };
        using Call = decltype (call)&;
        // Naming the member through this struct meets the access rule for protected members, while
        // the pointer keeps the base's type and so works on the singleton.
        void (SoundLibraryBase::*fire) (Call) = &LibraryNotices::callListeners<Call>;
        (library.*fire) (call);
    }
};

class IdleObject : public PoolObject
{
public:
    explicit IdleObject (const std::string&) {}
    std::int32_t load (const std::atomic<bool>*) override { return loaded; }
};

struct SampleCollectionEvictorTest : ::testing::Test
{
    // This body runs before any member is destroyed, so the loader stops while pool and manager
    // still exist.
    ~SampleCollectionEvictorTest() override { loader.stop(); }

    PoolObject* idle (std::int64_t key)
    {
        PoolObject* object = pool.acquire (key, BackgroundLoader::neverLoad, nullptr);
        // Released at once, the object stays in the pool without a user, ready to be evicted.
        object->releaseUse (false);
        return object;
    }

    SoundLibrary& library = *SoundLibrary::getInstance();
    TestProductContext product;
    BackgroundLoader loader { product };
    DynamicObjectPoolManager manager { product, loader };
    DynamicObjectPool<IdleObject> pool { "Idle", product, loader, manager };
};
} // namespace

TEST_F (SampleCollectionEvictorTest, RemovedCollectionsEvictEveryIdleObjectWhileListening)
{
    auto evictor = std::make_unique<SampleCollectionEvictor> (manager);
    idle (1);
    idle (2);
    PoolObject* used = pool.acquire (3, BackgroundLoader::neverLoad, nullptr);

    LibraryNotices::collectionsRemoved (library);
    EXPECT_EQ (manager.getOldest(), nullptr);
    EXPECT_EQ (pool.getNumObjects(), 1u);
    EXPECT_TRUE (pool.containsKey (3));

    // Once the evictor is gone, the library's notices no longer reach the manager.
    evictor.reset();
    // Key 3 is now idle too, so it would vanish if the second notice still reached the manager.
    used->releaseUse (false);
    LibraryNotices::collectionsRemoved (library);
    EXPECT_EQ (manager.getOldest(), used);
    EXPECT_TRUE (pool.containsKey (3));
}
} // namespace CorvaneTest
