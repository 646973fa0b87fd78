#include "../SampleBankTestOwner.h"
#include "LegacyImages.h"
#include "TemporaryFolder.h"

#include "SampleBank/Legacy/LegacyMultiSampleRecorder.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"
#include "SampleBank/SampleCodec.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace Corvane;
using namespace LegacyTest;

namespace
{
struct Recorder : LegacyMultiSampleRecorder
{
    bool recordMultiSample (const MultiSampleLumbrel& multiSample) override
    {
        names.push_back (multiSample.getName());
        return accept;
    }
    std::vector<std::string> names;
    bool accept = true;
};
} // namespace

TEST (SampleBankLumbrel, NormalisesNames)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Piano-L  ", "Piano" }, { "Piano_-", "Piano" }, { "-R", "-R" }, { "__", "" },
        { "Strings-R\t\r\n", "Strings" }, { "Two Words ", "Two Words" }, { "", "" }, { "A-L-L", "A-L" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (SampleBankLumbrel::normaliseName (text), expected) << text;
}

TEST (SampleBankLumbrel, HasTheIdentityOfItsBankNumber)
{
    SampleBankTest::TestOwner owner ("/tmp/collections");
    SampleBankLumbrel bank (owner, 32769);
    EXPECT_EQ (bank.getIndex(), 0x8001);
    EXPECT_EQ (bank.getOwnerByte(), 0);
    EXPECT_EQ (bank.getBankUuid(), ReservedUuid::forSampleBank (0, 0x8001).toUuid());
    EXPECT_EQ (bank.getFolder(), "/tmp/collections/Sample/00-8001");
    EXPECT_EQ (bank.getOwnerName(), "Zubi");
}

TEST (SampleBankLumbrel, ChainsBottomKeysAndChecksKeyZoneSamples)
{
    SampleBankTest::TestOwner owner;
    SampleBankLumbrel bank (owner, 32769);
    bank.resize (2, 4, 2, 0);
    ASSERT_TRUE (bank.parseMultiSampleImage (0, multiSampleImage (0, 3, "Keys").data()));
    ASSERT_TRUE (bank.parseKeyZoneImage (0, keyZoneImage (0, 40).data()));
    ASSERT_TRUE (bank.parseKeyZoneImage (1, keyZoneImage (1, 60).data()));
    // A sample index equal to the sample count is accepted, with no sample.
    ASSERT_TRUE (bank.parseKeyZoneImage (2, keyZoneImage (2, 127).data()));

    auto* multiSample = bank.getMultiSample (0);
    ASSERT_EQ (multiSample->getNumKeyZones(), 3);
    const int bottoms[] = { 0, 41, 61 };
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (multiSample->getKeyZone (k)->getBottomKey(), bottoms[k]) << k;
    EXPECT_EQ (multiSample->getKeyZone (0)->getSample(), bank.getSample (0));
    EXPECT_EQ (multiSample->getKeyZone (2)->getSample(), nullptr);
    EXPECT_EQ (multiSample->getKeyZone (5), nullptr);

    EXPECT_FALSE (bank.parseKeyZoneImage (0, keyZoneImage (3, 40).data())) << "sample index beyond the count";
    EXPECT_FALSE (bank.parseKeyZoneImage (3, keyZoneImage (0, 40).data())) << "no multisample holds zone 3";
    EXPECT_FALSE (bank.parseKeyZoneImage (4, keyZoneImage (0, 40).data())) << "no zone 4";
}

