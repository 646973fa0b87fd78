/*
 * Exercises the bank registry against real folders, a test owner and, in the last two tests, a
 * complete Context. Banks reach the manager either as files written by BankBuilder and found by
 * Initialize, or directly through registerSampleBank, and are then looked up by UUID. Owner number
 * and index identify a bank, and both the integer key and the reserved UUID are built from that
 * pair. The tests pin down who keeps a replaced bank alive, when listeners hear of a change, which
 * lock a waiting preload may hold and how sample memory is counted.
 */
#include "SampleBankBuilder.h"
#include "SampleBankTestOwner.h"
#include "TestProduct.h"
#include "TemporaryFolder.h"

#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "SampleBank/SampleMemoryPool.h"
#include "System/Context.h"

#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/Value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace Corvane;
using namespace SampleBankTest;

namespace
{
/** Records notifications; optionally removes itself or checks the bank is gone in the second one. */
struct RecordingListener : SampleBankManager::Listener
{
    // The lookup and removeListener both call back into the manager from inside its own
    // notification. The manager must therefore allow registry access at this point and cope with
    // its listener list changing while it is being walked.
    void sampleBankWillBeRemoved (SampleBankManager& manager, const Uuid& uuid) override
    {
        events.push_back ("will " + uuid.toString());
        presentDuringFirst = manager.findSampleBank (uuid) != nullptr;
        if (removeSelf)
            manager.removeListener (this);
    }
    void sampleBankRemoved (SampleBankManager&, const Uuid& uuid) override { events.push_back ("removed " + uuid.toString()); }

    std::vector<std::string> events;
    bool removeSelf = false;
    // Answer of the latest "will" call: whether a bank could be found under the UUID at that
    // moment. In a replacement the bank found is the new one.
    bool presentDuringFirst = true;
};

/** Counts live banks of the test. */
struct CountedBank : SampleBankFlat
{
    // The base is built first, from verified metadata, and the counter rises only afterwards, so
    // it counts fully built banks. The integer must outlive the bank because the destructor writes
    // to it.
    CountedBank (SampleBankOwner& owner, const BankBuilder& builder, int& live)
        : SampleBankFlat (owner, metadataOf (builder), "/nowhere", false), counter (live)
    {
        ++counter;
    }
    ~CountedBank() override { --counter; }
    static SampleBankMetadata metadataOf (const BankBuilder& builder)
    {
        const auto bytes = builder.metadata();
        return SampleBankMetadata::fromBytes (bytes.data(), bytes.size(), true);
    }
    int& counter;
};
} // namespace

TEST (SampleBankManager, FindsValidBanksAtAnyDepthByTheNameRule)
{
    TemporaryFolder folder;
    const auto collections = folder.string();
    BankBuilder a, b, damaged, missingFile, wrongName;
    a.index = 1;
    b.owner = "User";
    b.index = 2;
    damaged.index = 3;
    missingFile.index = 4;
    // Sample 0 reads PCM file 2, which is deleted below. The metadata of this bank stays intact,
    // so only a check of the data files can refuse it.
    missingFile.samples[0].source.fileIndex = 2;
    wrongName.index = 5;
    for (auto* bank : { &a, &b, &damaged, &missingFile, &wrongName })
        bank->write (collections);

    // b deep below a folder of its own; the damaged bank cut short; the PCM file of missingFile gone.
    const auto deep = collections + "/Sample/Extra/Deeper/02-0002";
    std::filesystem::create_directories (deep);
    // The metadata file keeps the UUID name for owner 2 and index 2, and its PCM file moves along
    // with it. A found bank takes the folder it was found in as its own, so the two have to stay
    // together.
    std::filesystem::rename (b.metadataPath (collections), deep + "/" + ReservedUuid::forSampleBank (2, 2).toString());
    for (int f = 0; f < 1; ++f)
        std::filesystem::rename (MonolithicPcmFile::getPath (b.folder (collections), 2, 2, f), MonolithicPcmFile::getPath (deep, 2, 2, f));
    std::filesystem::resize_file (damaged.metadataPath (collections), std::filesystem::file_size (damaged.metadataPath (collections)) - 9);
    std::filesystem::remove (MonolithicPcmFile::getPath (missingFile.folder (collections), 0, 4, 2));
    auto renamed = wrongName.metadataPath (collections);
    // The content stays valid, but the last eight characters of the name no longer fit owner 0 and
    // index 5. The scan must leave such a bank out.
    std::filesystem::rename (renamed, renamed.substr (0, renamed.size() - 8) + "fffffffe");

    TestOwner owner (collections);
    SampleBankManager manager (owner);
    manager.Initialize();
    // A key holds the owner number in the upper 16 bits and the index in the lower 16. Owner 0
    // with index 1 gives 1, and owner 2 with index 2 gives 2 x 65536 + 2 = 131074. The three
    // spoiled banks leave no key.
    EXPECT_EQ (manager.getKeys(), (std::vector<std::int32_t> { 1, (2 << 16) | 2 }));
    auto* found = manager.findSampleBank (ReservedUuid (2, ReservedUuid::multiSample, 2, 0).toUuid());
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->getFolder(), deep);
    EXPECT_EQ (manager.findMultiSample (ReservedUuid (0, ReservedUuid::multiSample, 1, 0).toUuid())->getName(), "Piano");
    // Bank 1 has a single multisample, number 0, so asking for number 1 gives null.
    EXPECT_EQ (manager.findMultiSample (ReservedUuid (0, ReservedUuid::multiSample, 1, 1).toUuid()), nullptr);
    // One PCM file for each of the two registered banks; the refused ones add nothing.
    EXPECT_EQ (manager.getNumPcmFiles(), 2);
    EXPECT_FALSE (manager.scanFolder (collections + "/none"));

    // Import verifies but neither checks nor registers.
    EXPECT_NE (manager.importSampleBankFile (missingFile.metadataPath (collections), missingFile.folder (collections)), nullptr);
    EXPECT_EQ (manager.importSampleBankFile (damaged.metadataPath (collections), damaged.folder (collections)), nullptr);
    EXPECT_FALSE (manager.hasSampleBank (4));
    EXPECT_TRUE (manager.loadSampleBank (0, 1));
    // Loading by owner and index does run the check that import skips: the metadata of bank 4 is
    // intact, but its PCM file 2 is gone.
    EXPECT_FALSE (manager.loadSampleBank (0, 4));
}

