#pragma once

#include "Thread/AudioThreadRegistry.h"
#include "Object/EditTransactionFifo.h"
#include "Object/SynchronousCallQueue.h"
#include "Object/NotificationContext.h"
#include "Object/RecursiveSharedMutex.h"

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

    The process has one product context; its constructor publishes it and `getInstance` answers it.
    Its product decisions (smoothing, undo budget, storage space, calibration data) are a stand-in
    until the product object of the performance model answers them. */
class ProductContext
{
public:
    /** Builds the context's machinery and publishes it as the process's product. */
    ProductContext();

    /** Shuts the synchronous call queue down and withdraws the product from the process. */
    virtual ~ProductContext();

    ProductContext (const ProductContext&) = delete;
    ProductContext& operator= (const ProductContext&) = delete;

    /** The process's product, or null when none exists. */
    static ProductContext* getInstance() noexcept;

    /** True when internal, direct and automation changes of live engine parameters are smoothed
        by the engine; false in the base product. */
    virtual bool isSmoothingEnabled() const;

    /** The number of units a performance's undo manager keeps; 1000 in the base product. */
    virtual std::int32_t getUndoUnitBudget() const;

    /** Free space for user files on a storage device: the space available on the volume of the
        file system's internal folder minus 100 MiB; 0 when that is 100 MiB or less, when the
        folder is missing or on any failure. */
    virtual std::uint64_t getAvailableUserStorageSpace (std::int32_t storageDeviceIndex);

    /** Reads the instrument's calibration data into `bytes`. */
    virtual void getCalibrationData (void* requester, std::string& bytes) = 0;

    /** Stores the instrument's calibration data. */
    virtual void setCalibrationData (void* requester, const std::string& bytes) = 0;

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

    /** The queue that hands work to the engine thread. */
    SynchronousCallQueue& getSynchronousCallQueue() noexcept { return synchronousCallQueue; }

private:
    RecursiveSharedMutex objectTreeLock;
    NotificationContext notificationContext;
    AudioThreadRegistry audioThreadRegistry;
    EditTransactionFifo editTransactionFifo;
    SynchronousCallQueue synchronousCallQueue;
};
} // namespace Corvane
