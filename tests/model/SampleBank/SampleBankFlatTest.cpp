/*
 * Checks a bank read from flat metadata: the values its accessors give, when it counts as valid,
 * how samples without data behave, and how preloading and PCM descriptors manage memory and files.
 * Each test fills a builder, opens a bank from the builder's bytes and queries it. Tests that need
 * data on disk write the builder's files first, and the bank finds them through the folder it was
 * given. The owner object supplies the memory pool, so failed preloads can be judged by the pool's
 * counters.
 */
#include "SampleBankBuilder.h"
#include "SampleBankTestOwner.h"

#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleStartCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace Corvane;
using namespace SampleBankTest;

namespace
{
// Takes the metadata straight from the builder's memory, so a test that only reads metadata can
// name a folder such as "/c" without writing to it. The owner is passed in by reference and must
// outlive the bank.
std::unique_ptr<SampleBankFlat> open (TestOwner& owner, const BankBuilder& builder, const std::string& collections)
{
    const auto bytes = builder.metadata();
    return std::make_unique<SampleBankFlat> (owner, SampleBankMetadata::fromBytes (bytes.data(), bytes.size(), true), builder.folder (collections), false);
}
} // namespace

TEST (SampleBankFlat, ReadsItsMetadataInPlace)
{
    TestOwner owner;
    BankBuilder builder;
    builder.owner = "User";
    builder.index = 0x1234;
    // The first number of a zone is its sample: the first zone uses sample 0, while the second
    // names sample 7, which this bank does not have.
    builder.multiSamples = { { "Keys", { { 0, 2, 10, 50, 30 }, { 7, 0, 51, 90, 60 } }, 4 } };
    Sample sample;
    sample.start = 5;
    sample.length = 0; // absent
    sample.additionalStarts = { 10, 20 };
    sample.legatoStart = 70;
    sample.loopOnlyStart = 80;
    sample.source.pitchOffset = 1.5f;
    builder.samples = { sample };
    auto bank = open (owner, builder, "/c");

    EXPECT_STREQ (bank->getName(), "Test Bank");
    EXPECT_EQ (bank->getOwnerByte(), 2);
    EXPECT_EQ (bank->getIndex(), 0x1234);
    EXPECT_EQ (bank->getBankUuid(), ReservedUuid::forSampleBank (2, 0x1234).toUuid());
    EXPECT_FALSE (bank->hasScrambledPcm());
    EXPECT_EQ (bank->getPcmFilePath (-2).substr (bank->getPcmFilePath (-2).size() - 8), "feffffff");
    EXPECT_EQ (bank->getMultiSample (1), nullptr);

    auto* multiSample = bank->getMultiSample (0);
    EXPECT_EQ (multiSample->getName(), "Keys");
    EXPECT_EQ (multiSample->getAuthor(), "Zubi");
    EXPECT_EQ (multiSample->getTypeCode(), 4);
    EXPECT_EQ (multiSample->getUuid(), ReservedUuid (2, ReservedUuid::multiSample, 0x1234, 0).toUuid());
    EXPECT_TRUE (bank->hasOnlyReservedMultiSamples());
    auto* zone = multiSample->getKeyZone (0);
    EXPECT_EQ (zone->getBottomKey(), 10);
    EXPECT_EQ (zone->getChannelSelect(), 2);
    EXPECT_EQ (zone->getSample(), bank->getSample (0));
    EXPECT_EQ (multiSample->getKeyZone (1)->getSample(), nullptr); // a reference past the samples

    auto* s = bank->getSample (0);
    EXPECT_EQ (s->getEndFrame(), -1);
    EXPECT_EQ (s->getAlternateEnd(), -1);
    // Selector 0 is the normal start, the additional starts follow from 1, and 7 and 8 are the
    // legato and loop-only starts. Selectors with nothing set give 0.
    const std::uint32_t expected[10] = { 5, 10, 20, 0, 0, 0, 0, 70, 80, 0 };
    for (int selector = 0; selector < 10; ++selector)
        EXPECT_EQ (s->getStartFrame (selector), expected[selector]) << selector;
    auto* source = s->getDataSource();
    // The pitch offset is stored as fixed point with 16 fraction bits: 1.5 * 65536 = 98304.
    EXPECT_EQ (source->getPitchOffset(), 98304);
    EXPECT_EQ (source->getChannelGain (0), 1.0f);
    EXPECT_EQ (source->getNumFrames(), 100u);
}

