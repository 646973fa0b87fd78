/*
 * Checks the progress items that publish how far a long task has come as a percentage from 0 to
 * 100. A recorder listens to an item or to the progress folder and keeps what was published, so
 * the tests can compare whole sequences as well as final values. Global items additionally join
 * the folder of a context, depending on a static reporting switch that is read when they are
 * created. Listeners are taken off again before they are destroyed.
 */
#include "Performance/GlobalProgressItem.h"
#include "Performance/ProgressItem.h"
#include "Performance/ProgressManager.h"
#include "System/Context.h"
#include "Server/Server.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane;

namespace
{
/** Records the values an object publishes and the children its parent gains and loses. */
struct Recorder : Object::Listener
{
    // The value is read during the call, so the list shows what a listener sees at each step and
    // not just the final state.
    void objectValueChanged (Object* object, std::int32_t changeType) override
    {
        values.push_back (object->getValue().getInt());
        changeTypes.push_back (changeType);
    }
    void objectChildAdded (Object*, std::int32_t, std::int32_t count) override { added += count; }
    void objectChildRemoved (Object*, std::int32_t, std::int32_t count) override { removed += count; }

    std::vector<std::int32_t> values;
    std::vector<std::int32_t> changeTypes;
    int added = 0;
    int removed = 0;
};

/** Turns progress reporting on or off for one test. */
struct ReportingScope
{
    explicit ReportingScope (bool enabled) { GlobalProgressItem::setReportingEnabled (enabled); }
    // Reporting is switched off here, not set back to its earlier state, so a scope nested in
    // another would end the reporting of the outer one too.
    ~ReportingScope() { GlobalProgressItem::setReportingEnabled (false); }
};
} // namespace

TEST (ProgressItem, PublishesTheTruncatedPercentageAsADirectChange)
{
    ProgressItem item ("Loading Track Data", 3);
    EXPECT_EQ (item.getValue().getInt(), 0);
    EXPECT_EQ (item.getParameterDescriptor()->getMaxInt(), 100);

    Recorder recorder;
    item.addListener (&recorder);
    // One step of 3 is 33.3 percent and two are 66.7; both are cut off, giving 33 and 66.
    for (int i = 0; i < 3; ++i)
        item.advance (1);
    // The recorder is declared after the item and so destroyed first; the item must not keep a
    // pointer to it.
    item.removeListener (&recorder);

    EXPECT_EQ (recorder.values, (std::vector<std::int32_t> { 33, 66, 100 }));
    EXPECT_EQ (recorder.changeTypes, (std::vector<std::int32_t> (3, ChangeType::direct)));
}

TEST (ProgressItem, CounterChanges)
{
    struct Case
    {
        const char* what;
        void (*change) (ProgressItem&);
        std::int32_t percent;
    };
    // A total of 0 or less counts as finished, so there is no division by zero, and a count beyond
    // the total stops at 100. Without the reset flag the steps already done are kept: 5 of 10
    // gives 50.
    const Case cases[] = {
        { "a new total of 10 with the reset flag after 5 steps", [] (ProgressItem& i) { i.setTotal (10, true); }, 0 },
        { "a new total of 10 without the reset flag after 5 steps", [] (ProgressItem& i) { i.setTotal (10, false); }, 50 },
        { "a total of 0", [] (ProgressItem& i) { i.setTotal (0, true); }, 100 },
        { "a negative total", [] (ProgressItem& i) { i.setTotal (-4, false); }, 100 },
        { "more steps done than the total", [] (ProgressItem& i) { i.setDone (12); }, 100 },
        { "set to 1 of 8 (12.5 truncated)", [] (ProgressItem& i) { i.setTotal (8, true); i.setDone (1); }, 12 },
        { "completed by the pool", [] (ProgressItem& i) { i.setComplete(); }, 100 },
    };
    for (const auto& c : cases)
    {
        ProgressItem item ("Export All", 8);
        // 5 of 8 is 62 percent, which no case expects, so a change without effect cannot pass.
        item.setDone (5);
        c.change (item);
        EXPECT_EQ (item.getValue().getInt(), c.percent) << c.what;
    }
}

TEST (ProgressItem, ManyStepsDoNotOverflow)
{
    // A large sound-data preload counts 5 Mi steps per sample-data entry.
    const std::int64_t total = std::int64_t (5) * 1048576 * 1000;
    // The total is 5,242,880,000, and even half of it exceeds the largest 32-bit integer, so the
    // counters have to be 64 bits wide.
    ProgressItem item ("Loading Sound Data", total);
    item.advance (total / 2);
    EXPECT_EQ (item.getValue().getInt(), 50);
}

TEST (GlobalProgressItem, JoinsTheProgressFolderOnlyWhenReportingIsOn)
{
    Context context;
    auto& folder = context.getProgressManager();
    EXPECT_EQ (folder.getParent(), &context.getServer());
    EXPECT_STREQ (folder.getName(), "Progress");

    Recorder recorder;
    folder.addListener (&recorder);
    {
        ReportingScope off (false);
        // The item is declared after the scope and destroyed before it, so the switch stays the
        // same for its whole life. A hidden item still counts.
        GlobalProgressItem hidden (context, "Finalizing", 1);
        EXPECT_EQ (hidden.getParent(), nullptr);
        hidden.advance (1);
        EXPECT_EQ (hidden.getValue().getInt(), 100);
    }
    EXPECT_EQ (recorder.added, 0);
    EXPECT_EQ (recorder.removed, 0);

    {
        ReportingScope on (true);
        GlobalProgressItem shown (context, "Export All", 2);
        EXPECT_EQ (shown.getParent(), &folder);
        EXPECT_EQ (shown.getProduct(), &context);
        shown.advance (1);
        EXPECT_EQ (shown.getValue().getInt(), 50);
    }
    // Checked after the block has closed, because the item's destructor is what removes it from
    // the folder.
    EXPECT_EQ (recorder.added, 1);
    EXPECT_EQ (recorder.removed, 1) << "deleting the item removes it from the folder";
    EXPECT_EQ (folder.getNumChildren(), 0);
    folder.removeListener (&recorder);
}
