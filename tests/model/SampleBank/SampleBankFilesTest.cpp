/*
 * Checks the file side of sample banks: reserved ids and the paths made from them, the header and
 * size field of PCM and precache files, and combined files that hold a whole bank as records. The
 * tests write real files into a temporary folder, then compare the raw bytes, the layout read back
 * or the bank opened from them. Two tests feed randomly damaged copies to the layout reader and to
 * the bank manager, to show that damaged offsets and lengths are refused or stay within the file.
 * Combined files are written by one helper, whose payload table and records must be given in
 * matching order.
 */
#include "SampleBankBuilder.h"
#include "SampleBankTestOwner.h"

#include "SampleBank/CombinedBankLayout.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/StorageFileHeader.h"
#include "Utility/ReservedUuid.h"

#include "Storage/FileInfo.pb.h"

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>

using namespace Corvane;
using SampleBankTest::TemporaryFolder;

namespace
{
// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string readAll (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

// Reads four bytes, lowest first: E8 03 00 00 gives 232 + 3 * 256 = 1000. The caller must make
// sure that offset + 3 lies inside bytes.
std::int32_t int32At (const std::string& bytes, std::size_t offset)
{
    // Each char goes through uint8_t first, or bytes above 127 would be sign-extended and spoil
    // the others. The top byte is widened to uint32_t because shifting it by 24 as an int could
    // overflow.
    return std::int32_t (std::uint8_t (bytes[offset]) | (std::uint8_t (bytes[offset + 1]) << 8) | (std::uint8_t (bytes[offset + 2]) << 16)
                         | (std::uint32_t (std::uint8_t (bytes[offset + 3])) << 24));
}

// One row of the header's table: the payload's name, its version and how many records it declares.
struct Payload
{
    std::string type;
    std::int32_t version;
    std::int32_t items;
};

/** Writes a combined bank file: the header of these payloads, then one record per entry of records. */
void writeCombined (const std::string& path, const std::vector<Payload>& payloads, const std::vector<std::string>& records)
{
    CodedStreamOutput out;
    // A failed assertion in this void helper returns from the helper only; the calling test goes
    // on and fails at its own checks.
    ASSERT_TRUE (out.openFile (path, 0, true, true));
    ZubiProtocolMessage::FileInfo info;
    makeFileInfo (info);
    for (const auto& p : payloads)
        addPayloadInfo (info, p.type, p.version, p.items);
    writeFileHeader (info, out);
    for (const auto& r : records)
        out.writeString (r);
    // Closed before returning because the callers read the same path straight away.
    ASSERT_TRUE (out.close());
}

/** Writes a copy of the bytes with up to 8 bytes changed (every tenth copy also cut short) to path. */
std::string writeMutatedCopy (const std::string& original, const std::string& path, std::mt19937& random, int copy)
{
    // The original must not be empty, since its size is the divisor that picks each position.
    // Positions can repeat and a new byte can equal the old one, so a copy may differ in fewer
    // places than changes says.
    auto bytes = original;
    const int changes = 1 + int (random() % 8);
    for (int i = 0; i < changes; ++i)
        bytes[random() % bytes.size()] = char (random());
    // Copies 0, 10, 20 and so on are cut. The remainder is below the current size, so the result
    // is always shorter and may even be empty.
    if (copy % 10 == 0)
        bytes.resize (random() % bytes.size());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller opens it.
    std::ofstream (path, std::ios::binary | std::ios::trunc).write (bytes.data(), std::streamsize (bytes.size()));
    return bytes;
}

// The item counts add up to the six records below: 1 + 1 + 2 + 2. The first four records differ in
// length and letter, so a layout that mixes them up is noticed.
const std::vector<Payload> validPayloads { { "Metadata", 0, 1 }, { "Precache", 0, 1 }, { "PCM", 0, 2 }, { "ObjectInfo", 0, 2 } };
const std::vector<std::string> validRecords { std::string (100, 'm'), std::string (70, 'p'), std::string (80, 'a'), std::string (90, 'b'),
                                              "info1", "info2" };
} // namespace

