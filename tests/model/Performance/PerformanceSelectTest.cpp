/*
 * Drives the selection of a performance by database row against a real library, a context and, in
 * two tests, a started engine. A change of the select parameter passes a timer and becomes one job
 * on the selector's task queue; the job acquires the performance and installs it as the child
 * named "Object". selectPerformance does the same within the call, without the queue. The tests
 * run queued jobs by hand, so they can look at the state before and after a load. Every test
 * relies on the fixture's freshly opened library.
 */
#include "Database/SoundDatabase.h"
#include "Engine/Engine.h"
#include "Engine/NullAudioDriver.h"
#include "Engine/TaskQueue.h"
#include "Library/SoundLibrary.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformancePool.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Server/Server.h"
#include "Server/ServerListener.h"
#include "System/Context.h"
#include "System/DebugSettings.h"
#include "System/SystemPreferences.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Corvane
{
namespace
{
using namespace std::chrono_literals;

/** A queue without a worker: the test runs its jobs. */
struct ManualQueueOwner : TaskQueue::Owner
{
    // Together the two answers describe a worker that exists but is never the calling thread, so
    // posted jobs wait in the queue until a test calls runOne.
    bool hasWorkerThread (const TaskQueue&) const override { return true; }
    bool isOnWorkerThread (const TaskQueue&) const override { return false; }
};

/** Records the rows it is asked for; `given` answers every row when set. */
struct RecordingSelect : PerformanceSelect
{
    using PerformanceSelect::PerformanceSelect;

    Performance* acquirePerformance (std::int64_t rowId) override
    {
        // Recorded before the choice below, so a request counts whichever performance answers it.
        rows.push_back (rowId);
        if (given == nullptr)
            return PerformanceSelect::acquirePerformance (rowId);
        // The caller receives a use of its own and gives it back later; without this the count of
        // a performance that came from `given` would not balance.
        given->addUse();
        return given;
    }

    std::vector<std::int64_t> rows;
    // Not owned: the test keeps it alive for as long as the selector may hold it.
    Performance* given = nullptr;
};

struct SynthRunningCounter : ServerListener
{
    void serverSynthRunning() override { ++count; }
    int count = 0;
};

struct DescriptorCalls : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++count; }
    int count = 0;
};

// The member order matters: the queue refers to its owner and is destroyed before it, the context
// goes before the product, and the folder goes last.
class PerformanceSelectTest : public ::testing::Test
{
protected:
    // "Select" keeps to the rows the library ever had: ten, all gone again, so loads still fail.
    void SetUp() override
    {
        // The library is one instance for the whole process, so whatever is still open is closed
        // before this test's folder is opened.
        auto& library = *SoundLibrary::getInstance();
        library.close();
        ASSERT_TRUE (library.open (libraryFolder.path().string()));
        auto& database = *library.getDatabase();
        // The highest row number a test selects outright is 7, so ten rows cover them all. Each
        // record is deleted by the last inserted id, which has to be read before the next write.
        for (int row = 0; row < 10; ++row)
        {
            ZubiProtocolMessage::SoundDatabase::Record record;
            record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
            database.writeRecord (record);
            database.deleteRow (database.getLastInsertRowId());
        }
    }

    // Runs before the fixture's members are destroyed, so the database is closed while its folder
    // still exists.
    void TearDown() override { SoundLibrary::getInstance()->close(); }

    // The row the parameter asks for, -1 before any selection. While a load is still queued it can
    // differ from the row of the held performance.
    static std::int64_t rowOf (PerformanceSelect& selector) { return selector.getSelect().getValue().toInt64(); }

    CorvaneTest::TemporaryFolder libraryFolder;
    CorvaneTest::TestProduct product;
    Context context;
    ManualQueueOwner queueOwner;
    TaskQueue queue { queueOwner };
};
} // namespace

