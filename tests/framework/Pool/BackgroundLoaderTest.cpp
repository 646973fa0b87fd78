/*
 * Runs BackgroundLoader, the load status listener and PoolObject::readInChunks against fake
 * objects whose loads can be held or given scripted results. The loader tests share one loader and
 * one blocker object: while the blocker's load is held, the loader thread is parked in it, so
 * whatever is queued behind it can be inspected without a race. A test then queues, cancels or
 * unloads objects and waits for the effect wherever the loader thread has to bring it about. The
 * listener and reading tests need no loader and drive statuses, progress and cancellation by hand.
 */
#include "PoolTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Corvane;
using namespace PoolTest;

namespace
{
// The loader is declared last and is therefore destroyed first, while the context and the blocker
// it refers to still exist.
class BackgroundLoaderTest : public testing::Test
{
protected:
    /** Keeps the loader thread busy with a held load so that requests stay queued. */
    void occupyLoader()
    {
        // The hold has to be in place before the request, or the loader thread could run straight
        // through the load.
        blocker.holdLoads();
        loader.requestLoad (&blocker, BackgroundLoader::background);
        // Until the load has started the blocker may itself still be a queued job, and tests that
        // count jobs would see one too many.
        ASSERT_TRUE (blocker.waitUntilStarted());
        ASSERT_EQ (loader.getCurrent(), &blocker);
    }

    void TearDown() override
    {
        // Lets a load that a test left held return before the loader is stopped. Some tests have
        // stopped the loader themselves by now, so stop has to bear a second call.
        blocker.release();
        loader.stop();
    }

    TestProductContext product;
    KeptObject blocker { "blocker" };
    BackgroundLoader loader { product };
};

/** Waits until the loader has finished with the object (its status is final and it is no longer current). */
bool settled (const BackgroundLoader& loader, const PoolObject& object)
{
    // Both conditions are needed: a queued object is not current either, and a final status may be
    // visible while the loader still has the object in hand. The comparison relies on the final
    // statuses being ordered after loading.
    return waitFor ([&] { return object.getLoadStatus() > PoolObject::loading && loader.getCurrent() != &object; });
}

// Gives 0 for an object without a job, so 0 means not queued. It compares addresses and does not
// look into the object.
std::int32_t countOf (const BackgroundLoader& loader, PoolObject* object)
{
    for (const auto& job : loader.getJobs())
        if (job.object == object)
            return job.requestCount;
    return 0;
}
} // namespace

TEST_F (BackgroundLoaderTest, LoadsQueuedObjectsOnItsThread)
{
    KeptObject a;
    loader.requestLoad (&a, BackgroundLoader::background);
    // The loader thread fills loadThreads, so the test reads it after the object has settled.
    ASSERT_TRUE (settled (loader, a));
    EXPECT_NE (a.loadThreads.at (0), std::this_thread::get_id());

    // Loaded objects and mode 4 are not queued again.
    loader.requestLoad (&a, BackgroundLoader::background);
    KeptObject b;
    loader.requestLoad (&b, BackgroundLoader::neverLoad);
    EXPECT_TRUE (loader.getJobs().empty());
    // An empty job list could also mean that the thread had already taken a job, so the load
    // counts are checked too.
    EXPECT_EQ (a.loads.load(), 1);
    EXPECT_EQ (b.loads.load(), 0);
}

TEST_F (BackgroundLoaderTest, RepeatedRequestsAreCountedOnOneJob)
{
    occupyLoader();
    KeptObject a;
    // Three requests make one job with a count of 3. Each cancel with false takes back a single
    // request, so two of them leave 1 and the third removes the job.
    for (int i = 0; i < 3; ++i)
        loader.requestLoad (&a, BackgroundLoader::background);
    ASSERT_EQ (loader.getJobs().size(), 1u);
    EXPECT_EQ (countOf (loader, &a), 3);
    EXPECT_EQ (a.getLoadStatus(), PoolObject::notLoaded); // queuing keeps the status

    loader.cancelRequest (&a, false);
    loader.cancelRequest (&a, false);
    EXPECT_EQ (countOf (loader, &a), 1);
    loader.cancelRequest (&a, false);
    EXPECT_TRUE (loader.getJobs().empty());

    loader.requestLoad (&a, BackgroundLoader::background);
    loader.requestLoad (&a, BackgroundLoader::background);
    // With true the whole job goes at once, although two requests were counted on it.
    loader.cancelRequest (&a, true);
    EXPECT_TRUE (loader.getJobs().empty());
}

