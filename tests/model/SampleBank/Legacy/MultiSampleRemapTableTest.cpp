#include "../SampleBankTestOwner.h"
#include "LegacyImages.h"
#include "TemporaryFolder.h"

#include "Bank/PCM/VarnothSupport/VarnothMultiSampleRemapping.pb.h"
#include "SampleBank/Legacy/LegacyBankMetadataFile.h"
#include "SampleBank/Legacy/MultiSampleRemapTable.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace Corvane;
using namespace LegacyTest;

namespace
{
/** The bytes of an older metadata file. */
struct LegacyFile
{
    std::uint16_t version = 3;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> stereo, stereoDrums;
    std::vector<std::string> multiSamples, drums;
    std::uint32_t keyZones = 1, samples = 1;

    std::string bytes() const
    {
        std::string out = "QUELPMTD";
        const auto put16 = [&] (std::uint16_t v) { out += char (v & 0xFF), out += char (v >> 8); };
        const auto put32 = [&] (std::uint32_t v) { put16 (std::uint16_t (v)), put16 (std::uint16_t (v >> 16)); };
        const auto record = [&] (const std::string& name, std::size_t size) { out += name + std::string (size - name.size(), '\0'); };
        put16 (version);
        const std::uint32_t counts[11] = { std::uint32_t (multiSamples.size()), keyZones, samples, std::uint32_t (drums.size()), 0,
                                           std::uint32_t (stereo.size()), std::uint32_t (stereoDrums.size()), 0, 0, 0, 0 };
        for (auto c : counts)
            put32 (c);
        for (const auto& list : { stereo, stereoDrums })
            for (auto [l, r] : list)
                put16 (l), put16 (r);
        for (const auto& name : multiSamples)
            record (name, 28);
        out += std::string (23 * keyZones + 62 * samples, '\x55');
        for (const auto& name : drums)
            record (name, 27);
        return out;
    }
};

void writeFile (const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    std::ofstream (path, std::ios::binary) << bytes;
}
} // namespace

TEST (MultiSampleRemapTable, NamesTheOlderBankFolderAndCode)
{
    EXPECT_EQ (LegacyBankMetadataFile::pathFor ("/i", 32768), "/i/VarnothSampleBankMetaData/Bank00/BankMetaData.img");
    EXPECT_EQ (LegacyBankMetadataFile::pathFor ("/i", 32769), "/i/VarnothSampleBankMetaData/Bank01/BankMetaData.img");
    EXPECT_EQ (MultiSampleRemapTable::bankCodeOf (32768), 0);
    EXPECT_EQ (MultiSampleRemapTable::bankCodeOf (32769), 2);
    const auto bytes = MultiSampleRemapTable::legacyListUuid (2, true);
    EXPECT_EQ (std::string (bytes.begin(), bytes.begin() + 4), "ZUBI");
    EXPECT_EQ (bytes[12], 'M');
    EXPECT_EQ (bytes[13], 'S');
    EXPECT_EQ (bytes[15], 5);
    EXPECT_EQ (MultiSampleRemapTable::pathFor ("/b/00-8001/5a756269"), "/b/00-8001/5a756269.MultiSampleRemapTable");
}

TEST (MultiSampleRemapTable, MapsAStereoPairToOneMultiSampleWithThreeChannelSelects)
{
    CorvaneTest::TemporaryFolder folder;
    SampleBankTest::TestOwner owner (folder.path().string() + "/Collections");
    SampleBankLumbrel bank (owner, 32769);
    bank.resize (2 + 1, 2 + 1, 0, 1);
    ASSERT_TRUE (bank.parseMultiSampleImage (0, multiSampleImage (0, 1, "Bass").data()));
    ASSERT_TRUE (bank.parseMultiSampleImage (1, multiSampleImage (1, 1, "Piano").data()));
    ASSERT_TRUE (bank.parseDrumImage (0, drumImage (0, "Kick").data()));

    LegacyFile legacy;
    legacy.multiSamples = { "Piano-L", "Piano-R", "Bass  " };
    legacy.stereo = { { 0, 1 } };
    legacy.drums = { "Kick" };
    const auto legacyPath = LegacyBankMetadataFile::pathFor (folder.path().string(), 32769);
    writeFile (legacyPath, legacy.bytes());

    const auto metadataPath = bank.getFolder() + "/" + bank.getBankUuid().toString();
    ASSERT_TRUE (MultiSampleRemapTable::writeForBank (bank, 32769, legacyPath, metadataPath));

    std::ifstream file (MultiSampleRemapTable::pathFor (metadataPath), std::ios::binary);
    std::string bytes ((std::istreambuf_iterator<char> (file)), {});
    ASSERT_GE (bytes.size(), 4u);
    const auto length = std::uint32_t (std::uint8_t (bytes[0])) | std::uint32_t (std::uint8_t (bytes[1])) << 8
                        | std::uint32_t (std::uint8_t (bytes[2])) << 16 | std::uint32_t (std::uint8_t (bytes[3])) << 24;
    ASSERT_EQ (length, bytes.size() - 4);
    ZubiProtocolMessage::VarnothMultiSampleRemapping message;
    ASSERT_TRUE (message.ParseFromString (bytes.substr (4)));

    const auto uuidText = [] (const Uuid& uuid) { return std::string (uuid.getBytes().begin(), uuid.getBytes().end()); };
    const auto piano = uuidText (bank.getMultiSample (1)->getUuid());
    const auto mono = MultiSampleRemapTable::legacyListUuid (2, false);
    const auto stereo = MultiSampleRemapTable::legacyListUuid (2, true);
    struct Expected
    {
        Uuid::Bytes list;
        int index;
        std::string target;
        int channel;
    };
    const Expected expected[] = {
        { mono, 0, piano, 1 },
        { mono, 1, piano, 2 },
        { mono, 2, uuidText (bank.getMultiSample (0)->getUuid()), 0 },
        { mono, 3, uuidText (bank.getMultiSample (2)->getUuid()), 0 },
        { stereo, 0, piano, 0 },
    };
    ASSERT_EQ (message.remap_size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        const auto& remap = message.remap (i);
        EXPECT_EQ (remap.old_multisample().uuid(), std::string (expected[i].list.begin(), expected[i].list.end())) << i;
        EXPECT_EQ (remap.old_multisample().index(), expected[i].index) << i;
        EXPECT_EQ (remap.new_multisample().uuid(), expected[i].target) << i;
        EXPECT_EQ (int (remap.new_multisample().channel_select()), expected[i].channel) << i;
    }
}

