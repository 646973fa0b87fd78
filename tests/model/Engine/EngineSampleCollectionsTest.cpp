// What the running engine does with sample collections added to the library and with effect slots.
#include "RunningRoot.h"
#include "SampleBankBuilder.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Mixer/EffectSlotManager.h"
#include "Performance/ProgressManager.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleMemoryPool.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
struct Root : Context
{
    using Context::Context;
    // tearDown runs before the destructor of the Context part begins, while the object still has
    // its derived type.
    ~Root() override { tearDown(); }
};

Context::Options startedRoot (const CorvaneTest::TemporaryFolder& folder)
{
    Context::Options options;
    // The tests initialise the file system with this same folder first, so banks written to its
    // collections path lie under the root's data folder.
    options.dataRootFolder = folder.path().string();
    options.sampleMemoryMiB = 4;
    options.startsEngine = true;
    options.multiThreaded = false;
    return options;
}
} // namespace

TEST (EngineSampleCollections, ACollectionAddedWhileTheEngineRunsIsLoadedIntoSampleMemory)
{
    CorvaneTest::TemporaryFolder folder;
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));
    Root root (startedRoot (folder));
    auto& banks = *root.getSampleBankManager();
    auto& library = *SoundLibrary::getInstance();

    // A bank arrives after the start (as a transfer writes one) and is announced to the library.
    SampleBankTest::BankBuilder bank;
    // The number must match the one given to loadSampleBank and forSampleBank below, or the bank
    // would not be found under its uuid.
    bank.index = 5;
    bank.samples[0].source.caches = { { 0, 0, 99 } };
    bank.write (FileSystem::getInstance()->getCollectionsPath());
    ASSERT_TRUE (banks.loadSampleBank (0, 5));
    const auto uuid = ReservedUuid::forSampleBank (0, 5).toUuid();
    ASSERT_NE (banks.findSampleBank (uuid), nullptr);
    // Loading the bank's file alone preloads nothing, so a later preloaded state comes from the
    // announcement.
    ASSERT_FALSE (banks.findSampleBank (uuid)->isPreloaded());

    const auto freeBefore = root.getSampleMemoryPool().getFreeBytes();
    library.addSampleCollectionAndNotify (uuid, true);
    // A size of 0 is what the next test has, where nothing is loaded; the wait below would then
    // run to its deadline.
    ASSERT_GT (library.getSampleCollections()[uuid].ramSizeBytes, 0u);

    // The load does not have to be finished when the announcement returns, so its state is polled.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return banks.findSampleBank (uuid)->isPreloaded(); }));
    EXPECT_LT (root.getSampleMemoryPool().getFreeBytes(), freeBefore) << "its PCM lies in sample memory";
    EXPECT_EQ (banks.getPendingPreloadSize(), 0);
    // The progress item goes once the load is done.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] {
        // The tree may change on another thread during the search for the child. The lock lasts
        // for one poll only, so whoever removes the item can get in between two polls.
        RecursiveSharedMutex::ScopedReadLock lock (root.getObjectTreeLock());
        return root.getProgressManager().getChildByName ("Loading Sound Data") == nullptr;
    }));
}

TEST (EngineSampleCollections, ACollectionWithoutSampleMemoryDataLoadsNothing)
{
    CorvaneTest::TemporaryFolder folder;
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));
    Root root (startedRoot (folder));
    auto& banks = *root.getSampleBankManager();

    SampleBankTest::BankBuilder bank;
    bank.index = 6;
    // The last argument is what sets this bank apart from the one above: its collection reports 0
    // bytes of RAM.
    bank.write (FileSystem::getInstance()->getCollectionsPath(), 4096, false);
    ASSERT_TRUE (banks.loadSampleBank (0, 6));
    const auto uuid = ReservedUuid::forSampleBank (0, 6).toUuid();

    const auto freeBefore = root.getSampleMemoryPool().getFreeBytes();
    SoundLibrary::getInstance()->addSampleCollectionAndNotify (uuid, true);
    EXPECT_EQ (SoundLibrary::getInstance()->getSampleCollections()[uuid].ramSizeBytes, 0u);
    ASSERT_NE (root.getEngine(), nullptr);
    // Nothing happening cannot be waited for by polling. Once this empty task has run, the tasks
    // queued ahead of it have run too, and the checks below are final.
    static_cast<Engine*> (root.getEngine())->getTaskQueue().postAndWait ([] {}); // after anything posted before
    EXPECT_FALSE (banks.findSampleBank (uuid)->isPreloaded());
    EXPECT_EQ (root.getSampleMemoryPool().getFreeBytes(), freeBefore);
}

TEST (EngineSampleCollections, APeriodClearsTheEffectSlotFlagsOnlyAfterASlotChanged)
{
    CorvaneTest::RunningRoot<> running;
    running.start();
    auto& slots = *running.context->getEffectSlotManager();

    const auto slot = slots.take();
    ASSERT_GE (slot, 0);
    // Taking the slot marks the change, while writing a flag does not: further down the flag is
    // set again without such a mark and survives the period.
    slots.slotFlag (slot) = 1;
    ASSERT_TRUE (slots.haveSlotsChanged());
    running.driver->renderPeriods (1);
    EXPECT_EQ (slots.slotFlag (slot), 0);
    EXPECT_FALSE (slots.haveSlotsChanged());

    // With no slot taken or given back, the flags stay as they were set.
    slots.slotFlag (slot) = 1;
    // The period before this one reset the change mark, so this one finds nothing to clear.
    running.driver->renderPeriods (1);
    EXPECT_EQ (slots.slotFlag (slot), 1);

    // Giving the slot back would count as a change, so it comes after the last check.
    slots.giveBack (slot);
}