TEST (SampleBankFlat, OwnerNamesAndValidity)
{
    // Names are matched with their case, so "user" is as unknown as an empty name. Both give 255,
    // as does a null pointer.
    const std::pair<const char*, int> owners[] = { { "Zubi", 0 }, { "Pellin", 1 }, { "User", 2 }, { "user", 255 }, { "", 255 } };
    for (const auto& [name, byte] : owners)
        EXPECT_EQ (SampleBankBase::ownerByteOfName (name), byte) << name;
    EXPECT_EQ (SampleBankBase::ownerByteOfName (nullptr), 255);
    EXPECT_EQ (SampleBankBase::nameOfOwnerByte (9), "Unknown");

    TemporaryFolder folder;
    TestOwner owner;
    BankBuilder builder;
    builder.write (folder.string());
    EXPECT_TRUE (open (owner, builder, folder.string())->isValid());

    // Only the plain builder's files were written. Both variants open against the same folder, so
    // each fails for its one change.
    BankBuilder noMultiSamples = builder;
    noMultiSamples.multiSamples.clear();
    EXPECT_FALSE (open (owner, noMultiSamples, folder.string())->isValid());

    BankBuilder secondFile = builder; // data in a file that was never written
    secondFile.samples[0].source.fileIndex = 3;
    EXPECT_FALSE (open (owner, secondFile, folder.string())->isValid());
}

TEST (SampleBankFlat, SamplesWithoutPlayableDataReportNoFrames)
{
    TestOwner owner;
    BankBuilder builder;
    // Every link here leads nowhere: 9 lies past the five samples, and sample 3 links to sample 1,
    // which is itself this broken link.
    Sample linkPastEnd;
    linkPastEnd.linkTo = 9;
    Sample unknownType;
    unknownType.sourceType = 3;
    Sample linkToLink;
    linkToLink.linkTo = 1;
    // File indexes are unsigned bytes: a transferred bank may use files up to 255.
    Sample lastFile;
    // Read as a signed byte, 0xFF would become -1 and the sample would look as if it had no file.
    lastFile.source.fileIndex = 0xFF;
    builder.samples = { Sample {}, linkPastEnd, unknownType, linkToLink, lastFile };
    auto bank = open (owner, builder, "/c");
    ASSERT_EQ (bank->getNumSamples(), 5);
    EXPECT_EQ (bank->getSample (0)->getDataSource()->getNumFrames(), 100u);
    for (int s = 1; s < 4; ++s)
    {
        // A sample without data still returns a source object, so callers can ask it for frames
        // and caches without a null check.
        auto* source = bank->getSample (s)->getDataSource();
        EXPECT_EQ (source->getNumFrames(), 0u) << s;
        EXPECT_EQ (source->findStartCache (0, false), nullptr) << s;
    }
    EXPECT_EQ (bank->getSample (4)->getDataSource()->getFileIndex(), 255);
    EXPECT_EQ (bank->getSample (4)->getDataSource()->getNumFrames(), 100u) << "a sample in file 255 has its data";
}