TEST (SampleBankManager, ReplacingNotifiesDeletesNotifies)
{
    TestOwner owner;
    SampleBankManager manager (owner);
    RecordingListener first, second;
    manager.addListener (&first);
    // The second add of the same listener must not lead to double delivery; the single event
    // expected of it below shows this.
    manager.addListener (&first);
    manager.addListener (&second);
    int live = 0;
    BankBuilder builder;
    manager.registerSampleBank (7, std::make_unique<CountedBank> (owner, builder, live));
    // Key 7 was empty, so nothing was replaced and nobody is notified.
    EXPECT_TRUE (first.events.empty());

    first.removeSelf = true;
    // The new bank takes key 7 first, then the listeners hear "will" and after it "removed", both
    // with the same UUID. The first listener removes itself during "will" and so misses the second
    // call, while the other one must still get both.
    manager.registerSampleBank (7, std::make_unique<CountedBank> (owner, builder, live));
    const auto uuid = ReservedUuid::forSampleBank (0, 7).toString();
    EXPECT_EQ (first.events, (std::vector<std::string> { "will " + uuid })); // gone for the rest of the notification
    EXPECT_EQ (second.events, (std::vector<std::string> { "will " + uuid, "removed " + uuid }));
    EXPECT_TRUE (second.presentDuringFirst) << "the new bank is in place before the listeners hear";
    EXPECT_EQ (live, 1);

    // An unknown key is ignored without a notification. Removing key 7 then sends one more pair,
    // which takes the second listener from two events to four, while the first one has left and
    // stays at one.
    manager.removeSampleBank (99);
    EXPECT_EQ (second.events.size(), 2u);
    manager.removeSampleBank (7);
    EXPECT_EQ (second.events.size(), 4u);
    EXPECT_EQ (live, 0);
    EXPECT_EQ (first.events.size(), 1u);
}