TEST_F (PerformanceSelectTest, ABurstOfChangesLoadsOnlyTheLastRowOnceOnTheEngineQueue)
{
    RecordingSelect selector (context, "Selector");
    selector.setTaskQueue (&queue);
    EXPECT_EQ (rowOf (selector), -1);

    // The second change arrives before the first has been acted on, so row 7 must never reach
    // acquirePerformance.
    selector.getSelect().setValue (Value::makeInt64 (7), ChangeType::userAction);
    selector.getSelect().setValue (Value::makeInt64 (0), ChangeType::userAction);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return queue.getNumQueued() > 0; }));
    // The wait above ends at the first job. The pause gives a second one time to turn up,
    // otherwise the count of 1 would be checked too early.
    std::this_thread::sleep_for (120ms);
    EXPECT_EQ (queue.getNumQueued(), 1u);
    // Nothing is loaded on the timer thread.
    EXPECT_TRUE (selector.rows.empty());

    // Runs the load on the test's thread, in place of the worker.
    ASSERT_TRUE (queue.runOne());
    EXPECT_EQ (selector.rows, std::vector<std::int64_t> { 0 });
    ASSERT_NE (selector.getHeldPerformance(), nullptr);
    EXPECT_EQ (selector.getChildByName ("Object"), selector.getHeldPerformance());

    // The value already requested schedules nothing.
    selector.getSelect().setValue (Value::makeInt64 (0), ChangeType::userAction);
    // That nothing happens can't be waited for, only given time. If the selector's delay grew
    // beyond this pause, the check below would pass without proving anything.
    std::this_thread::sleep_for (120ms);
    EXPECT_EQ (queue.getNumQueued(), 0u);
    selector.setTaskQueue (nullptr);
}

TEST_F (PerformanceSelectTest, SelectingInstallsAtOnceReplacesOrRemovesTheObjectAndAnnouncesTheSynthOnce)
{
    SynthRunningCounter announcements;
    context.getServer().addServerListener (&announcements);
    auto& selector = context.getPerformanceSelect();
    EXPECT_EQ (selector.getFullPath(), "|Current Performance");
    EXPECT_EQ (selector.getChildByName ("Object"), nullptr);

    selector.selectPerformance (0);
    auto* first = selector.getHeldPerformance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (rowOf (selector), 0);
    EXPECT_EQ (first->getFullPath(), "|Current Performance|Object");
    // The load is complete when selectPerformance returns; nothing here waits for it.
    EXPECT_EQ (first->getProgressItem().getValue().toInt(), 100);
    EXPECT_TRUE (context.getServer().isSynthRunning());

    // The held row again changes nothing.
    selector.selectPerformance (0);
    EXPECT_EQ (selector.getHeldPerformance(), first);
    // The performance is replaced in place, so reselecting must not add a third child.
    EXPECT_EQ (selector.getNumChildren(), 2);

    // A row without a record still gives a performance, whose load failed.
    selector.selectPerformance (3);
    auto* missing = selector.getHeldPerformance();
    ASSERT_NE (missing, nullptr);
    EXPECT_NE (missing, first);
    EXPECT_EQ (missing->getLoadStatus(), PoolObject::failed);
    EXPECT_EQ (missing->getDatabaseId(), 3);
    EXPECT_EQ (selector.getChildByName ("Object"), missing);
    // The replaced performance leaves the tree but stays valid, which is why `first` can still be
    // used here.
    EXPECT_FALSE (first->hasParent());
    EXPECT_EQ (rowOf (selector), 3);

    // The pool kept row 0's performance.
    selector.selectPerformance (0);
    EXPECT_EQ (selector.getChildByName ("Object"), first);
    // Four selections were made, but only the first one found the synth not yet running.
    EXPECT_EQ (announcements.count, 1);
    context.getServer().removeServerListener (&announcements);
}