TEST_F (BackgroundLoaderTest, UrgentRequestMovesTheJobToTheFront)
{
    occupyLoader();
    KeptObject a, b, c;
    loader.requestLoad (&a, BackgroundLoader::background);
    loader.requestLoad (&b, BackgroundLoader::background);
    // The queue is a, b at this point. The urgent c goes to the front, giving c, a, b; the urgent
    // request for b then moves its existing job, giving b, c, a. That job keeps its first request,
    // hence a count of 2, and takes over the urgent mode.
    loader.requestLoad (&c, BackgroundLoader::urgent);
    loader.requestLoad (&b, BackgroundLoader::urgent);

    const auto jobs = loader.getJobs();
    ASSERT_EQ (jobs.size(), 3u);
    EXPECT_EQ (jobs[0].object, &b);
    EXPECT_EQ (jobs[0].requestCount, 2);
    EXPECT_EQ (jobs[0].mode, BackgroundLoader::urgent);
    EXPECT_EQ (jobs[1].object, &c);
    EXPECT_EQ (jobs[2].object, &a);

    blocker.release();
    // The job of a is last in the queue, so once it has settled, b must have been loaded as well.
    ASSERT_TRUE (settled (loader, a));
    EXPECT_EQ (b.getLoadStatus(), PoolObject::loaded);
}

TEST_F (BackgroundLoaderTest, LoadNowRunsOnTheCallerWhileTheLoaderIsBusy)
{
    occupyLoader();
    KeptObject a;
    loader.requestLoad (&a, BackgroundLoader::background);
    // The loader thread is parked in the blocker, so this load can finish only on the calling
    // thread. It has finished when the call returns, which is why no wait follows.
    loader.requestLoad (&a, BackgroundLoader::loadNow);
    EXPECT_EQ (a.getLoadStatus(), PoolObject::loaded);
    ASSERT_EQ (a.loadThreads.size(), 1u);
    EXPECT_EQ (a.loadThreads[0], std::this_thread::get_id());
    EXPECT_TRUE (loader.getJobs().empty()); // its queued job was taken over
}

TEST_F (BackgroundLoaderTest, LoadNowOfAnObjectBeingLoadedWaitsAtMost800Ms)
{
    occupyLoader();
    const auto start = std::chrono::steady_clock::now();
    // The loader already has the blocker in hand, so the call waits for that load instead of
    // starting another. The hold is not opened, so the wait runs into its limit.
    loader.requestLoad (&blocker, BackgroundLoader::loadNow);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The bounds bracket the 800 ms loosely, below for timer granularity and above for a busy
    // machine.
    EXPECT_GE (waited, std::chrono::milliseconds (700));
    EXPECT_LT (waited, std::chrono::milliseconds (2000));
    // Giving up the wait leaves the running load alone: there is no second load and the status
    // stays loading.
    EXPECT_EQ (blocker.loads.load(), 1);
    EXPECT_EQ (blocker.getLoadStatus(), PoolObject::loading);
}