TEST (MultiSampleRemapTable, BadFilesLeaveNoTable)
{
    CorvaneTest::TemporaryFolder folder;
    SampleBankTest::TestOwner owner (folder.path().string());
    SampleBankLumbrel bank (owner, 32768);
    const auto metadataPath = folder.path().string() + "/bank";
    const auto legacyPath = folder.path().string() + "/legacy.img";

    LegacyFile oldVersion;
    oldVersion.version = 2;
    LegacyFile badPair;
    badPair.multiSamples = { "A" };
    badPair.stereo = { { 0, 1 } };
    const std::pair<std::string, LegacyBankMetadataFile::Status> cases[] = {
        { oldVersion.bytes(), LegacyBankMetadataFile::Status::badFile },
        { "QUELPMTX" + oldVersion.bytes().substr (8), LegacyBankMetadataFile::Status::badFile },
        { LegacyFile().bytes().substr (0, 30), LegacyBankMetadataFile::Status::badSizes },
        { LegacyFile().bytes().substr (0, 60), LegacyBankMetadataFile::Status::badSizes },
        { badPair.bytes(), LegacyBankMetadataFile::Status::badFile },
    };
    for (const auto& [bytes, status] : cases)
    {
        writeFile (legacyPath, bytes);
        LegacyBankMetadataFile file;
        EXPECT_EQ (file.read (legacyPath), status);
        EXPECT_FALSE (MultiSampleRemapTable::writeForBank (bank, 32768, legacyPath, metadataPath));
        EXPECT_FALSE (std::filesystem::exists (MultiSampleRemapTable::pathFor (metadataPath)));
    }
    LegacyBankMetadataFile missing;
    EXPECT_EQ (missing.read (folder.path().string() + "/none.img"), LegacyBankMetadataFile::Status::badFile);
}

TEST (MultiSampleRemapTable, MutatedFilesNeitherCrashNorAllocateBeyondTheirBytes)
{
    LegacyFile legacy;
    legacy.multiSamples = { "One", "Two-L", "Two-R" };
    legacy.stereo = { { 1, 2 } };
    legacy.drums = { "Kick", "Snare" };
    legacy.stereoDrums = { { 0, 1 } };
    const auto original = legacy.bytes();
    std::mt19937 random (59);
    int accepted = 0;
    for (int round = 0; round < 1000; ++round)
    {
        auto bytes = original;
        const int mutations = 1 + int (random() % 8);
        for (int m = 0; m < mutations; ++m)
        {
            const auto at = random() % bytes.size();
            switch (random() % 3)
            {
                case 0: bytes[at] = char (random()); break;
                case 1: if (bytes.size() > 54) bytes[10 + random() % 44] = char (0xFF); break; // a count byte
                default: bytes.resize (at); break;
            }
            if (bytes.empty())
                break;
        }
        LegacyBankMetadataFile file;
        const auto status = file.parse (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
        const std::size_t held = 4 * (file.stereoMultiSamples.size() + file.stereoDrumSamples.size())
                                 + 28 * file.multiSampleNames.size() + 27 * file.drumSampleNames.size();
        EXPECT_LE (held, bytes.size());
        if (status == LegacyBankMetadataFile::Status::ok)
            ++accepted;
    }
    EXPECT_GT (accepted, 0);
    LegacyBankMetadataFile file;
    EXPECT_EQ (file.parse (reinterpret_cast<const std::uint8_t*> (original.data()), original.size()), LegacyBankMetadataFile::Status::ok);
}