TEST (SampleBankFiles, ReservedUuidTextsFoldersAndKeys)
{
    const auto bank = ReservedUuid::forSampleBank (0, 0x0102).toString();
    EXPECT_EQ (bank.size(), 36u);
    EXPECT_EQ (bank.substr (19, 5), "0001-");
    EXPECT_EQ (bank.substr (28), "ffffffff");
    // The key holds the owner above the 16-bit index: owner 2 and index 0x0102 give 131072 + 258 =
    // 131330.
    EXPECT_EQ (ReservedUuid::bankKey (ReservedUuid::forSampleBank (2, 0x0102).toUuid()), (2 << 16) | 0x0102);
    EXPECT_TRUE (isReservedUuid (ReservedUuid (1, ReservedUuid::multiSample, 3, 7).toUuid()));
    EXPECT_FALSE (isReservedUuid (Uuid::null()));
    // A PCM file's id is built by the same scheme but with another kind, so it must not pass for a
    // bank's id.
    EXPECT_FALSE (isSampleBankUuid (ReservedUuid (0, ReservedUuid::pcmFile, 3, 0).toUuid()));

    // Two owners, same index: the folders differ only in the owner digits, the PCM names only in characters 9 and 10.
    const auto a = ReservedUuid::forSampleBank (0, 0x2A).toUuid();
    const auto b = ReservedUuid::forSampleBank (1, 0x2A).toUuid();
    EXPECT_EQ (getReservedUuidFolder ("/c", a), "/c/Sample/00-002A");
    EXPECT_EQ (getReservedUuidFolder ("/c", b), "/c/Sample/01-002A");
    const auto pcmA = MonolithicPcmFile::getPath ("f", 0, 0x2A, 0);
    const auto pcmB = MonolithicPcmFile::getPath ("f", 1, 0x2A, 0);
    EXPECT_NE (pcmA, pcmB);
    for (std::size_t i = 0; i < pcmA.size(); ++i)
    {
        // The 2 skips the folder prefix "f/", so characters 9 and 10 of the file name are
        // positions 11 and 12 of the path.
        if (i != 2 + 9 && i != 2 + 10)
        {
            EXPECT_EQ (pcmA[i], pcmB[i]) << i;
        }
    }

    EXPECT_EQ (ReservedUuid::kindFolderName (4), "Sample");
    EXPECT_EQ (ReservedUuid::kindFolderName (7), "VoiceModel");
    // A kind without a folder of its own gets a placeholder name instead of an empty one.
    EXPECT_EQ (ReservedUuid::kindFolderName (9), "Unknown");
}

// The offsets checked here follow from one another: 4 bytes of mark, a length at 4, its 40 bytes
// from 8 to 47, a second length at 48, its 8 bytes from 52 to 59, the total at 60 and the data
// from 64.
TEST (SampleBankFiles, PcmFileKeepsItsDataAtByte64AndItsDeclaredTotal)
{
    TemporaryFolder folder;
    std::string path;
    {
        // The inner scope destroys the file object before the bytes are read back.
        MonolithicPcmFile file (folder.string(), "Bank", 0, 5, 0, 1000);
        path = file.getPath();
        ASSERT_TRUE (file.create (true));
        file.append ("abcdef", 6);
        file.writeObjectInfo();
    }
    const auto bytes = readAll (path);
    EXPECT_EQ (bytes.substr (0, 4), "Zubi");
    EXPECT_EQ (int32At (bytes, 4), 40);      // FileInfo record
    EXPECT_EQ (int32At (bytes, 48), 8);      // padding record
    EXPECT_EQ (int32At (bytes, 60), 1000);   // the declared total, though only 6 bytes came
    EXPECT_EQ (bytes.substr (64, 6), "abcdef");
    EXPECT_EQ (MonolithicPcmFile::readPcmSize (path), 1000);
    // A missing file reads as size 0, the same as a file that declares no data.
    EXPECT_EQ (MonolithicPcmFile::readPcmSize (path + "-missing"), 0);
    EXPECT_EQ (path.substr (path.size() - 8), "00000000");
}

// Unlike the PCM file above, this one is created with a total of 0, and the size read back must be
// the bytes appended: 10 + 3 = 13.
TEST (SampleBankFiles, PrecacheFileRewritesItsLengthOnClose)
{
    TemporaryFolder folder;
    std::string path;
    {
        MonolithicPcmFile file (folder.string(), "Bank", 0, 5, ReservedUuid::precacheFileIndex, 0);
        path = file.getPath();
        ASSERT_TRUE (file.create (true));
        file.append ("0123456789", 10);
        file.append ("abc", 3);
        file.writeObjectInfo();
    }
    // The name ends in the file index, lowest byte first, so -2 appears as feffffff.
    EXPECT_EQ (path.substr (path.size() - 8), "feffffff");
    EXPECT_EQ (MonolithicPcmFile::readPcmSize (path), 13);
    EXPECT_EQ (readAll (path).substr (64, 13), "0123456789abc");
}

