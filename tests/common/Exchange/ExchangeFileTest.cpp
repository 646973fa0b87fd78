/*
 * Checks the container that exported items travel in, from the bytes on disk to what an import
 * accepts. Files come either from the header writer under test or from craft, which puts a
 * container together piece by piece and can therefore make headers that disagree with their
 * contents. Reading takes two separate passes over the same path: readsAsImport judges the header,
 * then readItemRecords fetches the items, and a file is good for import only when both succeed.
 * Damaged files are rewritten in a temporary folder and run through the same two passes. The last
 * test covers the cleaning of file names.
 */
#include "common/Exchange/ExchangeFile.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/ExtendedFileInfo.pb.h"
#include "Storage/FileInfo.pb.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace
{
namespace EF = Corvane::Common::ExchangeFile;

// The kinds an import takes. A file of kind Backup is refused because it is not in this list.
const std::vector<std::string> importTypes { EF::singleItemType, EF::bundleType, EF::setListType };

// Reads in binary mode so that no byte is translated; a file that cannot be opened gives an empty
// string.
std::string readBytes (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the next reader opens it. An earlier file of that path is replaced.
void writeBytes (const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
}

/** A container with the given payload list, extended header and item records. */
std::string craft (const std::vector<std::tuple<std::string, int, int>>& payloads,
                   const ZubiProtocolMessage::ExtendedFileInfo& extended, const std::vector<std::string>& items)
{
    std::ostringstream stream;
    {
        // The inner scope ends the coded output before the string is taken from the stream, so no
        // bytes are still held back in it.
        Corvane::CodedStreamOutput output;
        output.openStdStream (stream);
        ZubiProtocolMessage::FileInfo info;
        Corvane::makeFileInfo (info);
        // The list is written as given and not compared with the items that follow, which lets a
        // test claim 2000000000 items and supply one.
        for (const auto& [type, version, count] : payloads)
            Corvane::addPayloadInfo (info, type, version, count);
        // The order is fixed: file header, extended info, then the items, as the readers take them
        // in this sequence.
        Corvane::writeFileHeader (info, output);
        output.writeMessage (extended);
        for (const auto& item : items)
            output.writeString (item);
        EXPECT_TRUE (output.close());
    }
    return stream.str();
}

// Fills in just the kind and the product, the two values the refusal cases vary.
ZubiProtocolMessage::ExtendedFileInfo extendedInfo (const std::string& fileType, const std::string& product)
{
    ZubiProtocolMessage::ExtendedFileInfo info;
    info.set_file_type (fileType);
    info.set_product_name (product);
    return info;
}

class ExchangeFileTest : public ::testing::Test
{
protected:
    std::filesystem::path file (const std::string& name) const { return folder.path() / name; }

    // Judges the header alone. A true answer says nothing about the items, as the huge item count
    // below shows.
    bool readsAsImport (const std::filesystem::path& path)
    {
        EF::HeaderInfo info;
        return EF::readExtendedFileInfo (path.string(), "sonavex", importTypes, 1, 1, info);
    }

    CorvaneTest::TemporaryFolder folder;
};

TEST_F (ExchangeFileTest, HeaderHasTheLayoutAndReadsBackWithAndWithoutAVersion)
{
    // An empty version is a valid header too and has to come back as an empty string, not as a
    // failure.
    for (const std::string version : { "2.1.0", "" })
    {
        const auto path = file ("bundle" + version + ".qxbundle");
        Corvane::CodedStreamOutput output;
        // The writer leaves the output open for the caller to append the items. The count of 2 is
        // stated up front, so exactly two strings have to follow before the close.
        ASSERT_TRUE (EF::writeExchangeFileHeader ({ "sonavex", version }, output, path.string(), EF::bundleType,
                                                  EF::itemsPayloadType, 2, "notes"));
        output.writeString ("first");
        output.writeString ("second");
        ASSERT_TRUE (output.close());

        const auto bytes = readBytes (path);
        ASSERT_EQ (bytes.substr (0, 4), "Zubi");

        Corvane::CodedStreamInput input;
        ASSERT_TRUE (input.openFile (path.string(), 0));
        ZubiProtocolMessage::FileInfo fileInfo;
        ASSERT_TRUE (Corvane::readFileHeader (fileInfo, input));
        // The extended info is itself listed as a payload, first and with 0 items, and the item
        // records come second with their count.
        ASSERT_EQ (fileInfo.payload_info_size(), 2);
        EXPECT_EQ (fileInfo.payload_info (0).type(), "ExtendedFileInfo");
        EXPECT_EQ (fileInfo.payload_info (0).num_items(), 0);
        EXPECT_EQ (fileInfo.payload_info (1).type(), "Items");
        EXPECT_EQ (fileInfo.payload_info (1).num_items(), 2);
        ZubiProtocolMessage::ExtendedFileInfo extended;
        ASSERT_TRUE (input.readMessage (extended));
        EXPECT_EQ (extended.product_version(), version);
        // The creation time is in whole seconds, hence the division by 1000. It may lie up to 60
        // seconds back, which leaves room for a slow run, but not in the future.
        const auto now = static_cast<std::uint64_t> (juce::Time::currentTimeMillis() / 1000);
        EXPECT_LE (extended.creation_unix_time(), now);
        EXPECT_GE (extended.creation_unix_time() + 60, now);

        EF::HeaderInfo info;
        ASSERT_TRUE (EF::readExtendedFileInfo (path.string(), "sonavex", importTypes, 1, 1, info));
        EXPECT_EQ (info.productVersion, version);
        EXPECT_EQ (info.notes, "notes");
        EXPECT_TRUE (info.creationTime.isNotEmpty());

        std::vector<std::string> items;
        ASSERT_TRUE (EF::readItemRecords (path.string(), items));
        EXPECT_EQ (items, (std::vector<std::string> { "first", "second" }));
    }
}

TEST_F (ExchangeFileTest, ImportRefusesOtherProductsKindsAndPayloadLists)
{
    // The payload list an import accepts, each entry being type, version and number of items.
    const std::vector<std::tuple<std::string, int, int>> good { { "ExtendedFileInfo", 0, 0 }, { "Items", 0, 1 } };
    struct Case
    {
        const char* what;
        std::vector<std::tuple<std::string, int, int>> payloads;
        ZubiProtocolMessage::ExtendedFileInfo extended;
        bool accepted;
    };
    // Each refused case differs from an accepted one in a single respect, so a wrong result points
    // to the check concerned. Product and kind are compared with their case: Sonavex and bundle
    // are both refused.
    const Case cases[] = {
        { "bundle", good, extendedInfo ("Bundle", "sonavex"), true },
        { "set list", good, extendedInfo ("SetList", "sonavex"), true },
        { "single item", good, extendedInfo ("SingleItem", "sonavex"), true },
        { "three payloads",
          { { "ExtendedFileInfo", 0, 0 }, { "Items", 0, 1 }, { "Items", 0, 1 } },
          extendedInfo ("Bundle", "sonavex"),
          false },
        { "no item payload", { { "ExtendedFileInfo", 0, 0 } }, extendedInfo ("Bundle", "sonavex"), false },
        { "other product", good, extendedInfo ("Bundle", "another"), false },
        { "product in other case", good, extendedInfo ("Bundle", "Sonavex"), false },
        { "kind in other case", good, extendedInfo ("bundle", "sonavex"), false },
        { "backup", good, extendedInfo ("Backup", "sonavex"), false },
        { "payload 0 renamed",
          { { "ExtendedFileInfo2", 0, 0 }, { "Items", 0, 1 } },
          extendedInfo ("Bundle", "sonavex"),
          false },
        { "payload 0 version 1",
          { { "ExtendedFileInfo", 1, 0 }, { "Items", 0, 1 } },
          extendedInfo ("Bundle", "sonavex"),
          false },
    };

    // The same path is written anew for each case, with one item in the body even where the
    // payload list does not announce it.
    for (const auto& c : cases)
    {
        const auto path = file ("case.qxbundle");
        writeBytes (path, craft (c.payloads, c.extended, { "x" }));
        EXPECT_EQ (readsAsImport (path), c.accepted) << c.what;
    }

    // A file that is not there is answered with false, like a refused one.
    EXPECT_FALSE (readsAsImport (file ("missing.qxbundle")));
}

TEST_F (ExchangeFileTest, TruncatedAndMutatedFilesAreRefusedOrReadWithinTheirBytes)
{
    // Three items of different lengths, so that the cuts and changes below fall in headers, length
    // fields and text.
    const auto valid = craft ({ { "ExtendedFileInfo", 0, 0 }, { "Items", 0, 3 } }, extendedInfo ("Bundle", "sonavex"),
                              { std::string (40, 'a'), std::string (50, 'b'), std::string (60, 'c') });
    const auto path = file ("fuzz.qxbundle");

    // Every prefix: a cut inside the header is refused by the header check; a cut inside the
    // items is refused by the item reader.
    for (std::size_t length = 0; length < valid.size(); ++length)
    {
        writeBytes (path, valid.substr (0, length));
        std::vector<std::string> items;
        EXPECT_FALSE (readsAsImport (path) && EF::readItemRecords (path.string(), items)) << length;
    }

    // Lengths claiming nearly 2 GiB, and a huge item count, in a small file.
    auto hugeLength = valid;
    // Each item is stored as a 4-byte length and its text, and the items end the file. They take
    // 44 + 54 + 64 = 162 bytes, so the first length field begins 162 bytes before the end.
    const auto itemsStart = valid.size() - (4 + 40) - (4 + 50) - (4 + 60);
    // With the lowest byte first, these four bytes give 0x7ffffffe, that is 2147483646. The reader
    // has to compare such a length with what the file holds before relying on it.
    hugeLength.replace (itemsStart, 4, std::string ("\xfe\xff\xff\x7f", 4));
    writeBytes (path, hugeLength);
    std::vector<std::string> items;
    EXPECT_FALSE (EF::readItemRecords (path.string(), items));

    auto hugeCount = craft ({ { "ExtendedFileInfo", 0, 0 }, { "Items", 0, 2000000000 } },
                            extendedInfo ("Bundle", "sonavex"), { "x" });
    writeBytes (path, hugeCount);
    // Emptied so that the size checked below counts this read alone.
    items.clear();
    EXPECT_TRUE (readsAsImport (path));
    // The header is well formed and passes; the item reader gets the one item there is and fails
    // on the second. What it had read until then stays in the vector, so a caller has to go by the
    // result and not by the vector being filled.
    EXPECT_FALSE (EF::readItemRecords (path.string(), items));
    EXPECT_EQ (items.size(), 1u);

    // Random byte changes never crash and never read past the file.
    std::mt19937 random (68);
    // The generator starts from a fixed seed, so a failing round can be repeated.
    for (int round = 0; round < 400; ++round)
    {
        auto mutated = valid;
        for (int flips = 0; flips < 3; ++flips)
            mutated[random() % mutated.size()] = static_cast<char> (random());
        writeBytes (path, mutated);
        items.clear();
        // A changed file may still be readable, for instance when a change falls in an item's
        // text. What is required then is that the items together are no longer than the file they
        // came from.
        if (readsAsImport (path) && EF::readItemRecords (path.string(), items))
        {
            std::size_t total = 0;
            for (const auto& item : items)
                total += item.size();
            EXPECT_LE (total, mutated.size());
        }
    }
}

TEST (ExchangeFileNames, InvalidCharactersAreDroppedFromTheFileNameOnly)
{
    // The nine characters of the second name are each dropped, which leaves an empty name, so a
    // caller has to be ready for that. Letters outside ASCII, spaces and brackets stay.
    const std::pair<juce::String, juce::String> names[] = {
        { "a/b:c?d.qxperf", "abcd.qxperf" },
        { "<>:/|?*\"\\", "" },
        { "Pad \xc3\xa9 (1).qxperf", "Pad \xc3\xa9 (1).qxperf" },
    };
    for (const auto& [name, clean] : names)
        EXPECT_EQ (EF::makeValidFileName (juce::String::fromUTF8 (name.toRawUTF8())),
                   juce::String::fromUTF8 (clean.toRawUTF8()));

    // Only the part after the last slash is cleaned: the colon and the backslash in the folders
    // stay, while the asterisk in the name goes.
    EXPECT_EQ (EF::makeValidFilePath ("/home/c:d/x\\y/bun*dle.qxbundle"), "/home/c:d/x\\y/bundle.qxbundle");
    // Without a slash the whole text counts as the file name.
    EXPECT_EQ (EF::makeValidFilePath ("plain?.qxbundle"), "plain.qxbundle");
    EXPECT_EQ (EF::getFileNamePart ("/a/b/c.qxbackup"), "c.qxbackup");
}
} // namespace
