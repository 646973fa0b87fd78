// The sample decisions that the root's banks and start caches leave to the product.
#include "SampleBankBuilder.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "WaitFor.h"

#include "File/FileSystem.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolManager.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleStartCache.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
/** Answers the sample decisions as the test sets them and notes what it was asked about. */
struct SampleDecidingProduct : CorvaneTest::TestProduct
{
    // Records the bank before answering, so the test can check both that the product was asked and
    // which bank it was asked about.
    bool appliesBankStartValue (const Uuid& bank) override
    {
        askedBank = bank;
        return scrambles;
    }
    // Notes the cache by address only; the pointer is compared later, never followed.
    bool keepsUnusedSampleStarts (const SampleStartCache& cache, bool) override
    {
        askedCache = &cache;
        return keeps;
    }
    bool scrambles = true;
    bool keeps = true;
    Uuid askedBank;
    const SampleStartCache* askedCache = nullptr;
};

struct Root : Context
{
    using Context::Context;
    // Tears down while the Root object still exists, before the Context destructor runs.
    ~Root() override { tearDown(); }
};
} // namespace

TEST (RootSampleDecisions, WhetherABanksPcmIsScrambledAndWhetherAReleasedStartCacheStaysAreTheProducts)
{
    CorvaneTest::TemporaryFolder folder;
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));
    // Declared before root, so it is destroyed after it and can still answer while root tears
    // down.
    SampleDecidingProduct product;
    Context::Options options;
    options.dataRootFolder = folder.path().string();
    options.sampleMemoryMiB = 4;
    Root root (options);

    // A factory bank, whose PCM the base product calls scrambled, with an on-demand start cache.
    SampleBankTest::BankBuilder builder;
    builder.index = 5;
    builder.samples[0].source.caches = { { 0, 0, 99 } };
    builder.write (FileSystem::getInstance()->getCollectionsPath());
    auto& banks = *root.getSampleBankManager();
    ASSERT_TRUE (banks.loadSampleBank (0, 5));
    const auto uuid = ReservedUuid::forSampleBank (0, 5).toUuid();
    auto* bank = banks.findSampleBank (uuid);
    ASSERT_NE (bank, nullptr);
    ASSERT_FALSE (bank->isPreloaded());

    // The same loaded bank is asked twice with opposite answers, so an answer remembered from
    // loading would fail one of the passes.
    for (const bool scrambles : { false, true })
    {
        product.scrambles = scrambles;
        EXPECT_EQ (bank->hasScrambledPcm(), scrambles);
        EXPECT_EQ (product.askedBank, uuid);
    }

    auto& source = *bank->getSample (0)->getDataSource();
    auto* cache = source.findStartCache (0, false);
    ASSERT_NE (cache, nullptr);
    // The test never reads this value; its address stands for the user and must be the same in
    // acquire and release.
    int user = 0;
    // Keeping comes first: the cache is then still loaded when the second pass acquires it, and
    // that pass shows the release freeing it.
    for (const bool keeps : { true, false })
    {
        SCOPED_TRACE (keeps ? "kept" : "freed");
        product.keeps = keeps;
        ASSERT_TRUE (source.acquireStartCache (&user, 0, false, BackgroundLoader::loadNow, nullptr));
        // Polls until the load has finished, so that the release below acts on a loaded cache.
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return cache->getLoadStatus() == PoolObject::loaded; }));
        source.releaseStartCache (&user, 0, false, false);
        EXPECT_EQ (product.askedCache, cache);
        // The idle list and the load status must agree: a kept cache is listed and loaded, a freed
        // one is neither.
        EXPECT_EQ (DynamicObjectPoolManager::isListed (cache), keeps) << "kept among the idle caches";
        EXPECT_EQ (cache->getLoadStatus() == PoolObject::loaded, keeps);
    }
}