TEST (SampleBankFiles, CombinedFileTable)
{
    TemporaryFolder folder;
    const auto path = folder.string() + "/combined";

    writeCombined (path, validPayloads, validRecords);
    CombinedBankLayout layout;
    ASSERT_TRUE (CombinedBankLayout::read (path, layout));
    const auto bytes = readAll (path);
    EXPECT_EQ (layout.metadataLength, 100u);
    EXPECT_EQ (bytes.substr (layout.metadataOffset, 100), std::string (100, 'm'));
    EXPECT_EQ (layout.precacheLength, 70u);
    EXPECT_EQ (bytes.substr (layout.precacheOffset, 70), std::string (70, 'p'));
    ASSERT_EQ (layout.pcmOffsets.size(), 2u);
    EXPECT_EQ (bytes.substr (layout.pcmOffsets[1], layout.pcmLengths[1]), std::string (90, 'b'));

    struct Case
    {
        const char* what;
        std::vector<Payload> payloads;
        bool accepted;
    };
    // Both helpers change a copy of the valid table, so every case differs from an accepted file
    // in one respect.
    auto with = [] (std::size_t index, Payload p) {
        auto list = validPayloads;
        list[index] = p;
        return list;
    };
    auto plus = [] (std::vector<Payload> extra) {
        auto list = validPayloads;
        list.insert (list.end(), extra.begin(), extra.end());
        return list;
    };
    // The four known payloads are needed with their expected versions and counts, while one extra
    // payload is tolerated whatever it is called. A PCM count of 1 or 2 is accepted; 0 and 3 mark
    // the two ends.
    const std::vector<Case> cases {
        { "fifth payload of any name", plus ({ { "Anything", 7, 9 } }), true },
        { "six payloads", plus ({ { "A", 0, 1 }, { "B", 0, 1 } }), false },
        { "PCM at version 1", with (2, { "PCM", 1, 2 }), false },
        { "three PCM items", with (2, { "PCM", 0, 3 }), false },
        { "no PCM item", with (2, { "PCM", 0, 0 }), false },
        { "two metadata items", with (0, { "Metadata", 0, 2 }), false },
        { "payloads out of order", with (1, { "Metadata", 0, 1 }), false },
        { "three payloads", { validPayloads.begin(), validPayloads.begin() + 3 }, false },
    };
    for (const auto& c : cases)
    {
        // The records stay the same in every case, so only the table decides. The extra payload
        // declares 9 items that have no records, and the file is still accepted.
        writeCombined (path, c.payloads, validRecords);
        EXPECT_EQ (CombinedBankLayout::read (path, layout), c.accepted) << c.what;
        if (! c.accepted)
        {
            // layout is reused and still holds the values of the last accepted read, so a refusal
            // has to clear it; otherwise a caller could use offsets that belong to another file.
            EXPECT_TRUE (layout.pcmOffsets.empty() && layout.metadataOffset == 0) << c.what;
        }
    }

    // A record that claims more bytes than the file holds.
    writeCombined (path, validPayloads, { std::string (100, 'm'), std::string (70, 'p'), std::string (80, 'a') });
    EXPECT_FALSE (CombinedBankLayout::read (path, layout));
}

TEST (SampleBankFiles, MutatedCombinedFilesNeverPointPastTheEnd)
{
    TemporaryFolder folder;
    const auto source = folder.string() + "/combined";
    writeCombined (source, validPayloads, validRecords);
    const auto original = readAll (source);
    const auto path = folder.string() + "/mutated";

    const google::protobuf::LogSilencer quiet; // mutated names are not UTF-8
    // The fixed seed makes copy n the same on every run, so a failure can be repeated.
    std::mt19937 random (1234);
    // Limits the time on slow machines, where fewer than 1000 copies may be tried.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    int accepted = 0;
    for (int copy = 0; copy < 1000 && std::chrono::steady_clock::now() < end; ++copy)
    {
        const auto bytes = writeMutatedCopy (original, path, random, copy);

        CombinedBankLayout layout;
        if (! CombinedBankLayout::read (path, layout))
            continue;
        ++accepted;
        // Compared with the size of the damaged copy, not the original, because a cut copy can
        // leave intact offsets pointing past its end.
        EXPECT_LE (layout.metadataOffset + layout.metadataLength, bytes.size());
        EXPECT_LE (layout.precacheOffset + layout.precacheLength, bytes.size());
        for (std::size_t i = 0; i < layout.pcmOffsets.size(); ++i)
            EXPECT_LE (layout.pcmOffsets[i] + layout.pcmLengths[i], bytes.size());
    }
    // Keeps the test from passing without checking anything. Most bytes are record contents, which
    // can change without harming the table, so some copies must be accepted.
    EXPECT_GT (accepted, 0);
}