TEST (SampleBankLumbrel, ConvertsKeyZoneFields)
{
    SampleBankTest::TestOwner owner;
    SampleBankLumbrel bank (owner, 32768);
    bank.resize (1, 1, 1, 0);
    ASSERT_TRUE (bank.parseMultiSampleImage (0, multiSampleImage (0, 1, "X").data()));
    auto image = keyZoneImage (0, 100, 48, 2);
    image.u8 (5, 1).u16 (6, std::uint16_t (-3)).u8 (20, 7).u8 (8, 99).u8 (21, 50).u8 (9, 127).u8 (11, 1).u8 (16, 99);
    ASSERT_TRUE (bank.parseKeyZoneImage (0, image.data()));
    auto* zone = bank.getKeyZone (0);
    EXPECT_EQ (zone->getTune(), -23);
    EXPECT_EQ (zone->getRootKey(), 48);
    EXPECT_EQ (zone->getTopKey(), 100);
    EXPECT_TRUE (zone->isFixedPitch());
    EXPECT_EQ (zone->getChannelSelect(), 2);
    float first = 0, second = 0;
    zone->getLevelOffsets (first, second);
    EXPECT_FLOAT_EQ (first, 1.0f);
    EXPECT_NEAR (second, 0.505f, 1e-6);
    EXPECT_EQ (zone->getLevelParameter (0), 100);
    EXPECT_EQ (zone->getLevelParameter (1), 1);
    EXPECT_EQ (zone->getLevelParameter (6), 100);
    EXPECT_EQ (zone->getLevelParameter (7), 0);
    EXPECT_FLOAT_EQ (MultiSampleKeyZoneLumbrel::bipolarOf (0), -100.0f);
    EXPECT_FLOAT_EQ (MultiSampleKeyZoneLumbrel::bipolarOf (64), 0.0f);
}

TEST (SampleBankLumbrel, MultiSampleImagesAreCheckedAndRecorded)
{
    SampleBankTest::TestOwner owner;
    SampleBankLumbrel bank (owner, 32769);
    Recorder recorder;
    bank.setRecorder (&recorder);
    bank.resize (2, 3, 1, 0);
    EXPECT_TRUE (bank.parseMultiSampleImage (0, multiSampleImage (1, 2, "Choir-L ", 3).data()));
    EXPECT_EQ (bank.getMultiSample (0)->getName(), "Choir");
    EXPECT_EQ (bank.getMultiSample (0)->getTypeCode(), 3);
    EXPECT_EQ (bank.getMultiSample (0)->getAuthor(), "Zubi");
    EXPECT_EQ (bank.getMultiSample (1)->getUuid(), ReservedUuid (0, ReservedUuid::multiSample, 0x8001, 1).toUuid());

    EXPECT_FALSE (bank.parseMultiSampleImage (1, multiSampleImage (2, 2, "Past").data())) << "zones 2 and 3 of 3";
    EXPECT_FALSE (bank.parseMultiSampleImage (2, multiSampleImage (0, 1, "NoSuch").data()));
    recorder.accept = false;
    EXPECT_FALSE (bank.parseMultiSampleImage (1, multiSampleImage (0, 1, "Refused").data()));
    EXPECT_EQ (recorder.names, (std::vector<std::string> { "Choir", "Refused" }));
}

TEST (SampleBankLumbrel, DrumImagesMakeOneZoneOverTheKeyboard)
{
    SampleBankTest::TestOwner owner;
    SampleBankLumbrel bank (owner, 32769);
    Recorder recorder;
    bank.setRecorder (&recorder);
    bank.resize (1 + 2, 1 + 2, 2, 2);
    ASSERT_TRUE (bank.parseDrumImage (1, drumImage (1, "Kick_", 5).data()));
    auto* multiSample = bank.getMultiSample (2);
    EXPECT_EQ (multiSample->getName(), "Kick");
    EXPECT_EQ (multiSample->getTypeCode(), 5);
    ASSERT_EQ (multiSample->getNumKeyZones(), 1);
    auto* zone = multiSample->getKeyZone (0);
    ASSERT_EQ (zone, bank.getKeyZone (2));
    EXPECT_EQ (zone->getBottomKey(), 0);
    EXPECT_EQ (zone->getTopKey(), 127);
    EXPECT_EQ (zone->getRootKey(), 60);
    EXPECT_TRUE (zone->isFixedPitch());
    EXPECT_EQ (zone->getLevelParameter (0), -100);
    EXPECT_EQ (zone->getSample(), bank.getSample (1));
    EXPECT_EQ (recorder.names, (std::vector<std::string> { "Kick" }));

    EXPECT_FALSE (bank.parseDrumImage (0, drumImage (3, "Snare").data())) << "sample index beyond the count";
    EXPECT_FALSE (bank.parseDrumImage (2, drumImage (0, "Snare").data())) << "beyond the drum section";
    EXPECT_FALSE (bank.parseDrumImage (-1, drumImage (0, "Snare").data()));
    EXPECT_EQ (bank.findDrumMultiSampleByName ("Kick"), multiSample->getUuid());
}

