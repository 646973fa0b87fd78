#pragma once

#include "Pool/PoolObject.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Corvane
{
class Object;

/** The sample-usage tracker of a live patch: the start caches that the patch's multisample zones
    take while the patch is live are watched by it, so the patch learns when every start it may
    play is in memory and whether one could not be loaded. */
class SampleUsageTracker : public PoolObject::LoadStatusListener
{
public:
    /** What a zone finds up its parent chain: the patch that holds the tracker. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** The tracker while the patch is live (its state is 2 or 3); null otherwise. */
        virtual SampleUsageTracker* getLiveSampleUsageTracker() = 0;
    };

    SampleUsageTracker() = default;
    /** Stops watching and waits for a load that is telling this tracker its end. */
    ~SampleUsageTracker() override;

    /** The live tracker of the nearest owner above the object (the object itself included);
        null when no owner is found or it is not live. */
    static SampleUsageTracker* findLiveTracker (Object& object);

    /** Called (on the loading thread) each time nothing is pending any more; replaces the previous one. */
    void setLoadingFinishedCallback (std::function<void()> callback);

    /** True when no watched start cache is still loading. */
    bool isReady() const { return getNumPending() == 0; }
    /** How many watched start caches ended without their data since the last `reset`. */
    std::int32_t getNumFailed() const noexcept { return numFailed.load(); }

    /** Stops watching everything (the patch is no longer live) and forgets the failures. */
    void reset();

    /** Runs the callback. */
    void loadingFinished() override;
    /** Counts the failure. */
    void loadFailed (PoolObject* object, std::int32_t status) override;

private:
    std::mutex callbackMutex;
    std::function<void()> finished;
    std::atomic<std::int32_t> numFailed { 0 };
};
} // namespace Corvane
