/*
 * Carries a choice of stored performance from "Select" to the child "Object". A change of "Select"
 * starts a timer, the timer posts a job to the task queue, and the job acquires the performance
 * from the pool and installs it; selectPerformance takes the same last steps directly. The
 * selector keeps one use of the held performance, which passes from acquirePerformance to
 * installPerformance and is given back when another replaces it or the selector ends. The object
 * tree lock covers the exchange of the child, while the task queue pointer has a mutex of its own.
 */
#include "Performance/PerformanceSelect.h"

#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Database/SoundDatabase.pb.h"
#include "Engine/Engine.h"
#include "Engine/TaskQueue.h"
#include "Library/PooledLoadReading.h"
#include "Library/SoundLibrary.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformancePool.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "System/DebugSettings.h"
#include "System/SystemPreferences.h"

namespace Corvane
{
namespace
{
// Installing renames the performance to this, and the later lookups find the child by it.
const char* const objectChildName = "Object";
} // namespace

PerformanceSelect::PerformanceSelect (Context& systemRoot, const char* name)
    : ServerObject (name), context (systemRoot)
{
    addParameter (select, "Select",
                  DatabaseSelectorParameterDescriptor::getDatabaseSelector (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE),
                  Value::makeInt64 (-1), 1);
    SoundLibrary::getInstance()->addListener (this);
}

// The timer and its callback are finished with before the tree lock is taken; after that the
// library, the held performance and the child are let go in turn.
PerformanceSelect::~PerformanceSelect()
{
    context.getSharedTimerThreadManager().stopTimer (*this, true);
    // A callback that already stopped its timer may still be posting.
    while (inTimerCallback.load())
        Thread::sleep (0);

    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->removeListener (this);
    // The exchange empties the pointer as it is read, so the selector's one use is given back
    // once.
    if (auto* held = heldPerformance.exchange (nullptr))
    {
        held->removeListener (this);
        held->releaseUse();
    }
    // Performances belong to the pool: "Object" is detached, not destroyed.
    if (const auto index = indexOfChildByName (objectChildName); index >= 0)
        removeChildrenInternal (index, 1, false);
}

void PerformanceSelect::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);
    if (child != &select)
        return;

    const auto rowId = select.getStoredValue();
    // Setting the same row again does nothing. Going from 7 to 8 and back to 7 within the delay
    // restarts the timer twice and loads 7; if 7 is still held, the install merely returns the
    // extra use.
    if (lastRequestedRowId.exchange (rowId) == rowId)
        return;
    // A waiting timer starts its interval again: a burst of changes gives one load.
    context.getSharedTimerThreadManager().startTimer (*this, loadDelayMs);
}

void PerformanceSelect::timerCallback()
{
    // Raised before the timer is stopped and lowered after the post, because the destructor waits
    // on this flag rather than on the timer alone.
    inTimerCallback.store (true);
    context.getSharedTimerThreadManager().stopTimer (*this, false);
    {
        const std::lock_guard lock (taskQueueMutex);
        if (taskQueue != nullptr)
            taskQueue->post ([this] { reloadSelectedPerformance(); }, false);
    }
    inTimerCallback.store (false);
}

void PerformanceSelect::setTaskQueue (TaskQueue* queue)
{
    // Posting happens under the same mutex, so once this returns nothing more is posted to the
    // former queue.
    const std::lock_guard lock (taskQueueMutex);
    taskQueue = queue;
}

void PerformanceSelect::objectDatabaseIdChanged (Object* object)
{
    // This counts as a change of "Select", so an id that was not requested before also schedules a
    // load.
    select.setValue (Value::makeInt64 (object->getDatabaseId()), ChangeType::direct);
}

void PerformanceSelect::soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&) {}

void PerformanceSelect::soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&)
{
    const std::lock_guard lock (taskQueueMutex);
    if (taskQueue != nullptr)
        taskQueue->post ([this] { followHeldPerformance(); }, false);
}

void PerformanceSelect::followHeldPerformance()
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    Uuid uuid;
    std::int64_t selected = 0;
    {
        // The UUID and the row are copied under the tree lock, which is released before the
        // library is read.
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        if (auto* held = heldPerformance.load())
            uuid = held->getObjectUuid();
        selected = select.getStoredValue();
    }

    SoundLibraryBase::Record record;
    // With row 12 held and its sound added again as row 40, the lookup by UUID gives 40, which
    // differs from the selected 12. If 12 can no longer be read, 40 is selected.
    if (library == nullptr || uuid.isNull() || ! library->readRecord (uuid, record) || record.id() == selected)
        return;

    // A row that still exists stays the user's choice.
    if (SoundLibraryBase::Record current; selected > 0 && library->readRecord (selected, current))
        return;

    selectPerformance (record.id());
}

