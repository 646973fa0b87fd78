#pragma once

#include "Thread/AudioThreadRegistry.h"
#include "Object/EditTransactionFifo.h"
#include "Object/SynchronousCallQueue.h"
#include "Object/NotificationContext.h"
#include "Object/RecursiveSharedMutex.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Corvane
{
class EngineBase;
class ObjectDirectory;

/** The product context: the object at the root of an instrument tree that every server object
    reaches through `getProduct`. It holds the object-tree lock and the notification context of
    its tree, the registry of audio threads, the edit transaction FIFO and the synchronous call queue,
    and answers the engine and the object server that the derived system root builds.

    Product decisions are not its own: the framework asks the process's product
    (`FrameworkProduct`). */
class ProductContext
{
public:
    /** Builds the context's machinery. */
    ProductContext();

    /** Shuts the synchronous call queue down. */
    virtual ~ProductContext();

    ProductContext (const ProductContext&) = delete;
    ProductContext& operator= (const ProductContext&) = delete;

    /** The engine, or null while there is none. */
    virtual EngineBase* getEngine();

    /** The object server that finds the objects of this tree by id or path, or null. */
    virtual ObjectDirectory* getObjectServer();

    /** The lock that serialises changes of this tree. */
    RecursiveSharedMutex& getObjectTreeLock() noexcept { return objectTreeLock; }

    /** The notification context shared by every object of this tree. */
    NotificationContext& getNotificationContext() noexcept { return notificationContext; }

    /** Sets the observer that hears of every change of published objects (null: none). */
    void setNotificationObserver (Object::Listener* observer);

    /** The registry of the engine's audio threads. */
    AudioThreadRegistry& getAudioThreadRegistry() noexcept { return audioThreadRegistry; }

    /** The queue of deferred edits. */
    EditTransactionFifo& getEditTransactionFifo() noexcept { return editTransactionFifo; }

    /** The number of the current sub-rate period. */
    std::int32_t getSubRatePeriod() const noexcept { return subRatePeriod.load (std::memory_order_relaxed); }

    /** Starts the next sub-rate period; the engine calls it at the start of every period. */
    void advanceSubRatePeriod() noexcept { subRatePeriod.fetch_add (1, std::memory_order_relaxed); }

    /** The queue that hands work to the engine thread. */
    SynchronousCallQueue& getSynchronousCallQueue() noexcept { return synchronousCallQueue; }

private:
    RecursiveSharedMutex objectTreeLock;
    NotificationContext notificationContext;
    AudioThreadRegistry audioThreadRegistry;
    EditTransactionFifo editTransactionFifo;
    SynchronousCallQueue synchronousCallQueue;
    std::atomic<std::int32_t> subRatePeriod { 0 };
};
} // namespace Corvane