TEST_F (BackgroundLoaderTest, RetriesOnceAfterAMemoryShortageForUrgentLoads)
{
    int releases = 0;
    // For urgent loads this runs on the loader thread, so the counter is read only after the
    // object has settled.
    loader.setMemoryReleaser ([&] {
        ++releases;
        return true;
    });
    struct Case
    {
        std::int32_t mode;
        // Results of successive loads, used from the front.
        std::deque<std::int32_t> script;
        int expectedLoads;
        std::int32_t expectedStatus;
    };
    // In the first row the first load is short of memory, the releaser answers true and the second
    // load succeeds: 2 loads, 1 release. In the third row the second shortage is final, as there
    // is no third attempt. In the last row a background load gives up at once: 1 load, 0 releases.
    const Case cases[] = {
        { BackgroundLoader::loadNow, { PoolObject::notEnoughMemory, PoolObject::loaded }, 2, PoolObject::loaded },
        { BackgroundLoader::urgent, { PoolObject::notEnoughMemory, PoolObject::loaded }, 2, PoolObject::loaded },
        { BackgroundLoader::loadNow, { PoolObject::notEnoughMemory, PoolObject::notEnoughMemory }, 2, PoolObject::notEnoughMemory },
        { BackgroundLoader::background, { PoolObject::notEnoughMemory, PoolObject::loaded }, 1, PoolObject::notEnoughMemory },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        KeptObject object;
        object.script = c.script;
        RecordingListener listener;
        // Watching starts before the request, so that a load finishing within requestLoad is
        // noticed too.
        listener.watch (&object);
        releases = 0;
        loader.requestLoad (&object, c.mode);
        ASSERT_TRUE (settled (loader, object));
        EXPECT_EQ (object.getLoadStatus(), c.expectedStatus);
        EXPECT_EQ (object.loads.load(), c.expectedLoads);
        EXPECT_EQ (releases, c.expectedLoads - 1);
        // A shortage that is followed by a retry is not reported: two failed attempts give one
        // failure, and a successful retry gives none. The watch also ends once, not once per
        // attempt.
        EXPECT_EQ (listener.failures.size(), c.expectedStatus == PoolObject::notEnoughMemory ? 1u : 0u);
        EXPECT_EQ (listener.finished.load(), 1);
    }

    // Nothing released: no second attempt.
    loader.setMemoryReleaser ([] { return false; });
    // The script holds a success that a second attempt would reach, so one load and the shortage
    // status prove that there was none. The new releaser also leaves the loader without a
    // reference to the local counter.
    KeptObject object;
    object.script = { PoolObject::notEnoughMemory, PoolObject::loaded };
    loader.requestLoad (&object, BackgroundLoader::loadNow);
    EXPECT_EQ (object.loads.load(), 1);
    EXPECT_EQ (object.getLoadStatus(), PoolObject::notEnoughMemory);
}

TEST_F (BackgroundLoaderTest, CancellingTheCurrentLoadEndsItCancelled)
{
    occupyLoader();
    // The hold is not opened, so it is the cancellation that makes the load end. That happens on
    // the loader thread, hence the wait below.
    loader.cancelRequest (&blocker, false);
    ASSERT_TRUE (waitFor ([&] { return loader.getCurrent() == nullptr; }));
    EXPECT_EQ (blocker.getLoadStatus(), PoolObject::cancelled);
}

TEST_F (BackgroundLoaderTest, CancellingADiscardedLoadUnloadsTheObject)
{
    auto* object = new FakeObject; // unloading deletes it
    object->holdLoads();
    loader.requestLoad (object, BackgroundLoader::background);
    ASSERT_TRUE (object->waitUntilStarted());
    // The discard request is what turns a cancellation into an unload; without it the object would
    // stay, as the blocker does in the test above.
    object->setDiscardRequested (true);
    loader.cancelRequest (object, false);
    ASSERT_TRUE (waitFor ([&] { return ! FakeObject::isAlive (object); }));
    // Read without a wait: the loader has to drop the object as current before deleting it, or
    // getCurrent would hand out a dangling pointer.
    EXPECT_EQ (loader.getCurrent(), nullptr);

    // A queued object with a discard request is unloaded at once, and its job goes with it.
    occupyLoader();
    auto* queued = new FakeObject;
    loader.requestLoad (queued, BackgroundLoader::background);
    loader.requestLoad (queued, BackgroundLoader::background);
    queued->setDiscardRequested (true);
    // One cancel takes back one of the two requests, yet the whole job has to go, because it would
    // otherwise point to a deleted object.
    loader.cancelRequest (queued, false);
    EXPECT_FALSE (FakeObject::isAlive (queued));
    EXPECT_TRUE (loader.getJobs().empty());
}