TEST (SampleBankLumbrel, ReadsSampleImages)
{
    SampleBankTest::TestOwner owner;
    SampleBankLumbrel bank (owner, 32769);
    bank.resize (0, 0, 3, 0);
    auto image = sampleImage (24000, 1000, 2, 2);
    image.u8 (4, std::uint8_t (-2)).u8 (66, 3).u8 (5, 0x8A).u32 (8, 10).u32 (12, 20).u32 (16, 500).u32 (24, 900).u32 (28, 800)
        .u32 (32, 30).u32 (56, 90).u32 (60, 128).u16 (64, 1).u32 (72, 1u << 29).u32 (80, 1u << 28);
    ASSERT_TRUE (bank.parseSampleImage (0, image.data()));
    auto* sample = bank.getLegacySample (0);
    EXPECT_EQ (sample->getLoopTune(), -17);
    EXPECT_TRUE (sample->isLoopOff());
    EXPECT_TRUE (sample->hasGainBoost());
    EXPECT_TRUE (sample->getOptionFlag());
    EXPECT_FALSE (sample->isReverse());
    EXPECT_EQ (sample->getStartFrame (0), 10u);
    EXPECT_EQ (sample->getStartFrame (1), 20u);
    EXPECT_EQ (sample->getStartFrame (2), 30u);
    EXPECT_EQ (sample->getStartFrame (8), 90u);
    EXPECT_EQ (sample->getStartFrame (9), 0u);
    EXPECT_EQ (sample->getEndFrame(), 999);
    EXPECT_EQ (sample->getAlternateStart(), 800u);
    auto* source = sample->getDataSource();
    EXPECT_EQ (source->getNumFrames(), 1000u);
    EXPECT_EQ (source->getPitchOffset(), -12 * 65536);
    EXPECT_EQ (source->getFileIndex(), 1);
    EXPECT_EQ (source->getDataStart(), 128u);
    EXPECT_EQ (source->getNumChannels(), 2);
    EXPECT_FLOAT_EQ (source->getChannelGain (0), 1.0f);
    EXPECT_FLOAT_EQ (source->getChannelGain (1), 0.5f);
    EXPECT_FALSE (source->getStartCaches().empty());

    // A linked sample plays the other's data and lengthens it.
    auto linked = sampleImage (48000, 5000);
    linked.u16 (84, 0);
    ASSERT_TRUE (bank.parseSampleImage (1, linked.data()));
    EXPECT_TRUE (bank.getSample (1)->isLinked());
    EXPECT_EQ (bank.getSample (1)->getDataSource(), source);
    EXPECT_EQ (source->getNumFrames(), 5000u);
    EXPECT_EQ (bank.getLegacySample (1)->getDataSource()->getPitchOffset(), -12 * 65536) << "the linked data's own rate";

    EXPECT_EQ (SampleLumbrel::pitchOffsetOfRate (48000), 0);
    EXPECT_EQ (SampleLumbrel::pitchOffsetOfRate (0), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE (bank.parseSampleImage (3, image.data()));

    // The last PCM file is 255; a sample naming a later one is refused and the sample stays.
    auto lastFile = sampleImage (48000, 10);
    lastFile.u16 (64, 255).u16 (84, 0xFFFF);
    ASSERT_TRUE (bank.parseSampleImage (2, lastFile.data()));
    EXPECT_EQ (bank.getLegacySample (2)->getDataSource()->getFileIndex(), 255);
    auto pastTheLastFile = sampleImage (48000, 20);
    pastTheLastFile.u16 (64, 256).u16 (84, 0xFFFF);
    EXPECT_FALSE (bank.parseSampleImage (2, pastTheLastFile.data()));
    EXPECT_EQ (bank.getLegacySample (2)->getDataSource()->getFileIndex(), 255);
    EXPECT_EQ (bank.getLegacySample (2)->getDataSource()->getNumFrames(), 10u);

    // Cutting the linked-to sample leaves no dangling link.
    auto toLast = sampleImage (48000, 10);
    toLast.u16 (84, 2);
    ASSERT_TRUE (bank.parseSampleImage (0, toLast.data()));
    ASSERT_TRUE (bank.getSample (0)->isLinked());
    bank.resize (0, 0, 2, 0);
    EXPECT_FALSE (bank.getSample (0)->isLinked());
}

TEST (SampleBankLumbrel, StartStatesReadOnlyWhatThePcmFileHolds)
{
    CorvaneTest::TemporaryFolder folder;
    SampleBankTest::TestOwner owner (folder.path().string());
    SampleBankLumbrel bank (owner, 32769);
    bank.resize (0, 0, 1, 0);

    std::vector<std::int8_t> codes (40);
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = std::int8_t (int (i * 37 % 200) - 100);
    std::filesystem::create_directories (bank.getFolder());
    {
        std::ofstream file (bank.getPcmFilePath (0), std::ios::binary);
        const std::string header (64, '\0');
        file.write (header.data(), 64);
        file.write (reinterpret_cast<const char*> (codes.data()), std::streamsize (codes.size()));
    }
    const std::int16_t c0 = 0x3000, c1 = -0x1000;
    auto image = sampleImage (48000, 0x7FFFFFFF, 2, 1);
    image.u8 (5, 0x20).u32 (8, 0).u32 (12, 7).u32 (32, 20).u32 (36, 0xFFFFFFF0u)
        .u16 (68, std::uint16_t (c0)).u16 (70, std::uint16_t (c1)).u16 (76, std::uint16_t (c1)).u16 (78, std::uint16_t (c0));
    ASSERT_TRUE (bank.parseSampleImage (0, image.data()));
    auto* sample = bank.getLegacySample (0);

    for (int channel = 0; channel < 2; ++channel)
    {
        const std::int32_t a = channel == 0 ? c0 : c1, b = channel == 0 ? c1 : c0;
        for (auto [selector, frames] : { std::pair { 1, 7 }, std::pair { 2, 20 } })
        {
            std::vector<std::int32_t> out (static_cast<std::size_t> (frames));
            std::int32_t h1 = 0, h2 = 0;
            SampleCodec::decodeCodes (codes.data() + channel, 2, out.data(), frames, a, b, h1, h2);
            std::int32_t first = 0, second = 0;
            sample->getFullStartState (selector, channel, first, second);
            EXPECT_EQ (first, h1) << channel << " " << selector;
            EXPECT_EQ (second, h2) << channel << " " << selector;
            sample->getStartState (selector, channel, first, second);
            EXPECT_EQ (first, h1 >> 16);
        }
        std::int32_t first = 1, second = 1;
        sample->getFullStartState (0, channel, first, second);
        EXPECT_EQ (first, 0);
        sample->getFullStartState (3, channel, first, second);
        EXPECT_EQ (first, 0) << "a start frame beyond the file keeps its zeros";
    }
}

TEST (SampleBankLumbrel, FindsMultiSamplesByNameThenByPrefix)
{
    SampleBankTest::TestOwner owner;
    SampleBankLumbrel bank (owner, 32769);
    bank.resize (3, 3, 0, 1);
    ASSERT_TRUE (bank.parseMultiSampleImage (0, multiSampleImage (0, 1, "Piano Soft").data()));
    ASSERT_TRUE (bank.parseMultiSampleImage (1, multiSampleImage (1, 1, "Piano").data()));
    ASSERT_TRUE (bank.parseDrumImage (0, drumImage (0, "Piano Kick").data()));
    EXPECT_EQ (bank.findMultiSampleByName ("Piano-L"), bank.getMultiSample (1)->getUuid());
    EXPECT_EQ (bank.findMultiSampleByName ("Pia"), bank.getMultiSample (0)->getUuid());
    EXPECT_EQ (bank.findDrumMultiSampleByName ("Piano"), bank.getMultiSample (2)->getUuid());
    const auto none = bank.findMultiSampleByName ("Organ").getBytes();
    EXPECT_EQ (std::string (none.begin(), none.begin() + 4), "Zubi");
    EXPECT_TRUE (std::all_of (none.begin() + 4, none.end(), [] (auto b) { return b == 0; }));
}