TEST_F (PerformanceSelectTest, AnotherPerformanceTakesTheObjectsPlaceAndOutlivesTheSelector)
{
    // Declared outside the block so that the selector is destroyed first, while its object still
    // exists.
    Performance other ("Elsewhere", context);
    {
        RecordingSelect selector (context, "Selector");
        selector.selectPerformance (0);
        auto* first = selector.getHeldPerformance();
        ASSERT_NE (first, nullptr);

        selector.given = &other;
        selector.selectPerformance (5);
        EXPECT_EQ (selector.getHeldPerformance(), &other);
        EXPECT_EQ (selector.getNumChildren(), 2);
        EXPECT_EQ (selector.getChildAt (1), &other);
        // Installing renames the performance from "Elsewhere", because the child is looked up by
        // that fixed name.
        EXPECT_STREQ (other.getName(), "Object");
        EXPECT_FALSE (first->hasParent());
    }
    // The selector's destructor has to detach its object, or this performance would keep a parent
    // that no longer exists.
    EXPECT_FALSE (other.hasParent());
    // The slots let go of it as the engine's stop makes them; then nobody uses it.
    {
        // The slots are released under the tree's write lock, and the inner block ends the lock
        // before the count is read.
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        context.getHvtManager().releaseAll();
    }
    EXPECT_EQ (other.getUseCount(), 0);
}

TEST_F (PerformanceSelectTest, TheEnginesPeriodsTakeTheSelectedPerformanceIntoASlotAndFadeThePreviousOne)
{
    Engine::StartOptions options;
    options.usesPreferencesFile = false;
    ASSERT_TRUE (context.startEngine (options, false));
    NullAudioDriver driver (*context.getAudioThreadManager());
    driver.startDriver();
    auto& transitions = context.getHvtManager();
    auto& selector = context.getPerformanceSelect();

    // The transitions' state is the engine's: read there.
    const auto onEngine = [&] (const auto& read) {
        // The lambda writes to this local by reference, so the call must have finished on the
        // engine before the function returns.
        decltype (read()) result {};
        context.getSynchronousCallQueue().callOnEngine ([&] { result = read(); });
        return result;
    };

    selector.selectPerformance (0);
    auto& first = context.getDefaultPerformance();
    // The timer fills the slot, then activates the performance in it.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] {
        // Both conditions are read in one engine call, so they describe the same moment.
        return onEngine ([&] { return transitions.getSlot (0) == &first && first.getMachine().getState() == HvtStateMachine::active; });
    }));
    EXPECT_EQ (onEngine ([&] { return first.getMachine().getGain(); }), HvtStateMachine::kHvtUnityGain);

    // Declared before the selector that holds it, and the engine's stop further down frees its
    // slot before it is destroyed.
    Performance second ("Second", context);
    RecordingSelect other (context, "Other");
    other.given = &second;
    other.selectPerformance (4);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return onEngine ([&] { return transitions.getSlot (1) == &second; }); }));
    EXPECT_EQ (onEngine ([&] { return transitions.getCurrentSlot(); }), 1);
    // Released notes and no hold: 23 ticks of fade, then the timer frees the slot.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return onEngine ([&] { return transitions.getSlot (0) == nullptr; }); }));
    EXPECT_EQ (first.getMachine().getState(), HvtStateMachine::idle);

    // The periods end before the engine that they drive is stopped.
    driver.stopDriver();
    context.stopEngine();
    EXPECT_EQ (transitions.getSlot (1), nullptr) << "the engine's stop releases every slot";
}