/** A fake whose destruction notes the thread it ran on. */
class NotingObject : public FakeObject
{
public:
    // The thread is noted in a variable of the test, since the object no longer exists when the
    // result is read.
    explicit NotingObject (std::atomic<std::thread::id>& destroyer) : destroyedOn (destroyer) {}
    ~NotingObject() override { destroyedOn.store (std::this_thread::get_id()); }

private:
    std::atomic<std::thread::id>& destroyedOn;
};

// Whoever evicts may hold what a destruction waits for: the loader thread unloads the object
// and its queued job goes. A load that ends after the eviction still unloads its object; after
// the loader has stopped, unloading is immediate.
TEST_F (BackgroundLoaderTest, AnObjectUnloadedLaterGoesOnTheLoaderThreadAndNeverLoads)
{
    std::atomic<std::thread::id> destroyedOn;
    occupyLoader();
    // An ordinary job queued before the eviction, to show that the unload does not cost other
    // objects their load.
    KeptObject ahead;
    loader.requestLoad (&ahead, BackgroundLoader::background);
    auto* evicted = new NotingObject (destroyedOn);
    loader.requestLoad (evicted, BackgroundLoader::background);
    loader.unloadLater (evicted);
    // The loader thread is still parked in the blocker and cannot have unloaded the object yet, so
    // this check does not race with it.
    EXPECT_TRUE (FakeObject::isAlive (evicted)) << "not on the evicting thread";
    // The job goes within unloadLater itself, while the unload stays pending for the thread.
    EXPECT_EQ (countOf (loader, evicted), 0);
    EXPECT_EQ (loader.getNumWaitingUnloads(), 1u);

    blocker.release();
    ASSERT_TRUE (waitFor ([&] { return ! FakeObject::isAlive (evicted); }));
    EXPECT_NE (destroyedOn.load(), std::this_thread::get_id());
    ASSERT_TRUE (settled (loader, ahead));

    auto* loading = new NotingObject (destroyedOn);
    loading->holdLoads();
    loader.requestLoad (loading, BackgroundLoader::background);
    ASSERT_TRUE (loading->waitUntilStarted());
    // Nobody opens the hold of this object, so unloadLater also has to make the running load end.
    loader.unloadLater (loading);
    ASSERT_TRUE (waitFor ([&] { return ! FakeObject::isAlive (loading); }));
    EXPECT_EQ (loader.getCurrent(), nullptr);

    loader.stop();
    auto* late = new NotingObject (destroyedOn);
    // No loader thread is left to take the object over, so the caller unloads it before the call
    // returns.
    loader.unloadLater (late);
    EXPECT_FALSE (FakeObject::isAlive (late));
    EXPECT_EQ (destroyedOn.load(), std::this_thread::get_id());
}

TEST_F (BackgroundLoaderTest, CancelAndWaitReturnsOnceTheLoadHasLeft)
{
    occupyLoader();
    KeptObject queued;
    loader.requestLoad (&queued, BackgroundLoader::background);
    loader.requestLoad (&queued, BackgroundLoader::background);
    // Drops the job together with both of its requests, where cancelRequest with false would leave
    // one.
    loader.cancelAndWait (&queued);
    EXPECT_TRUE (loader.getJobs().empty());

    // The blocker is being loaded, so this call blocks until the loader has let go of it. The
    // checks below can therefore do without a wait.
    loader.cancelAndWait (&blocker);
    EXPECT_EQ (loader.getCurrent(), nullptr);
    EXPECT_EQ (blocker.getLoadStatus(), PoolObject::cancelled);
}