TEST (SampleBankFlat, PreloadMakesOneCachePerEntryAndSurvivesASmallPool)
{
    TemporaryFolder folder;
    BankBuilder builder;
    builder.samples[0].source.caches = { { 0, 0, 99 }, { 132, 200, 299 } };
    Sample linked;
    linked.linkTo = 0;
    builder.samples.push_back (linked);
    builder.write (folder.string());

    TestOwner owner (folder.string());
    owner.preloadAll = true; // precache available: no on-demand caches
    auto bank = open (owner, builder, folder.string());
    EXPECT_TRUE (bank->getSample (0)->getDataSource()->getStartCaches().empty());

    // A pool too small for the precache data: false, nothing taken.
    ASSERT_TRUE (owner.pool.create (8192));
    // Takes all but about 200 bytes of the pool, so the precache data no longer fits.
    void* filler = owner.pool.allocate (std::size_t (owner.pool.getFreeBytes() - 200), 1);
    ASSERT_NE (filler, nullptr);
    const auto freeBytes = owner.pool.getFreeBytes();
    EXPECT_FALSE (bank->preload (nullptr, nullptr));
    // A failed preload must leave the pool as it found it, and the bank must still be able to
    // preload once the filler is released.
    EXPECT_EQ (owner.pool.getFreeBytes(), freeBytes);
    EXPECT_FALSE (bank->isPreloaded());
    owner.pool.release (filler);

    EXPECT_TRUE (bank->preload (nullptr, nullptr));
    EXPECT_TRUE (bank->isPreloaded());
    auto& caches = static_cast<SampleFlat*> (bank->getSample (0))->getOwnDataSource().getStartCaches();
    ASSERT_EQ (caches.size(), 2u);
    EXPECT_FALSE (caches[1]->isOnDemand());
    // The second cache starts at byte 200 of the ramp, so its first byte is 1400 modulo 256 = 120.
    EXPECT_EQ (caches[1]->getData()[0], std::uint8_t (200 * 7));
    EXPECT_TRUE (static_cast<SampleFlat*> (bank->getSample (1))->getOwnDataSource().getStartCaches().empty());
    // The linked sample owns no caches; its lookup goes through the source of sample 0 and must
    // return that very cache object, not a copy.
    EXPECT_EQ (bank->getSample (1)->getDataSource()->findStartCache (100, false), caches[1].get());
}

TEST (SampleBankFlat, PreloadRefusesAPrecacheLengthPastTheFile)
{
    TemporaryFolder folder;
    BankBuilder builder;
    builder.samples[0].source.caches = { { 0, 0, 99 } };
    builder.write (folder.string());
    TestOwner owner (folder.string());
    auto bank = open (owner, builder, folder.string());
    {
        std::fstream file (bank->getPcmFilePath (-2), std::ios::in | std::ios::out | std::ios::binary);
        // Byte 60 holds the declared data length, just before the data at 64.
        file.seekp (60);
        // Only 15 below the largest 32-bit signed value, so adding the 64-byte offset in that type
        // would overflow and could slip past a simple end check.
        const std::int32_t huge = 0x7FFFFFF0;
        file.write (reinterpret_cast<const char*> (&huge), 4);
    }
    // Counting allocations shows that the length is refused before any memory is requested, not
    // after a failed attempt.
    const auto allocations = owner.pool.getAllocationCount();
    EXPECT_FALSE (bank->preload (nullptr, nullptr));
    EXPECT_EQ (owner.pool.getAllocationCount(), allocations);
}

TEST (SampleBankFlat, PcmFilesOpenLazilyAndReopenWithoutLeaking)
{
    TemporaryFolder folder;
    BankBuilder builder;
    builder.write (folder.string());
    TestOwner owner (folder.string());
    auto bank = open (owner, builder, folder.string());
    ASSERT_EQ (bank->getNumPcmFileSlots(), 1);
    // Nothing has opened the file explicitly, so asking for the descriptor has to open it; the
    // second call must return the same one.
    const int first = bank->getPcmFileDescriptor (0);
    ASSERT_GE (first, 0);
    EXPECT_EQ (bank->getPcmFileDescriptor (0), first);
    const int second = bank->openPcmFile (0);
    EXPECT_GE (second, 0);
    // fcntl gives -1 for a closed descriptor. The system may hand the freed number out again, in
    // which case the old number is open but equals the new one.
    EXPECT_EQ (::fcntl (first, F_GETFD) == -1 || first == second, true); // the old descriptor was closed
    EXPECT_EQ (bank->openPcmFile (-3), -1);
    bank->closePcmFile (0);
    // The bank has a single slot, so closing slot 7 must do nothing, just as opening file -3 only
    // returns -1.
    bank->closePcmFile (7);
    std::atomic<bool> cancel { false };
    bank->openPcmFiles (nullptr, 1, &cancel);
    EXPECT_GE (bank->getPcmFileDescriptor (0), 0);
}
