/*
 * Checks that a legacy bank survives the trip through LegacyBankMetadataWriter and reads back with
 * the expected names, zones and sample starts. The main test fills a SampleBankLumbrel from
 * hand-built images and a small PCM file, writes its precache, builds the metadata in memory and
 * opens it as a SampleBankFlat. The other two tests cover the list of additional starts on its own
 * and a file write that runs out of disk space.
 */
#include "../SampleBankTestOwner.h"
#include "LegacyImages.h"
#include "SmallDisk.h"
#include "TemporaryFolder.h"

#include "SampleBank/Legacy/LegacyBankMetadataWriter.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleStartCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Corvane;
using namespace LegacyTest;

TEST (LegacyBankMetadataWriter, KeepsTheAdditionalStartsUpToTheLastOne)
{
    struct Case
    {
        std::uint32_t points[6];
        std::vector<std::uint32_t> stored;
    };
    // The limit of 1000 makes 999 the highest start, so 5000 is stored as 999. A zero ahead of a
    // used start keeps its place, as in { 0, 300 }, while zeros after the last start and the
    // repeated 200 are dropped.
    const Case cases[] = {
        { { 100, 200, 200, 0, 0, 0 }, { 100, 200 } },
        { { 0, 0, 0, 0, 0, 0 }, {} },
        { { 0, 300, 0, 0, 0, 0 }, { 0, 300 } },
        { { 5000, 1, 0, 0, 0, 0 }, { 999, 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LegacyBankMetadataWriter::additionalStarts (c.points, 1000), c.stored) << c.points[0] << " " << c.points[1];
}

TEST (LegacyBankMetadataWriter, ASavedBankReadsBackAsTheFlatBank)
{
    CorvaneTest::TemporaryFolder folder;
    SampleBankTest::TestOwner owner (folder.path().string());
    SampleBankLumbrel bank (owner, 32769);
    bank.setName ("Saved");
    bank.resize (1, 2, 2, 0);

    // PCM file 0 holds 100 bytes of data: the second sample's cache runs past it.
    std::filesystem::create_directories (bank.getFolder());
    {
        // The inner scope closes the stream, so the bytes have left its buffer before the precache
        // is written. The data byte at offset n holds n + 1, so none of the 100 is zero and
        // padding can be told from data.
        std::ofstream file (bank.getPcmFilePath (0), std::ios::binary);
        file << std::string (64, '\0');
        for (int i = 0; i < 100; ++i)
            file << char (i + 1);
    }
    ASSERT_TRUE (bank.parseMultiSampleImage (0, multiSampleImage (0, 2, "Keys-L").data()));
    auto low = keyZoneImage (0, 59, 48);
    low.u8 (8, 12);
    ASSERT_TRUE (bank.parseKeyZoneImage (0, low.data()));
    ASSERT_TRUE (bank.parseKeyZoneImage (1, keyZoneImage (1, 127, 72, 1).data()));
    auto first = sampleImage (24000, 20, 1, 2);
    first.u32 (56, 7).u32 (52, 7); // selectors 8 and 7 at the same frame
    ASSERT_TRUE (bank.parseSampleImage (0, first.data()));
    auto second = sampleImage (48000, 40, 1, 2);
    // 40 mono frames of two bytes from data byte 80 would end at byte 160, while the file's data
    // stops at 100.
    second.u32 (60, 80);
    ASSERT_TRUE (bank.parseSampleImage (1, second.data()));

    ASSERT_TRUE (bank.writePrecache());
    const auto buffer = LegacyBankMetadataWriter::build (bank, 32769);
    auto metadata = SampleBankMetadata::fromBytes (buffer.data(), buffer.size(), true);
    ASSERT_TRUE (metadata.isValid());
    SampleBankFlat flat (owner, std::move (metadata), bank.getFolder(), false);

    EXPECT_STREQ (flat.getName(), "Saved");
    ASSERT_EQ (flat.getNumMultiSamples(), 1);
    auto* multiSample = flat.getMultiSample (0);
    EXPECT_EQ (multiSample->getName(), "Keys");
    ASSERT_EQ (multiSample->getNumKeyZones(), 2);
    auto* zone = multiSample->getKeyZone (1);
    // The images give no bottom key: it follows from the zone below, whose top key is 59.
    EXPECT_EQ (zone->getBottomKey(), 60);
    EXPECT_EQ (zone->getTopKey(), 127);
    EXPECT_EQ (zone->getRootKey(), 72);
    EXPECT_EQ (zone->getChannelSelect(), 1);
    float a = 1, b = 1;
    multiSample->getKeyZone (0)->getLevelOffsets (a, b);
    EXPECT_NEAR (a, 0.121f, 1e-6);
    EXPECT_EQ (b, 0.0f);

    ASSERT_EQ (flat.getNumSamples(), 2);
    auto* sample = flat.getSample (0);
    EXPECT_EQ (sample->getStartFrame (8), 7u);
    EXPECT_EQ (sample->getStartFrame (7), 0u) << "a legato start equal to the loop-only start is left out";
    // The image's end of 20 is exclusive, the end frame read back is inclusive.
    EXPECT_EQ (sample->getEndFrame(), 19);
    EXPECT_EQ (flat.getSample (1)->getDataSource()->getDataStart(), 80u);
    // 24000 Hz is half of 48000 Hz, one octave down, so the 16.16 fixed-point offset comes to -12
    // semitones.
    EXPECT_NEAR (float (flat.getSample (0)->getDataSource()->getPitchOffset()) / 65536.0f, -12.0f, 1e-3);

    // The precache holds each cache's bytes and read-ahead at its recorded place; what the PCM
    // file lacks is zeros, so that later caches stay where they are recorded.
    const auto precachePath = bank.getPcmFilePath (-2);
    std::ifstream file (precachePath, std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (file)), {});
    const auto& cache = *bank.getLegacySample (1)->getOwnDataSource().getStartCaches().front();
    const auto at = 64 + bank.getPrecacheOffset (&cache);
    // Both bounds of the cache are inclusive, hence the + 1.
    const auto size = std::size_t (cache.getLast() - cache.getFirst() + 1 + SampleStartCache::readAhead);
    ASSERT_GE (bytes.size(), at + size);
    // Data byte 80 holds 81. The 20 bytes left in the PCM file end with 100 at place 19, and the
    // padding starts at place 20.
    EXPECT_EQ (bytes[at], char (81));
    EXPECT_EQ (bytes[at + 19], char (100));
    EXPECT_EQ (bytes[at + 20], char (0));
    // The recorded size leaves out the 64 bytes ahead of the data and ends exactly with this
    // cache, so the second sample's cache is the last one.
    EXPECT_EQ (MonolithicPcmFile::readPcmSize (precachePath), std::int32_t (at + size - 64));
}

TEST (LegacyBankMetadataWriter, AWriteThatDoesNotFitLeavesTheSavedBankByteForByte)
{
    // Where the small disk cannot run, the test returns early and counts as passed.
    if (! CorvaneTest::SmallDisk::runsHere())
        return;
    CorvaneTest::TemporaryFolder folder;
    CorvaneTest::SmallDisk disk (folder.path() / "disk", 1 << 20);
    ASSERT_TRUE (disk.isMounted());
    const auto bankFolder = disk.path() / "Collections";
    const auto path = (bankFolder / "bank").string();
    const std::vector<std::uint8_t> saved (1000, 0x5A);
    ASSERT_TRUE (LegacyBankMetadataWriter::writeFile (path, saved));

    // The 200000 new bytes cannot fit in the 16384 left. They differ in value from the saved ones,
    // so even a partial overwrite would show in the comparison.
    disk.fillLeaving (16 * 1024);
    EXPECT_FALSE (LegacyBankMetadataWriter::writeFile (path, std::vector<std::uint8_t> (200000, 0x11)));
    std::ifstream input (path, std::ios::binary);
    EXPECT_EQ (std::vector<std::uint8_t> (std::istreambuf_iterator<char> (input), {}), saved);
    EXPECT_EQ (std::distance (std::filesystem::directory_iterator (bankFolder), {}), 1) << "nothing is left beside the bank's file";
}