TEST_F (BackgroundLoaderTest, SurvivesAnExceptionInOneLoad)
{
    KeptObject broken, fine;
    broken.script = { -1 };
    RecordingListener listener;
    listener.watch (&broken);
    // Keeps what the failing load prints out of the test output; the text itself is not checked.
    testing::internal::CaptureStderr();
    loader.requestLoad (&broken, BackgroundLoader::background);
    loader.requestLoad (&fine, BackgroundLoader::background);
    // The fine object was queued second, so its settling shows that the broken load is over and
    // that the thread went on to the next job.
    ASSERT_TRUE (settled (loader, fine));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ (broken.getLoadStatus(), PoolObject::failed);
    ASSERT_EQ (listener.failures.size(), 1u);
    EXPECT_EQ (listener.failures[0].second, PoolObject::failed);
    EXPECT_TRUE (loader.isThreadRunning());
}

TEST_F (BackgroundLoaderTest, StopEndsTheThreadAndIgnoresLaterRequests)
{
    occupyLoader();
    KeptObject a;
    loader.requestLoad (&a, BackgroundLoader::background);
    // The blocker is still held here, so stop has to end a running load as well as empty the
    // queue.
    loader.stop();
    EXPECT_FALSE (loader.isThreadRunning());
    EXPECT_TRUE (loader.getJobs().empty());
    // This mode would otherwise load on the calling thread without needing the loader's, so it
    // shows that the stopped loader itself refuses the request.
    loader.requestLoad (&a, BackgroundLoader::loadNow);
    EXPECT_EQ (a.loads.load(), 0);
}

TEST (LoadStatusListener, WatchesUntilEveryObjectHasFinished)
{
    struct Progress : PoolObject::LoadStatusListener::Progress
    {
        void setTotal (std::int32_t t, bool restart) override { totals.push_back ({ t, restart }); }
        void advance (std::int64_t s) override { steps += s; }
        void setComplete() override { ++completes; }
        std::vector<std::pair<std::int32_t, bool>> totals;
        std::int64_t steps = 0;
        int completes = 0;
    } progress;

    KeptObject a, b, failed, loaded;
    failed.setLoadStatus (PoolObject::failed);
    loaded.setLoadStatus (PoolObject::loaded);

    // Declared after the progress item and the objects, so the listener is destroyed before
    // anything it refers to.
    RecordingListener listener;
    listener.setProgressItem (&progress);
    listener.watch (&failed);
    listener.watch (&loaded);
    // An object that has already failed is reported within watch, and one already loaded is passed
    // over. Neither becomes pending.
    ASSERT_EQ (listener.failures.size(), 1u);
    EXPECT_EQ (listener.failures[0].first, &failed);
    EXPECT_EQ (listener.getNumPending(), 0u);

    listener.watch (&a);
    listener.watch (&b);
    listener.watch (&a);
    EXPECT_EQ (listener.getNumPending(), 2u);
    EXPECT_EQ (listener.getTotalWeight(), 20);
    // Each object weighs 10. The first pending one restarts the progress with a total of 10, the
    // second raises it to 20, and watching a again changes nothing. The objects that had already
    // finished set no total.
    EXPECT_EQ (progress.totals, (std::vector<std::pair<std::int32_t, bool>> { { 10, true }, { 20, false } }));

    a.reportProgress (4096);
    EXPECT_EQ (progress.steps, 4096);

    a.setLoadStatus (PoolObject::loaded);
    // b is still pending, so the listener has not finished, although it has already detached
    // itself from a.
    EXPECT_EQ (listener.finished.load(), 0);
    EXPECT_EQ (a.getNumListeners(), 0u);
    b.setLoadStatus (PoolObject::loaded);
    EXPECT_EQ (listener.finished.load(), 1);
    EXPECT_EQ (progress.completes, 1);
    // The weight returns to 0, so the next watch begins a new round.
    EXPECT_EQ (listener.getTotalWeight(), 0);
}