Uuid PerformanceSelect::getChosenPerformanceUuid()
{
    // A stop right after a change of "Select" keeps that choice, not the one the load replaces.
    const auto rowId = select.getStoredValue();
    auto* held = heldPerformance.load();
    // With row 3 held and "Select" at 9, this test fails and the UUID comes from the record of row
    // 9. If that cannot be read, the held performance's UUID is the answer after all.
    if (held != nullptr && (rowId <= 0 || held->getDatabaseId() == rowId))
        return held->getObjectUuid();
    SoundLibraryBase::Record record;
    if (auto* library = SoundLibrary::getInstanceIfCreated(); rowId > 0 && library != nullptr && library->readRecord (rowId, record))
        return Uuid::fromBytes (record.info().uuid().data(), record.info().uuid().size());
    return held != nullptr ? held->getObjectUuid() : Uuid();
}

void PerformanceSelect::selectPerformance (std::int64_t rowId)
{
    PooledLoadReading reading (&context.getPerformancePool(), rowId);
    // Held to the end of the method, so the new value of "Select" and the new child appear as one
    // step. installPerformance takes the lock again, which a recursive lock allows.
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    reading.keepIfCurrent();
    // Recorded first, so that the change of "Select" schedules nothing.
    lastRequestedRowId.store (rowId);
    select.setValue (Value::makeInt64 (rowId), ChangeType::direct);
    installPerformance (acquirePerformance (rowId));
    announceSynthRunning();
}

void PerformanceSelect::reloadSelectedPerformance()
{
    Performance* performance = nullptr;
    {
        // A row the pool has not loaded is read under the tree, as it stands before it is taken.
        PooledLoadReading reading (&context.getPerformancePool(), select.getStoredValue());
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        reading.keepIfCurrent();
        // "Select" is read again under the lock, so a change since the reading began decides which
        // row is acquired. The use obtained here keeps the performance through the gap before the
        // install.
        performance = acquirePerformance (select.getStoredValue());
    }
    // Between the two holds of the tree lock; the reload takes it for its own walk.
    if (performance != nullptr && alwaysLoadsOriginalPrograms())
    {
        // Its rows are read under the tree: as they stand now, not after other clients' syncs.
        const auto reading = SoundLibrary::readBeforeTheTree();
        performance->reloadProgramsFromDatabase (nullptr, nullptr);
    }
    installPerformance (performance);
    announceSynthRunning();
}

void PerformanceSelect::installPerformance (Performance* performance)
{
    RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
    auto* previous = heldPerformance.load();
    // The caller brings a second use of a performance already held. It is returned, which leaves
    // the selector's one, and the child and listener stay as they are.
    if (performance == previous)
    {
        // The selector holds one use of it already.
        if (performance != nullptr)
            performance->releaseUse();
        return;
    }

    if (previous != nullptr)
        previous->removeListener (this);
    // The caller's use becomes the selector's.
    heldPerformance.store (performance);

    const auto index = indexOfChildByName (objectChildName);
    if (performance != nullptr)
    {
        performance->rename (objectChildName);
        // The false leaves the old performance undestroyed, as it belongs to the pool.
        if (previous != nullptr && index >= 0)
            replaceChild (index, performance, false);
        else
            addChild (performance);
        performance->getProgressItem().setComplete();
        context.getHvtManager().performanceSelected (*performance);
        // Listening starts only now, so the id that acquirePerformance set on a newly chosen
        // performance does not come back as a change of "Select".
        performance->addListener (this);
    }
    else if (index >= 0)
    {
        removeChildren (index, 1, false);
    }
    // Given back last, when the tree and the listener no longer refer to it and the transitions
    // have been told of its successor.
    if (previous != nullptr)
        previous->releaseUse();
}

Performance* PerformanceSelect::acquirePerformance (std::int64_t rowId)
{
    // May be null, in which case the install detaches the present child and holds nothing.
    auto* performance = context.getPerformancePool().acquirePerformance (rowId, BackgroundLoader::loadNow);
    if (performance != nullptr)
        performance->setDatabaseId (rowId);
    return performance;
}

bool PerformanceSelect::alwaysLoadsOriginalPrograms() const
{
    // Without an engine of this type, or without its preferences, the answer is false.
    auto* engine = dynamic_cast<Engine*> (context.getEngine());
    auto* preferences = engine != nullptr ? engine->getSystemPreferences() : nullptr;
    return preferences != nullptr && preferences->getDebugSettings().alwaysLoadOriginalProgram.getValue().getInt() != 0;
}

void PerformanceSelect::announceSynthRunning()
{
    // The exchange lets the first call through and no later one, whether or not a performance was
    // installed.
    if (! synthRunningAnnounced.exchange (true))
        context.getServer().synthStarted();
}
} // namespace Corvane