TEST (SampleBankManager, AHeldMultisampleKeepsItsBankAfterTheBankIsReplacedOrRemoved)
{
    TestOwner owner;
    // Declared before the held pointer, so the counter still exists when the last bank goes, even
    // if an assertion ends the test early.
    int live = 0;
    BankBuilder builder;
    const auto uuid = ReservedUuid (0, ReservedUuid::multiSample, 7, 0).toUuid();
    std::shared_ptr<MultiSampleBase> held;
    {
        SampleBankManager manager (owner);
        manager.registerSampleBank (7, std::make_unique<CountedBank> (owner, builder, live));
        held = manager.holdMultiSample (uuid);
        ASSERT_NE (held, nullptr);
        const auto name = held->getName();

        // The replaced bank leaves the registry but lives on through the held multisample, so two
        // banks exist. A lookup now gives the new bank's multisample, while the held one still
        // answers with its old name.
        manager.registerSampleBank (7, std::make_unique<CountedBank> (owner, builder, live));
        EXPECT_EQ (live, 2) << "the replaced bank went while a multisample of it was held";
        EXPECT_NE (manager.findMultiSample (uuid), held.get());
        EXPECT_EQ (held->getName(), name);

        // Nobody holds the second bank, so its removal deletes it and the count falls from 2 to 1.
        // Holding a multisample of a removed bank, or of a bank that was never registered, gives
        // null.
        manager.removeSampleBank (7);
        EXPECT_EQ (live, 1);
        EXPECT_EQ (manager.holdMultiSample (uuid), nullptr);
        EXPECT_EQ (manager.holdMultiSample (ReservedUuid (0, ReservedUuid::multiSample, 8, 0).toUuid()), nullptr);
        // Gives the manager a bank to release when the scope ends: the count rises to 2 here and
        // falls back to 1 there. The one left is the first bank, which the held pointer keeps
        // until it is reset.
        manager.registerSampleBank (7, std::make_unique<CountedBank> (owner, builder, live));
    }
    EXPECT_EQ (live, 1) << "the registry's end lets go of its own banks only";
    held.reset();
    EXPECT_EQ (live, 0);
}

TEST (SampleBankManager, UuidsSizesAndMemory)
{
    TemporaryFolder folder;
    BankBuilder builder;
    builder.samples[0].source.caches = { { 0, 0, 99 } };
    builder.write (folder.string());
    TestOwner owner (folder.string());
    SampleBankManager manager (owner);
    manager.Initialize();

    const auto user = Uuid::parseOrNull ("0a0b0c0d-0000-0000-0000-000000000001");
    // A UUID outside the reserved scheme belongs to no bank. The expected answer is a UUID of four
    // marker letters followed by zeros, so a caller cannot detect this case by comparing with the
    // null UUID.
    Uuid::Bytes none {};
    std::copy_n ("Zubi", 4, none.begin());
    EXPECT_EQ (manager.getSampleBankUuid (user), Uuid (none));
    EXPECT_EQ (manager.findSampleBank (user), nullptr);
    const auto bankUuid = ReservedUuid::forSampleBank (0, 1).toUuid();
    EXPECT_EQ (manager.getSampleBankUuid (bankUuid), bankUuid);

    // The cached range covers bytes 0 to 99, which is 100 bytes, yet the bank counts 132. The
    // length of the range alone is therefore not the memory a bank needs.
    EXPECT_EQ (manager.getSampleBankPcmSize (bankUuid), 132);
    EXPECT_EQ (manager.getPendingPreloadSize(), 0);
    // The mark is set after Initialize and still counts, because the pending size is worked out
    // from the owner's answer at the time of the call. It goes from 0 to 132 and returns to 0 once
    // the bank is preloaded.
    owner.preloaded.insert (bankUuid);
    EXPECT_EQ (manager.getPendingPreloadSize(), 132);
    manager.preloadSampleBanks (nullptr, nullptr);
    EXPECT_TRUE (manager.findSampleBank (bankUuid)->isPreloaded());
    EXPECT_EQ (manager.getPendingPreloadSize(), 0);
    EXPECT_EQ (manager.getFreeSampleMemory(), 0); // a pool without a block is never negative

    // The value -1 shows whether the out parameter was written. It receives the PCM size for a
    // bank that exists and stays untouched for a missing one, where the returned size is 0.
    std::int32_t pcmSize = -1;
    EXPECT_GT (SampleBankManager::getSampleBankStorageSize (folder.string(), bankUuid, pcmSize), 4096);
    EXPECT_EQ (pcmSize, 132);
    pcmSize = -1;
    EXPECT_EQ (SampleBankManager::getSampleBankStorageSize (folder.string(), ReservedUuid::forSampleBank (0, 9).toUuid(), pcmSize), 0);
    EXPECT_EQ (pcmSize, -1);
}

