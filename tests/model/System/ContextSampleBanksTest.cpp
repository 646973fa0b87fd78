// The system root owns the sample bank registry and finds the banks of its data folder.
#include "SampleBankBuilder.h"

#include "Database/SoundDatabase.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/SampleBankManager.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (ContextSampleBanks, TheRootRegistersTheBanksOfItsDataFolderAndServesAsTheirOwner)
{
    SampleBankTest::TemporaryFolder folder;
    // The file system is process-wide and has to point at the test's folder before the root is
    // built, because the root looks for its banks while it is constructed. The bank is written
    // before that for the same reason.
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.string(), false));
    const auto collections = FileSystem::getInstance()->getCollectionsPath();

    SampleBankTest::BankBuilder bank;
    bank.index = 7;
    bank.multiSamples[0].name = "Strings";
    bank.write (collections);

    {
        Context context;
        auto* manager = context.getSampleBankManager();
        ASSERT_NE (manager, nullptr);
        EXPECT_EQ (context.getCollectionsPath(), collections);
        EXPECT_EQ (manager->getKeys(), std::vector<std::int32_t> { 7 });

        // The UUID is built from the bank's index 7 and the position 0 of "Strings" in
        // multiSamples, so finding it shows that the bank's content is registered as well as its
        // key.
        auto* multiSample = manager->findMultiSample (ReservedUuid (0, ReservedUuid::multiSample, 7, 0).toUuid());
        ASSERT_NE (multiSample, nullptr);
        EXPECT_EQ (multiSample->getName(), "Strings");
        // Without a configured size the pool has no block of its own.
        EXPECT_FALSE (context.getSampleMemoryPool().hasBlock());
    }

    // The first root has ended, so the file system can move to a folder without banks. A new root
    // must not see bank 7 again.
    ASSERT_TRUE (FileSystem::getInstance()->initialise ((folder.path / "empty").string(), true));
    Context empty;
    EXPECT_TRUE (empty.getSampleBankManager()->getKeys().empty());
}

TEST (ContextSampleBanks, TheSampleMemoryComesFromTheOptions)
{
    SampleBankTest::TemporaryFolder folder;
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.string(), false));

    {
        Context::Options options;
        options.sampleMemoryMiB = 4;
        Context context (options);
        auto& pool = context.getSampleMemoryPool();
        ASSERT_TRUE (pool.hasBlock());
        // 4 MiB are 4194304 bytes. The capacity must lie between 4177920 and that, both excluded,
        // so the pool may keep fewer than 16384 bytes for itself.
        EXPECT_GT (pool.getCapacity(), (4 << 20) - 16384);
        EXPECT_LT (pool.getCapacity(), 4 << 20);
        EXPECT_EQ (pool.getFreeBytes(), pool.getCapacity()); // no bank, nothing preloaded
    }

    // Sizes the pool cannot manage are refused before anything is built.
    for (std::int32_t size : { -1, 2048 })
    {
        Context::Options options;
        options.sampleMemoryMiB = size;
        EXPECT_THROW (Context context (options), std::invalid_argument) << size;
    }
}

TEST (ContextSampleBanks, ADeletedCollectionLeavesNoFolderRowOrBankBehind)
{
    SampleBankTest::TemporaryFolder folder;
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.string(), false));
    SampleBankTest::BankBuilder bank;
    bank.index = 7;
    bank.name = "User Strings";
    bank.write (FileSystem::getInstance()->getCollectionsPath());
    const auto bankUuid = ReservedUuid::forSampleBank (0, 7).toUuid();

    auto& library = *SoundLibrary::getInstance();
    // Closed first, since the library is shared by the process and may still be open on another
    // folder.
    library.close();
    {
        Context context;
        ASSERT_TRUE (library.open (folder.string(), &context));
        ZubiProtocolMessage::SoundDatabase::Record record;
        record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE);
        // The row carries the UUID of a multisample in bank 7, which ties it to the collection
        // deleted below.
        record.mutable_info()->set_uuid (uuidToBinaryString (ReservedUuid (0, ReservedUuid::multiSample, 7, 0).toUuid()));
        library.getDatabase()->writeRecord (record);
        // Makes sure the bank is registered beforehand; otherwise the empty list after the
        // deletion would prove nothing.
        ASSERT_EQ (context.getSampleBankManager()->getKeys(), std::vector<std::int32_t> { 7 });

        EXPECT_TRUE (library.deleteSampleCollection (&context, bankUuid));
        EXPECT_TRUE (context.getSampleBankManager()->getKeys().empty());
        EXPECT_FALSE (std::filesystem::exists (bank.folder (FileSystem::getInstance()->getCollectionsPath())));
        ZubiProtocolMessage::SoundDatabase::Record gone;
        EXPECT_FALSE (library.readRecord (ReservedUuid (0, ReservedUuid::multiSample, 7, 0).toUuid(), gone));
        EXPECT_EQ (library.getSampleCollections().count (bankUuid), 1u) << "the entry stays";
        // Closed inside the block, while the root it was opened with still exists.
        library.close();
    }
}