TEST_F (PerformanceSelectTest, WithAlwaysLoadOriginalProgramOnlyTheDeferredLoadCopiesTheProgramsAgainFromTheDatabase)
{
    Engine::StartOptions options;
    options.usesPreferencesFile = false;
    ASSERT_TRUE (context.startEngine (options, false));
    auto& setting = dynamic_cast<Engine&> (*context.getEngine()).getSystemPreferences()->getDebugSettings().alwaysLoadOriginalProgram;

    // A stored performance whose one program was stored as "Stored" and is now "Edited".
    auto* performance = context.getPerformancePool().acquirePerformance (0, BackgroundLoader::loadNow);
    ASSERT_NE (performance, nullptr);
    auto* slot = performance->findTrack (DynamicTrack::instrument, 0);
    ASSERT_NE (slot, nullptr);
    // The cast is valid because findTrack was asked for an instrument track.
    auto& program = static_cast<InstrumentTrack*> (slot->getTypedObject())->getProgramContainer().getProgram();
    const auto rename = [&program] (const char* name) { program.getNameParameter().setValue (Value::makeText (name), ChangeType::direct); };
    rename ("Stored");
    // Row 0 asks for a new record, and the returned row is never 0 on success. The program is
    // stored under its first name before the performance is.
    ASSERT_NE (program.writeToDatabase (0, nullptr), 0);
    const auto row = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (row, 0);

    struct Case
    {
        bool on;
        const char* programAfterLoad;
    };
    // With the setting off, the deferred load leaves "Edited" alone. With it on, the same load
    // brings back "Stored", so each round renames the program first.
    for (const auto& c : { Case { false, "Edited" }, Case { true, "Stored" } })
    {
        setting.setValue (Value::makeInt (c.on ? 1 : 0), ChangeType::direct);
        rename ("Edited");
        RecordingSelect selector (context, "Selector");
        selector.setTaskQueue (&queue);
        selector.getSelect().setValue (Value::makeInt64 (row), ChangeType::userAction);
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return queue.getNumQueued() > 0; }));
        ASSERT_TRUE (queue.runOne());
        // The pool hands out the same object, so any change of the name comes from a reload and
        // not from a new performance.
        EXPECT_EQ (selector.getHeldPerformance(), performance);
        EXPECT_EQ (program.getNameParameter().getStoredValue(), c.programAfterLoad) << "setting " << c.on;

        // Selecting at once never reloads.
        rename ("Edited");
        // A second selector is needed because the first already holds this row, and selecting a
        // held row does nothing.
        RecordingSelect direct (context, "Direct");
        direct.selectPerformance (row);
        EXPECT_EQ (program.getNameParameter().getStoredValue(), "Edited") << "setting " << c.on;
        selector.setTaskQueue (nullptr);
    }

    // Gives back the use taken by acquirePerformance at the top of the test.
    performance->releaseUse();
    context.stopEngine();
}

TEST_F (PerformanceSelectTest, SelectShowsTheNameOfItsRowThroughThePerformanceSelectorAndFollowsARename)
{
    auto& select = context.getPerformanceSelect().getSelect();
    auto* descriptor = select.getParameterDescriptor();
    EXPECT_STREQ (descriptor->getName(), "Performance Selector");
    EXPECT_FALSE (descriptor->allowsUndo());
    EXPECT_EQ (rowOf (context.getPerformanceSelect()), -1) << "the initial value is kept as it is";

    auto* performance = context.getPerformancePool().acquirePerformance (0, BackgroundLoader::loadNow);
    ASSERT_NE (performance, nullptr);
    performance->getNameParameter().setValue (Value::makeText ("Night Pad"), ChangeType::direct);
    const auto row = performance->writeToDatabase (0, nullptr);
    ASSERT_NE (row, 0);

    select.setValue (Value::makeInt64 (row), ChangeType::direct);
    EXPECT_EQ (select.getTextForValue (select.getValue()), "Night Pad");

    DescriptorCalls calls;
    descriptor->addListener (&calls);
    performance->getNameParameter().setValue (Value::makeText ("Day Pad"), ChangeType::direct);
    // Writing to an existing row keeps the row, so the parameter's value stays the same and only
    // its text changes.
    ASSERT_EQ (performance->writeToDatabase (row, nullptr), row);
    EXPECT_GE (calls.count, 1) << "shown texts are told to refresh";
    EXPECT_EQ (select.getTextForValue (select.getValue()), "Day Pad");
    // The listener is a local registered by pointer, so it is removed before it goes out of scope.
    descriptor->removeListener (&calls);

    // The selector itself does not reload anything for a changed record.
    EXPECT_EQ (context.getPerformanceSelect().getHeldPerformance(), nullptr);
    performance->releaseUse();
}
} // namespace Corvane