namespace
{
/** A combined file of a built bank: its metadata, precache image and one PCM image as records. */
std::string writeCombinedBank (const TemporaryFolder& folder, const std::string& name)
{
    SampleBankTest::BankBuilder bank;
    bank.index = 4;
    bank.samples[0].source.caches = { { 0, 0, 99 } };
    const auto collections = folder.string() + "/parts";
    bank.write (collections, 512);
    const auto path = folder.string() + "/" + name;
    // Index -2 names the precache file and 0 the first PCM file. The records must follow the order
    // of the table, since the table gives no offsets.
    writeCombined (path, { { "Metadata", 0, 1 }, { "Precache", 0, 1 }, { "PCM", 0, 1 }, { "ObjectInfo", 0, 1 } },
                   { readAll (bank.metadataPath (collections)), readAll (MonolithicPcmFile::getPath (bank.folder (collections), 0, 4, -2)),
                     readAll (MonolithicPcmFile::getPath (bank.folder (collections), 0, 4, 0)), "info" });
    return path;
}
} // namespace

TEST (SampleBankFiles, ACombinedFileOpensAsTheBankItIsOpenedFor)
{
    TemporaryFolder folder;
    const auto path = writeCombinedBank (folder, "combined");
    SampleBankTest::TestOwner owner;
    owner.preloadAll = true;
    SampleBankManager manager (owner);

    EXPECT_TRUE (SampleBankManager::isCombinedBankFile (path));
    EXPECT_FALSE (SampleBankManager::isCombinedBankFile (path + "-missing"));
    // The file was built as owner 0, index 4, but is opened as index 9 of owner 2. The key, 131072
    // + 9 = 131081, and the bank's id must follow the call.
    auto* bank = manager.loadCombinedBankFile (path, 9, 2);
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (manager.getKeys(), std::vector<std::int32_t> { (2 << 16) | 9 });
    EXPECT_EQ (bank->getBankUuid(), ReservedUuid::forSampleBank (2, 9).toUuid());
    EXPECT_TRUE (bank->isCombinedFile());
    // The PCM data is a record inside the combined file, so the path is that of the combined file
    // itself.
    EXPECT_EQ (bank->getPcmFilePath (0), path);

    // The precache record feeds the start cache; byte x of the PCM data is the ramp's x * 7.
    ASSERT_TRUE (bank->preload (nullptr, nullptr));
    std::int32_t frames = 0;
    const auto* data = bank->getSample (0)->getDataSource()->getStartData (0, frames, false);
    ASSERT_NE (data, nullptr);
    // The cache covers bytes 0 to 99, which at two bytes a frame makes 50 frames. The loop below
    // therefore checks all 100 bytes; byte 40, for instance, is 280 modulo 256 = 24.
    EXPECT_EQ (frames, 50);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (data[i], std::uint8_t (i * 7)) << i;

    // Not a combined file, or one whose records are not a bank: nothing is registered.
    SampleBankManager other (owner);
    // This is the plain metadata file of the built bank, which has no combined table.
    EXPECT_EQ (other.loadCombinedBankFile (folder.string() + "/parts/Sample/00-0004/" + ReservedUuid::forSampleBank (0, 4).toString(), 1, 0), nullptr);
    writeCombined (path, validPayloads, validRecords);
    // Here the table itself is valid, as the layout test shows, but the metadata record is just
    // 100 letters, so the refusal has to come from reading the bank.
    EXPECT_EQ (other.loadCombinedBankFile (path, 1, 0), nullptr);
    EXPECT_TRUE (other.getKeys().empty());
}

TEST (SampleBankFiles, MutatedCombinedBanksAreRefusedOrStayInsideTheFile)
{
    TemporaryFolder folder;
    const auto original = readAll (writeCombinedBank (folder, "combined"));
    const auto path = folder.string() + "/mutated";
    SampleBankTest::TestOwner owner;
    owner.preloadAll = true;

    const google::protobuf::LogSilencer quiet; // mutated names are not UTF-8
    std::mt19937 random (4321);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    int opened = 0;
    for (int copy = 0; copy < 1000 && std::chrono::steady_clock::now() < end; ++copy)
    {
        const auto bytes = writeMutatedCopy (original, path, random, copy);

        // A new manager for every copy, so that a bank opened earlier under the same owner and
        // index cannot affect this one.
        SampleBankManager manager (owner);
        auto* bank = manager.loadCombinedBankFile (path, 1, 0);
        if (bank == nullptr)
            continue;
        ++opened;
        // The result is ignored because a damaged bank may refuse to preload; the start data is
        // asked for in either case.
        bank->preload (nullptr, nullptr);
        for (int s = 0; s < bank->getNumSamples(); ++s)
        {
            auto* source = bank->getSample (s)->getDataSource();
            std::int32_t frames = 0;
            if (source != nullptr && source->getStartData (0, frames, false) != nullptr)
            {
                EXPECT_GE (frames, 0);
            }
        }
    }
    EXPECT_GT (opened, 0);
}
