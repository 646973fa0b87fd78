#include "SampleBank/SampleUsageTracker.h"

#include "Object/Object.h"

namespace Corvane
{
SampleUsageTracker* SampleUsageTracker::findLiveTracker (Object& object)
{
    for (auto* node = &object; node != nullptr; node = node->getParent())
        if (auto* owner = dynamic_cast<Owner*> (node))
            return owner->getLiveSampleUsageTracker();
    return nullptr;
}

SampleUsageTracker::~SampleUsageTracker()
{
    // The loader thread calls the overrides below; none may run once this part is gone.
    stopListening();
}

void SampleUsageTracker::setLoadingFinishedCallback (std::function<void()> callback)
{
    std::lock_guard lock (callbackMutex);
    finished = std::move (callback);
}

void SampleUsageTracker::reset()
{
    clearPending();
    numFailed.store (0);
}

void SampleUsageTracker::loadingFinished()
{
    std::function<void()> callback;
    {
        std::lock_guard lock (callbackMutex);
        callback = finished;
    }
    if (callback)
        callback();
}

void SampleUsageTracker::loadFailed (PoolObject*, std::int32_t)
{
    numFailed.fetch_add (1);
}
} // namespace Corvane
