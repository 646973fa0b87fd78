// A performance's load shows in the root's "Progress" while it runs.
#include "TemporaryFolder.h"

#include "File/FileSystem.h"
#include "Performance/Performance.h"
#include "Performance/ProgressManager.h"
#include "System/Context.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (PerformanceProgress, ARunningLoadIsListedInProgressUntilItIsDone)
{
    CorvaneTest::TemporaryFolder folder;
    FileSystem::getInstance()->initialise (folder.path().string(), true);
    Context context;
    auto& listed = context.getProgressManager();
    // Counted first, so that the checks hold whatever the root already lists.
    const auto before = listed.getNumChildren();

    auto performance = std::make_unique<Performance> ("Performance", context);
    auto& progress = performance->getProgressItem();
    EXPECT_EQ (listed.getNumChildren(), before) << "nothing runs yet";

    progress.setTotal (10, true);
    // 5 of 10 is a load under way, so one reference is appended, which puts it at the index held
    // in before.
    progress.advance (5);
    ASSERT_EQ (listed.getNumChildren(), before + 1);
    auto* reference = listed.getChild (before);
    EXPECT_STREQ (reference->getName(), "Loading Performance Data");
    EXPECT_EQ (reference->getValue().toInt64(), progress.getId());
    progress.advance (1);
    EXPECT_EQ (listed.getNumChildren(), before + 1) << "listed once";

    progress.setComplete();
    EXPECT_EQ (listed.getNumChildren(), before) << "gone at 100";

    // A performance that goes while it loads takes its reference with it.
    progress.setTotal (4, true);
    progress.advance (1);
    ASSERT_EQ (listed.getNumChildren(), before + 1);
    // The progress item goes with its performance, so the local reference to it must not be used
    // after this.
    performance.reset();
    EXPECT_EQ (listed.getNumChildren(), before);
}