TEST (SampleBankManager, APreloadWaitingForTheTreeLeavesTheRegistryToOthers)
{
    // A thread holding the tree may look a multisample up in the registry: a preload, which takes
    // the tree too, must not hold the registry while it waits for the tree.
    TemporaryFolder folder;
    BankBuilder builder;
    builder.samples[0].source.caches = { { 0, 0, 99 } };
    builder.write (folder.string());
    TestOwner owner (folder.string());
    SampleBankManager manager (owner);
    manager.Initialize();
    const auto bankUuid = ReservedUuid::forSampleBank (0, 1).toUuid();
    owner.preloaded.insert (bankUuid);

    // Both are declared outside the locked block. A future from std::async waits in its
    // destructor, and a thread must be joined before it is destroyed, so neither may end while the
    // tree is still held.
    std::thread preload;
    std::future<bool> lookUp;
    {
        const RecursiveSharedMutex::ScopedWriteLock tree (owner.getObjectTreeLock());
        preload = std::thread ([&] { manager.loadSoundData (bankUuid, nullptr, nullptr); });
        // Gives the preload time to reach the tree lock and block there, since the lookup proves
        // nothing before that point.
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        // The lookup runs on a thread of its own and is awaited for two seconds at most. If the
        // preload did hold the registry, the test would report a failed expectation before it
        // releases the tree.
        lookUp = std::async (std::launch::async, [&] { return manager.findSampleBank (bankUuid) != nullptr; });
        EXPECT_EQ (lookUp.wait_for (std::chrono::seconds (2)), std::future_status::ready) << "the waiting preload held the registry";
    }
    // Joining is possible only now that the block has released the tree, because the preload
    // cannot finish without it.
    preload.join();
    EXPECT_TRUE (lookUp.get());
    EXPECT_TRUE (manager.findSampleBank (bankUuid)->isPreloaded());
}

TEST (MultiSampleSelectorParameterDescriptor, NamesOrMissing)
{
    struct NamedOwner : TestOwner
    {
        using TestOwner::TestOwner;
        // Knows one UUID and leaves the name untouched for others, which makes the selector fall
        // back to its missing text.
        bool findSoundName (const Uuid& uuid, std::string& name) override
        {
            if (uuid != known)
                return false;
            name = "User Strings";
            return true;
        }
        Uuid known = Uuid::parseOrNull ("0a0b0c0d-0000-0000-0000-000000000001");
    };
    TemporaryFolder folder;
    BankBuilder builder;
    builder.write (folder.string());
    NamedOwner owner (folder.string());
    SampleBankManager manager (owner);
    manager.Initialize();
    MultiSampleSelectorParameterDescriptor selector (manager, owner);

    // Names come from two places: the manager for multisamples of registered banks, and the
    // owner's findSoundName for the user sound. When neither knows the UUID, the same placeholder
    // text appears, also for the null UUID.
    const std::pair<Uuid, std::string> cases[] = {
        { Uuid::null(), "(Missing multisample)" },
        { ReservedUuid (0, ReservedUuid::multiSample, 1, 0).toUuid(), "Piano" },
        { ReservedUuid (0, ReservedUuid::multiSample, 1, 1).toUuid(), "(Missing multisample)" }, // no such index
        { ReservedUuid (0, ReservedUuid::multiSample, 2, 0).toUuid(), "(Missing multisample)" }, // bank not loaded
        { owner.known, "User Strings" },
        { Uuid::parseOrNull ("0a0b0c0d-0000-0000-0000-000000000002"), "(Missing multisample)" },
    };
    for (const auto& [uuid, text] : cases)
        EXPECT_EQ (selector.convertValueToText (Value::makeUuid (uuid)), text) << uuid.toString();
    EXPECT_EQ (selector.getType(), ParameterDescriptor::DATABASE_UUID_SELECTOR);
    // A typed text chooses nothing, not even a UUID written out or a shown name.
    for (const auto& typed : { owner.known.toString(), std::string ("User Strings") })
        EXPECT_EQ (selector.convertTextToValue (typed).getUuid(), Uuid::null()) << typed;
}