// A loader holds the tree lock while it watches samples, and a sample that finishes meanwhile
// shows its progress under that same lock: no pool lock may be held across the progress calls.
TEST (LoadStatusListener, AWatcherHoldingTheLockThatProgressTakesIsNeverBlockedByAFinishingLoad)
{
    struct Progress : PoolObject::LoadStatusListener::Progress
    {
        void setTotal (std::int32_t, bool) override { take(); }
        void advance (std::int64_t) override {}
        void setComplete() override
        {
            // Set before the lock is tried, so the test knows that the finishing thread is inside
            // this call and about to wait.
            completing = true;
            take();
        }
        void take()
        {
            // The timed attempt turns a deadlock into a failed check instead of a test that hangs.
            if (treeLock.try_lock_for (std::chrono::seconds (30)))
                treeLock.unlock();
            else
                blocked = true;
        }
        // Recursive because the watching thread already holds it when its own call to watch leads
        // to setTotal and take.
        std::recursive_timed_mutex treeLock;
        std::atomic<bool> completing { false }, blocked { false };
    } progress;

    KeptObject a, c;
    RecordingListener listener;
    listener.setProgressItem (&progress);
    listener.watch (&a);

    progress.treeLock.lock();
    std::thread finisher ([&] { a.setLoadStatus (PoolObject::loaded); });
    ASSERT_TRUE (waitFor ([&] { return progress.completing.load(); }));
    // The finishing thread is now inside setComplete, waiting for the tree lock held here. If it
    // kept a lock that watch needs, both threads would wait for each other until its attempt timed
    // out.
    listener.watch (&c);
    progress.treeLock.unlock();
    finisher.join();

    EXPECT_FALSE (progress.blocked.load());
    // The object added while the first one was finishing is still watched.
    EXPECT_EQ (listener.getNumPending(), 1u);
}

TEST (LoadStatusListener, DestroyedListenerLeavesTheObjectsItWatched)
{
    KeptObject a;
    {
        RecordingListener listener;
        listener.watch (&a);
        EXPECT_EQ (a.getNumListeners(), 1u);
    }
    EXPECT_EQ (a.getNumListeners(), 0u);
    a.setLoadStatus (PoolObject::loaded); // would call the destroyed listener

    RecordingListener listener;
    {
        // The opposite order: the object dies first and has to take itself off the listener.
        KeptObject b;
        listener.watch (&b);
    }
    EXPECT_EQ (listener.getNumPending(), 0u);
}

TEST (PoolObjectRead, ReadsInChunksAndStopsOnCancel)
{
    std::vector<char> source (20000, 'x');
    std::vector<char> destination (20000);
    std::size_t offset = 0;
    std::vector<std::int64_t> reported;
    std::atomic<bool> cancel { false };
    auto read = [&] (void* to, std::int64_t n) {
        std::memcpy (to, source.data() + offset, std::size_t (n));
        offset += std::size_t (n);
        return true;
    };
    auto progress = [&] (std::int64_t n) { reported.push_back (n); };

    EXPECT_TRUE (PoolObject::readInChunks (read, destination.data(), 20000, progress, &cancel));
    // 20000 bytes are read as two full chunks of 8192 and a rest of 3616.
    EXPECT_EQ (reported, (std::vector<std::int64_t> { 8192, 8192, 3616 }));

    // The reader copies from this offset, so without the reset it would run past the end of the
    // source.
    offset = 0;
    reported.clear();
    auto cancellingProgress = [&] (std::int64_t n) {
        reported.push_back (n);
        cancel = true;
    };
    EXPECT_FALSE (PoolObject::readInChunks (read, destination.data(), 20000, cancellingProgress, &cancel));
    // The flag is set during the first report, so reading stops after 8192 bytes. The remaining
    // 11808 are still reported in one step, and the progress adds up to 20000 although the result
    // is false.
    EXPECT_EQ (reported, (std::vector<std::int64_t> { 8192, 11808 }));

    // The flag is shared by all the runs; left set, it could be the cause of the false result that
    // the failing read is meant to produce.
    cancel = false;
    reported.clear();
    auto shortRead = [] (void*, std::int64_t) { return false; };
    EXPECT_FALSE (PoolObject::readInChunks (shortRead, destination.data(), 20000, progress, &cancel));
    EXPECT_TRUE (reported.empty());
}
