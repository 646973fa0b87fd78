/*
 * Lets pool tests steer and watch object loading without a running engine. A test scripts a
 * FakeObject's results, holds its load at a gate, waits until the load has begun, then releases or
 * cancels it. Every FakeObject also enters itself in a process-wide set, so a test can ask whether
 * it has been destroyed. RecordingListener collects the outcomes that loading reports.
 */
#pragma once

#include "WaitFor.h"
#include "Object/ProductContext.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPool.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "Pool/PoolObject.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace PoolTest
{
class TestProductContext : public Corvane::ProductContext
{
public:
    TestProductContext() { getSynchronousCallQueue().shutdown(); } // no engine: calls run on the caller
};

/** Pool object whose load the test controls: results are taken from a script, a held load waits
    until released or cancelled, and a script entry of -1 throws. */
class FakeObject : public Corvane::PoolObject
{
public:
    explicit FakeObject (const std::string& objectName = "fake") : name (objectName)
    {
        std::lock_guard lock (registryMutex());
        live().insert (this);
    }

    ~FakeObject() override
    {
        std::lock_guard lock (registryMutex());
        live().erase (this);
    }

    // The pointer is only compared with the registered addresses, never dereferenced, so it may
    // belong to an object already destroyed. A new FakeObject at the same address would count as
    // alive.
    static bool isAlive (const void* object)
    {
        std::lock_guard lock (registryMutex());
        return live().count (static_cast<const FakeObject*> (object)) != 0;
    }

    static std::size_t liveCount()
    {
        std::lock_guard lock (registryMutex());
        return live().size();
    }

    // Counts the call first, then waits at the gate, then checks for cancellation, and only then
    // takes a script entry; a cancelled load therefore leaves the script as it was. With an empty
    // script the result is loaded.
    std::int32_t load (const std::atomic<bool>* cancel) override
    {
        loadThreads.push_back (std::this_thread::get_id());
        ++loads;
        {
            std::unique_lock lock (gateMutex);
            started = true;
            gateChanged.notify_all();
            // Setting the cancel flag wakes nobody here, so the wait ends each millisecond to look
            // at it again; release() notifies and ends it sooner.
            while (hold && ! cancel->load())
                gateChanged.wait_for (lock, std::chrono::milliseconds (1));
        }
        if (cancel->load())
            return cancelled;
        std::int32_t result = loaded;
        if (! script.empty())
        {
            result = script.front();
            script.pop_front();
        }
        if (result < 0)
            throw std::runtime_error ("unreadable");
        return result;
    }

    std::int32_t getLoadWeight() override { return weight; }

    /** Makes loads wait until release() or cancellation. */
    void holdLoads()
    {
        std::lock_guard lock (gateMutex);
        hold = true;
    }

    void release()
    {
        std::lock_guard lock (gateMutex);
        hold = false;
        gateChanged.notify_all();
    }

    // The started flag is never reset, so after the first load this returns at once; false means
    // the deadline passed.
    bool waitUntilStarted()
    {
        std::unique_lock lock (gateMutex);
        return gateChanged.wait_for (lock, CorvaneTest::eventDeadline, [this] { return started; });
    }

    std::string name;
    std::deque<std::int32_t> script;
    std::atomic<int> loads { 0 };
    std::vector<std::thread::id> loadThreads;
    std::int32_t weight = 10;

private:
    static std::mutex& registryMutex()
    {
        static std::mutex m;
        return m;
    }
    static std::set<const FakeObject*>& live()
    {
        static std::set<const FakeObject*> s;
        return s;
    }

    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool hold = false;
    bool started = false;
};

/** Keeps a status (loaded objects do not go back to 0 on unload in this fake). */
class KeptObject : public FakeObject
{
public:
    using FakeObject::FakeObject;
    void unload() override { setLoadStatus (notLoaded); }
};

// Whoever reads failures while loads may still be running must hold m, as loadFailed does.
class RecordingListener : public Corvane::PoolObject::LoadStatusListener
{
public:
    void loadingFinished() override { ++finished; }
    void loadFailed (Corvane::PoolObject* object, std::int32_t status) override
    {
        std::lock_guard lock (m);
        failures.push_back ({ object, status });
    }

    std::atomic<int> finished { 0 };
    std::mutex m;
    std::vector<std::pair<Corvane::PoolObject*, std::int32_t>> failures;
};

using CorvaneTest::waitFor;
} // namespace PoolTest
