/*
 * Supplies the services a bank asks its owner for, so banks and managers can run in tests without
 * a complete system root. Tests steer it through its public fields, which are read anew on each
 * call.
 */
#pragma once

#include "WaitFor.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleMemoryPool.h"
#include "System/Context.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace SampleBankTest
{
/** A system root's share for banks: a real context, loader, idle list and pool; the sound
    library's preload list and residency answer are set by the test. */
class TestOwner : public Corvane::SampleBankOwner
{
public:
    explicit TestOwner (std::string collectionsFolder = {}) : collections (std::move (collectionsFolder)) {}
    // Members are destroyed in reverse order, so the pool and the idle list go before the loader.
    // Its thread is stopped first so that no load can touch them.
    ~TestOwner() override { loader.stop(); }

    Corvane::RecursiveSharedMutex& getObjectTreeLock() override { return context.getObjectTreeLock(); }
    Corvane::SampleMemoryPool& getSampleMemoryPool() override { return pool; }
    Corvane::BackgroundLoader& getBackgroundLoader() override { return loader; }
    Corvane::DynamicObjectPoolManager& getDynamicObjectPoolManager() override { return manager; }
    std::string getCollectionsPath() override { return collections; }
    bool isSampleCollectionPreloaded (const Corvane::Uuid& bank) override { return preloadAll || preloaded.count (bank) != 0; }
    bool mayStartCacheStayResident (const Corvane::SampleStartCache&, bool) override { return mayStayResident; }

    Corvane::Context context;
    // The loader needs the context and the manager below needs both, so this order of declaration
    // must stay.
    Corvane::BackgroundLoader loader { context };
    Corvane::DynamicObjectPoolManager manager { context, loader };
    Corvane::SampleMemoryPool pool;
    std::string collections;
    std::set<Corvane::Uuid> preloaded;
    bool preloadAll = false;
    bool mayStayResident = true;
};

using CorvaneTest::waitFor;
} // namespace SampleBankTest