TEST (SampleBankManager, TheRootPreloadsTheBanksTheLibraryMarksForPreloadAndNoOthers)
{
    struct Root : Context
    {
        using Context::Context;
        // Tears down in the derived destructor, which runs before the Context base and its members
        // are destroyed.
        ~Root() override { tearDown(); }
    };

    CorvaneTest::TemporaryFolder folder;
    // The file system needs its data root first, because the banks are written to the collections
    // path it reports.
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));
    for (const std::uint16_t index : { 5, 6 })
    {
        BankBuilder bank;
        bank.index = index;
        bank.samples[0].source.caches = { { 0, 0, 99 } };
        bank.write (FileSystem::getInstance()->getCollectionsPath());
    }
    const auto marked = ReservedUuid::forSampleBank (0, 5).toUuid();
    const auto unmarked = ReservedUuid::forSampleBank (0, 6).toUuid();

    Context::Options options;
    options.dataRootFolder = folder.path().string();
    // A pool with a real block is needed. Without one the free byte count is 0, and the comparison
    // at the end could not show a drop.
    options.sampleMemoryMiB = 4;
    {
        // A client marks one bank; the flag is kept in the library's preferences.
        Root root (options);
        ASSERT_TRUE (SoundLibrary::getInstance()->setSampleCollectionPreload (marked, true));
        ASSERT_TRUE (SoundLibrary::getInstance()->setSampleCollectionPreload (unmarked, false));
    }

    // The next start reads the flags before it finds the banks.
    Root root (options);
    auto& banks = *root.getSampleBankManager();
    ASSERT_NE (banks.findSampleBank (marked), nullptr);
    ASSERT_NE (banks.findSampleBank (unmarked), nullptr);
    EXPECT_TRUE (root.isSampleCollectionPreloaded (marked));
    EXPECT_FALSE (root.isSampleCollectionPreloaded (unmarked));
    EXPECT_FALSE (root.isSampleCollectionPreloaded (ReservedUuid::forSampleBank (0, 9).toUuid())) << "a bank the library does not list";
    EXPECT_EQ (banks.getPendingPreloadSize(), banks.getSampleBankPcmSize (marked)) << "only the marked bank waits";

    const auto freeBefore = root.getSampleMemoryPool().getFreeBytes();
    banks.preloadSampleBanks (nullptr, nullptr);
    EXPECT_TRUE (banks.findSampleBank (marked)->isPreloaded());
    EXPECT_FALSE (banks.findSampleBank (unmarked)->isPreloaded());
    EXPECT_LT (root.getSampleMemoryPool().getFreeBytes(), freeBefore) << "its PCM lies in sample memory";
    EXPECT_EQ (banks.getPendingPreloadSize(), 0);
}

TEST (SampleBankManager, WithAProductThatDoesNotPrecacheTheRootPreloadsNothingAndCountsTheMarkedBanksAgainstFreeMemory)
{
    struct Root : Context
    {
        using Context::Context;
        ~Root() override { tearDown(); }
    };
    struct OnDemandProduct : CorvaneTest::TestProduct
    {
        // Turns precaching off for the second Root only; the first one is built and gone before
        // this product is created.
        bool usesSamplePrecache (Context&) override { return false; }
    };

    CorvaneTest::TemporaryFolder folder;
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));
    BankBuilder bank;
    bank.index = 5;
    bank.samples[0].source.caches = { { 0, 0, 99 } };
    bank.write (FileSystem::getInstance()->getCollectionsPath());
    const auto marked = ReservedUuid::forSampleBank (0, 5).toUuid();

    Context::Options options;
    options.dataRootFolder = folder.path().string();
    options.sampleMemoryMiB = 4;
    std::int32_t size = 0, freeWithPrecache = 0;
    {
        Root root (options);
        ASSERT_TRUE (SoundLibrary::getInstance()->setSampleCollectionPreload (marked, true));
        // Both values are read after the mark is set and before OnDemandProduct exists. They are
        // the baseline for the last comparison.
        size = root.getSampleBankManager()->getSampleBankPcmSize (marked);
        freeWithPrecache = root.getSampleBankManager()->getFreeSampleMemory();
    }
    ASSERT_GT (size, 0);

    // Declared before the Root, so it exists when the Root starts up and is destroyed after it.
    OnDemandProduct product;
    Root root (options);
    auto& banks = *root.getSampleBankManager();
    ASSERT_NE (banks.findSampleBank (marked), nullptr);
    ASSERT_TRUE (root.isSampleCollectionPreloaded (marked));
    EXPECT_EQ (banks.getPendingPreloadSize(), 0) << "no precache work is counted";

    const auto freeBefore = root.getSampleMemoryPool().getFreeBytes();
    banks.preloadSampleBanks (nullptr, nullptr);
    EXPECT_FALSE (banks.findSampleBank (marked)->isPreloaded());
    EXPECT_EQ (root.getSampleMemoryPool().getFreeBytes(), freeBefore);
    // Both Roots ask for a pool of the same size, so the difference is the reservation alone. The
    // pool's own free bytes do not change, but the manager reports less free memory by the size of
    // the marked bank, although that bank was not loaded.
    EXPECT_EQ (freeWithPrecache - banks.getFreeSampleMemory(), size) << "the marked bank counts against the free sample memory";
}
