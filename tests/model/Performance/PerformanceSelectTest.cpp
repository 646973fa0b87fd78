#include "Engine/TaskQueue.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Server/Server.h"
#include "Server/ServerListener.h"
#include "System/Context.h"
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
    bool hasWorkerThread (const TaskQueue&) const override { return true; }
    bool isOnWorkerThread (const TaskQueue&) const override { return false; }
};

/** Records the rows it is asked for; `given` answers every row when set. */
struct RecordingSelect : PerformanceSelect
{
    using PerformanceSelect::PerformanceSelect;

    Performance* acquirePerformance (std::int64_t rowId) override
    {
        rows.push_back (rowId);
        return given != nullptr ? given : PerformanceSelect::acquirePerformance (rowId);
    }

    std::vector<std::int64_t> rows;
    Performance* given = nullptr;
};

struct SynthRunningCounter : ServerListener
{
    void serverSynthRunning() override { ++count; }
    int count = 0;
};

class PerformanceSelectTest : public ::testing::Test
{
protected:
    static std::int64_t rowOf (PerformanceSelect& selector) { return selector.getSelect().getValue().toInt64(); }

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

    selector.getSelect().setValue (Value::makeInt64 (7), ChangeType::userAction);
    selector.getSelect().setValue (Value::makeInt64 (0), ChangeType::userAction);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return queue.getNumQueued() > 0; }, 2000));
    std::this_thread::sleep_for (120ms);
    EXPECT_EQ (queue.getNumQueued(), 1u);
    // Nothing is loaded on the timer thread.
    EXPECT_TRUE (selector.rows.empty());

    ASSERT_TRUE (queue.runOne());
    EXPECT_EQ (selector.rows, std::vector<std::int64_t> { 0 });
    ASSERT_NE (selector.getHeldPerformance(), nullptr);
    EXPECT_EQ (selector.getChildByName ("Object"), selector.getHeldPerformance());

    // The value already requested schedules nothing.
    selector.getSelect().setValue (Value::makeInt64 (0), ChangeType::userAction);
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
    EXPECT_EQ (first->getProgressItem().getValue().toInt(), 100);
    EXPECT_TRUE (context.getServer().isSynthRunning());

    // The held row again changes nothing.
    selector.selectPerformance (0);
    EXPECT_EQ (selector.getHeldPerformance(), first);
    EXPECT_EQ (selector.getNumChildren(), 2);

    // A row without a performance leaves nothing held.
    selector.selectPerformance (3);
    EXPECT_EQ (selector.getHeldPerformance(), nullptr);
    EXPECT_EQ (selector.getChildByName ("Object"), nullptr);
    EXPECT_EQ (rowOf (selector), 3);

    selector.selectPerformance (0);
    EXPECT_EQ (selector.getChildByName ("Object"), first);
    EXPECT_EQ (announcements.count, 1);
    context.getServer().removeServerListener (&announcements);
}

TEST_F (PerformanceSelectTest, AnotherPerformanceTakesTheObjectsPlaceAndOutlivesTheSelector)
{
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
        EXPECT_STREQ (other.getName(), "Object");
        EXPECT_FALSE (first->hasParent());
    }
    EXPECT_FALSE (other.hasParent());
}
} // namespace Corvane
