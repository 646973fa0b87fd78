#pragma once

#include "Engine/SharedThreadTimer.h"
#include "Library/SoundLibraryBase.h"
#include "Object/ServerObject.h"
#include "Parameter/ParameterBaseWithValue.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Corvane
{
class Context;
class Performance;
class TaskQueue;

/** "Current Performance": decides which stored performance plays. Its parameter "Select" holds
    the row id of a performance; the performance chosen that way is its child "Object". A change
    of "Select" loads the row 50 ms after the last change, on the engine's background task thread,
    and hands the result to the sound transitions so that the previous performance rings on.
    Performances come from the system root's pool "Performances". "Select" shows the name of its
    row through the shared "Performance Selector", whose texts follow the sound library. As a
    library listener it does not reload a changed record of the held performance; only when the
    row it selects has gone and the held performance's sound was added again under another row (a
    restore deletes the stored performances and adds them back) does it select that row. */
class PerformanceSelect : public ServerObject,
                          public SharedThreadTimer,
                          public Object::Listener,
                          public SoundLibraryBase::Listener
{
public:
    /** Interval between the last change of "Select" and the load, in milliseconds. */
    static constexpr std::int32_t loadDelayMs = 50;

    /** A selector of the system root, named `name`; "Select" starts at -1 and nothing is held. */
    PerformanceSelect (Context& context, const char* name);

    /** Stops the timer, stops listening (to the performance and the library) and detaches
        "Object" without destroying it. */
    ~PerformanceSelect() override;

    /** Schedules a load when "Select" changed to a value not yet requested. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Posts the load of the selected row to the engine's background task thread, once. */
    void timerCallback() override;

    /** "Select" follows the database id of the held performance. */
    void objectDatabaseIdChanged (Object* object) override;

    /** Nothing: the held performance is not reloaded when its record changes. */
    void soundsChanged (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;

    /** Posts `followHeldPerformance` to the engine's background task thread, away from the
        library's locks. */
    void soundsAdded (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;

    /** When the row "Select" names no longer exists and another row holds the held performance's
        sound, selects that row (its stored state replaces the held one). */
    void followHeldPerformance();

    /** Selects the row and installs its performance at once, on the calling thread. */
    void selectPerformance (std::int64_t rowId);

    /** Obtains and installs the performance of the current "Select"; the job the timer posts. */
    void reloadSelectedPerformance();

    /** Makes the performance (or none) the held one and the child "Object", and tells the sound
        transitions of a new one. Takes over the one use of it that the caller holds. */
    void installPerformance (Performance* performance);

    /** The queue that load jobs go to (null: none, jobs are dropped); the root sets it while the
        engine runs. */
    void setTaskQueue (TaskQueue* queue);

    /** "Select". */
    ParameterBaseWithValue<std::int64_t>& getSelect() noexcept { return select; }

    /** The performance shown as "Object", or null. */
    Performance* getHeldPerformance() const noexcept { return heldPerformance.load(); }

    /** The UUID of the performance chosen: the held one's, or, while the load of the row that
        "Select" names waits, that row's. Null for none. */
    Uuid getChosenPerformanceUuid();

protected:
    /** The pool's performance of a row, loaded now, with one use for the caller and its
        database id set to the row; null when the pool can make none. */
    virtual Performance* acquirePerformance (std::int64_t rowId);

    /** Whether the debug setting "Always Load Original Program" of the engine's preferences is on
        (off while no engine runs): then a deferred load copies the programs again from the sound
        database before it installs the performance. */
    bool alwaysLoadsOriginalPrograms() const;

private:
    void announceSynthRunning();

    Context& context;
    ParameterBaseWithValue<std::int64_t> select;
    std::atomic<Performance*> heldPerformance { nullptr };
    std::atomic<std::int64_t> lastRequestedRowId { -1 };
    std::atomic<bool> synthRunningAnnounced { false };
    std::atomic<bool> inTimerCallback { false };
    std::mutex taskQueueMutex;
    TaskQueue* taskQueue = nullptr;
};
} // namespace Corvane
