/*
 * Pins down the bytes of the storage container and runs the message functions and ObjectFile
 * against them. A container is the magic, a header with the payload table and then one record per
 * listed item; header and records each follow a four-byte little-endian length. Both groups of
 * functions produce the same bytes, so what one writes the other can read. Broken or foreign
 * containers have to be refused with the target object unchanged, and a failed write has to leave
 * the previous file whole.
 */
#include "Storage/MessageFile.h"
#include "Storage/ObjectFile.h"
#include "Storage/OlderTypeVersions.h"

#include "FileSizeLimit.h"
#include "StorageTestObjects.h"
#include "TemporaryFolder.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Corvane;
using namespace CorvaneTest;
namespace fs = std::filesystem;

namespace
{
// "Zubi", the header {version 1, [{"T", 0, 1}]}, then the record of {value: "hi"}.
const std::string goldenContainer = "5a 75 62 69 09 00 00 00 08 01 12 05 0a 01 54 18 01 04 00 00 00 0a 02 68 69";

// The same with the description {name: "N"}: [{"T", 0, 1}, {"ObjectInfo", 0, 1}], then both records.
const std::string goldenContainerWithInfo = "5a 75 62 69 19 00 00 00 08 01 12 05 0a 01 54 18 01 "
                                            "12 0e 0a 0a 4f 62 6a 65 63 74 49 6e 66 6f 18 01 "
                                            "04 00 00 00 0a 02 68 69 03 00 00 00 12 01 4e";

// For "hi" the message serialises to 0a 02 68 69, the tag of field 1, the length and the text,
// which is the four-byte record at the end of the first golden container.
ZubiProtocolMessage::StringParameter textMessage (const std::string& text)
{
    ZubiProtocolMessage::StringParameter message;
    message.set_value (text);
    return message;
}

// Gives the payload table of a container for comparison with the expected types, versions and item
// counts. The stream takes a 32-bit size, so the bytes have to stay below 2 GiB.
std::vector<Payload> payloadsOf (const std::string& bytes)
{
    CodedStreamInput input;
    input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size()));
    return readPayloads (input);
}

// A stored text with one extra payload of two text records, which it reads back.
class StoredTextWithNotes : public StoredText
{
public:
    using StoredText::StoredText;

    // The item count is fixed at 2 while writeExtraPayloads writes one record per note, so an
    // object has to hold two notes when it is written; otherwise the table and the records would
    // disagree.
    void addExtraPayloadInfos (ZubiProtocolMessage::FileInfo& header) override { addPayloadInfo (header, "Notes", 0, 2); }

    void writeExtraPayloads (CodedStreamOutput& output) override
    {
        for (const auto& note : notes)
            output.writeMessage (textMessage (note));
    }

    // Decides by the type alone, without looking at the version or the item count. Refusing an
    // unknown type here makes the whole read fail before the text changes.
    bool canReadExtraPayload (const ZubiProtocolMessage::FileInfo& header, std::int32_t index) override
    {
        return header.payload_info (index).type() == "Notes";
    }

    // The number of records comes from the file's table, not from the notes held so far, which are
    // dropped first. If a record cannot be read, the notes before it remain and the read fails.
    bool readExtraPayload (CodedStreamInput& input, const ZubiProtocolMessage::PayloadInfo& payload) override
    {
        notes.clear();
        for (int i = 0; i < payload.num_items(); ++i)
        {
            ZubiProtocolMessage::StringParameter message;
            if (! input.readMessage (message))
                return false;
            notes.push_back (message.value());
        }
        return true;
    }

    std::vector<std::string> notes { "one", "two" };
};

// A stored text that also reads the versions from `oldest` up to its own.
class StoredTextReadingOlder : public StoredText, public OlderTypeVersions
{
public:
    // The type version is the one the object is written with and the upper end of what it reads;
    // the oldest version is the lower end, and both ends are included.
    StoredTextReadingOlder (std::string initialText, std::int32_t typeVersion, std::int32_t oldest)
        : StoredText (std::move (initialText), typeVersion), oldestVersion (oldest) {}

    std::int32_t getOldestReadableTypeVersion() const override { return oldestVersion; }

    std::int32_t oldestVersion;
};
} // namespace

TEST (StorageContainer, GoldenMessageContainer)
{
    TemporaryFolder folder;
    const auto path = folder / "sub/golden.bin";
    const auto info = makeInfo ("N");

    // The last argument lets the call create the missing folder "sub". With false a missing folder
    // makes the write fail, which FailedWritesAreReported checks.
    ASSERT_TRUE (writeMessageToFile (path, textMessage ("hi"), "T", 0, nullptr, true));
    EXPECT_EQ (toHex (TemporaryFolder::readFile (path)), goldenContainer);

    ASSERT_TRUE (writeMessageToFile (path, textMessage ("hi"), "T", 0, &info, false));
    EXPECT_EQ (toHex (TemporaryFolder::readFile (path)), goldenContainerWithInfo); // cut to the new length

    // The old content has to be gone afterwards; the comparison would show it if the call
    // appended.
    std::string buffer = "replaced";
    ASSERT_TRUE (writeMessageToBuffer (buffer, textMessage ("hi"), "T", 0, &info));
    EXPECT_EQ (toHex (buffer), goldenContainerWithInfo);
    // This variant takes a message that is already serialised and wraps it without changing it, so
    // it gives the same bytes as the call with the message.
    ASSERT_TRUE (writeStringToBuffer (buffer, textRecord ("hi"), "T", 0, nullptr));
    EXPECT_EQ (toHex (buffer), goldenContainer);

    ZubiProtocolMessage::StringParameter message;
    ZubiProtocolMessage::ObjectInfo readInfo;
    EXPECT_TRUE (readMessageFromFile (path, message, "T", 0, &readInfo));
    EXPECT_EQ (message.value(), "hi");
    EXPECT_EQ (readInfo.name(), "N");

    std::string raw;
    // The counterpart for reading: the record comes back as it is stored, without being parsed.
    EXPECT_TRUE (readStringFromFile (path, raw, "T", 0, nullptr));
    EXPECT_EQ (raw, textRecord ("hi"));

    EXPECT_TRUE (readMessageFromBuffer (fromHex (goldenContainer), message, "T", 0, nullptr));
    // Passing a description to fill makes it required, so the same bytes that were just read with
    // a null pointer are refused.
    EXPECT_FALSE (readMessageFromBuffer (fromHex (goldenContainer), message, "T", 0, &readInfo));
}

TEST (StorageContainer, ObjectFilesRoundTrip)
{
    TemporaryFolder folder;
    const auto path = folder / "text.bin";
    StoredText original ("hello");
    const auto info = makeInfo ("Description");

    ASSERT_TRUE (ObjectFile::writeToFile (original, path, nullptr));
    EXPECT_EQ (payloadsOf (TemporaryFolder::readFile (path)), (std::vector<Payload> { { "StringParameter", 0, 1 } }));

    // An object file is the same container as a message file of the object's message.
    std::string asMessage;
    // The object's type name serves as the payload type, and the version 0 matches the one in the
    // table checked above.
    ASSERT_TRUE (writeMessageToBuffer (asMessage, textMessage ("hello"), "StringParameter", 0, nullptr));
    EXPECT_EQ (TemporaryFolder::readFile (path), asMessage);

    ASSERT_TRUE (ObjectFile::writeToFile (original, path, &info));
    const auto bytes = TemporaryFolder::readFile (path);
    EXPECT_EQ (payloadsOf (bytes), (std::vector<Payload> { { "StringParameter", 0, 1 }, { "ObjectInfo", 0, 1 } }));

    StoredText copy;
    ZubiProtocolMessage::ObjectInfo readInfo;
    EXPECT_TRUE (ObjectFile::readFromFile (copy, path, &readInfo));
    EXPECT_EQ (copy.text, "hello");
    EXPECT_EQ (readInfo.name(), "Description");

    StoredText withoutInfo;
    EXPECT_TRUE (ObjectFile::readFromFileBuffer (withoutInfo, bytes, nullptr)); // a description not asked for is ignored
    EXPECT_EQ (withoutInfo.text, "hello");
}

TEST (StorageContainer, OnlyTheExactTypeAndVersionIsRead)
{
    TemporaryFolder folder;
    const auto path = folder / "v2.bin";
    StoredText written ("v2", 2);
    ASSERT_TRUE (ObjectFile::writeToFile (written, path, nullptr));

    // One version below and one above the stored 2. A plain StoredText accepts its own version
    // only, in both directions.
    for (const std::int32_t version : { 1, 3 })
    {
        StoredText reader ("untouched", version);
        EXPECT_FALSE (ObjectFile::readFromFile (reader, path, nullptr)) << version;
        EXPECT_EQ (reader.text, "untouched");
    }

    StoredText matching ("", 2);
    EXPECT_TRUE (ObjectFile::readFromFile (matching, path, nullptr));
    EXPECT_EQ (matching.text, "v2");

    ZubiProtocolMessage::StringParameter message;
    EXPECT_FALSE (readMessageFromFile (path, message, "stringparameter", 2, nullptr)); // case counts
    // Type and name match, but version 0 is asked for and 2 is stored.
    EXPECT_FALSE (readMessageFromFile (path, message, "StringParameter", 0, nullptr));
}

TEST (StorageContainer, AnObjectReadsTheOlderVersionsItAcceptsAndWritesThemCurrent)
{
    TemporaryFolder folder;
    // The reader has version 2 and accepts down to 1: stored versions 1 and 2 are read, 0 is too
    // old and 3 is too new.
    for (const std::int32_t stored : { 0, 1, 2, 3 })
    {
        const auto path = folder / ("v" + std::to_string (stored) + ".bin");
        StoredText written ("v" + std::to_string (stored), stored);
        ASSERT_TRUE (ObjectFile::writeToFile (written, path, nullptr));

        StoredTextReadingOlder reader ("untouched", 2, 1);
        const bool readable = stored == 1 || stored == 2;
        EXPECT_EQ (ObjectFile::readFromFile (reader, path, nullptr), readable) << stored;
        EXPECT_EQ (reader.text, readable ? written.text : "untouched") << stored;
        if (! readable)
            continue;

        // Overwrites the file it was read from. A stored version 1 thus becomes version 2, which
        // the strict message function then accepts.
        ASSERT_TRUE (ObjectFile::writeToFile (reader, path, nullptr));
        ZubiProtocolMessage::StringParameter message;
        EXPECT_TRUE (readMessageFromFile (path, message, "StringParameter", 2, nullptr)) << stored << " is written as 2";
    }
}

TEST (StorageContainer, ForeignOrDamagedFilesAreRejected)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };

    // This container has 38 bytes: 31 up to the end of the header, four for the record's length
    // and three for the record.
    const auto good = buildContainer ({ { "StringParameter", 0, 1 } }, { textRecord ("x") });
    // Each entry breaks one thing. For example, the header cut at 10 bytes keeps two of its 23,
    // and the payload record cut by one byte keeps two of its three. The record under the other
    // type would still parse, so there the type name alone has to cause the refusal.
    const Case cases[] = {
        { "other magic", "Zubj" + good.substr (4) },
        { "container version 0", buildContainer ({ { "StringParameter", 0, 1 } }, { textRecord ("x") }, 0) },
        { "container version 2", buildContainer ({ { "StringParameter", 0, 1 } }, { textRecord ("x") }, 2) },
        { "other type", buildContainer ({ { "IntParameter", 0, 1 } }, { textRecord ("x") }) },
        { "no payload", buildContainer ({}, {}) },
        { "shorter than the magic", "Zub" },
        { "header cut short", good.substr (0, 10) },
        { "payload record cut short", good.substr (0, good.size() - 1) },
        { "payload record missing", buildContainer ({ { "StringParameter", 0, 1 } }, {}) },
    };

    for (const auto& c : cases)
    {
        StoredText reader ("untouched");
        EXPECT_FALSE (ObjectFile::readFromFileBuffer (reader, c.bytes, nullptr)) << c.name;
        // The object may change only after the container has been accepted, whichever part of it
        // is wrong.
        EXPECT_EQ (reader.text, "untouched") << c.name;
    }

    // The counter-check: the intact container is read, so the refusals above come from the changes
    // made to it.
    StoredText reader;
    EXPECT_TRUE (ObjectFile::readFromFileBuffer (reader, good, nullptr));
}

TEST (StorageContainer, DescriptionIsAskedForButMissing)
{
    const auto bytes = buildContainer ({ { "StringParameter", 0, 1 } }, { textRecord ("x") });
    StoredText reader;
    ZubiProtocolMessage::ObjectInfo info;
    // The text could be read here, but a description that was asked for and is not there makes the
    // whole read fail.
    EXPECT_FALSE (ObjectFile::readFromFileBuffer (reader, bytes, &info));

    // A last payload that is not "ObjectInfo" is no description either.
    const auto notLast = buildContainer ({ { "StringParameter", 0, 1 }, { "ObjectInfo", 0, 1 }, { "Other", 0, 1 } },
                                         { textRecord ("x"), infoRecord ("N"), "z" });
    EXPECT_FALSE (ObjectFile::readFromFileBuffer (reader, notLast, &info));
}

TEST (StorageContainer, DescriptionIsNeverTakenFromAnUnreadExtraPayload)
{
    // The object keeps the base behaviour (accepts extra payloads and reads nothing of them);
    // the records of the extra payload are valid descriptions of their own.
    const auto bytes = buildContainer ({ { "StringParameter", 0, 1 }, { "Extra", 0, 2 }, { "ObjectInfo", 0, 1 } },
                                       { textRecord ("body"), infoRecord ("extra 1"), infoRecord ("extra 2"),
                                         infoRecord ("the description") });

    // The table lists 1 + 2 + 1 = 4 records. The object reads the first and leaves the two of
    // "Extra" alone, so they have to be skipped; simply taking the next record would return "extra
    // 1" as the description.
    StoredText reader;
    ZubiProtocolMessage::ObjectInfo info;
    ASSERT_TRUE (ObjectFile::readFromFileBuffer (reader, bytes, &info));
    EXPECT_EQ (reader.text, "body");
    EXPECT_EQ (info.name(), "the description");

    ZubiProtocolMessage::StringParameter message;
    // Cleared so that the name from the object read cannot satisfy the check of the message
    // function.
    info.Clear();
    ASSERT_TRUE (readMessageFromBuffer (bytes, message, "StringParameter", 0, &info));
    EXPECT_EQ (info.name(), "the description");

    // A container whose listed records are not all there fails before the object changes.
    const auto cut = buildContainer ({ { "StringParameter", 0, 1 }, { "Extra", 0, 3 }, { "ObjectInfo", 0, 1 } },
                                     { textRecord ("body"), infoRecord ("extra 1"), infoRecord ("N") });
    // Five records are listed and three are there. The text record is intact and the last record
    // is a valid description, so only the count gives the gap away.
    StoredText untouched ("untouched");
    EXPECT_FALSE (ObjectFile::readFromFileBuffer (untouched, cut, &info));
    EXPECT_EQ (untouched.text, "untouched");
}

TEST (StorageContainer, ExtraPayloadsAreWrittenAndRead)
{
    TemporaryFolder folder;
    const auto path = folder / "notes.bin";
    StoredTextWithNotes original ("body");
    const auto info = makeInfo ("N");
    ASSERT_TRUE (ObjectFile::writeToFile (original, path, &info));
    // The order is the object's own payload, its extra payloads, then the description, which has
    // to stay last to be found.
    EXPECT_EQ (payloadsOf (TemporaryFolder::readFile (path)),
               (std::vector<Payload> { { "StringParameter", 0, 1 }, { "Notes", 0, 2 }, { "ObjectInfo", 0, 1 } }));

    StoredTextWithNotes copy;
    // New objects start with the notes "one" and "two"; without clearing them, the comparison
    // would hold even if nothing were read.
    copy.notes.clear();
    ZubiProtocolMessage::ObjectInfo readInfo;
    ASSERT_TRUE (ObjectFile::readFromFile (copy, path, &readInfo));
    EXPECT_EQ (copy.text, "body");
    EXPECT_EQ (copy.notes, (std::vector<std::string> { "one", "two" }));
    EXPECT_EQ (readInfo.name(), "N");

    // An extra payload the object does not know is refused before anything is read.
    const auto unknown = buildContainer ({ { "StringParameter", 0, 1 }, { "Unknown", 0, 1 } }, { textRecord ("b"), "u" });
    StoredTextWithNotes refusing ("untouched");
    EXPECT_FALSE (ObjectFile::readFromFileBuffer (refusing, unknown, nullptr));
    EXPECT_EQ (refusing.text, "untouched");

    // The same container is given to the header check alone, which shows that the refusal needs no
    // payload to be read.
    CodedStreamInput input;
    input.openBuffer (unknown.data(), static_cast<std::int32_t> (unknown.size()));
    ZubiProtocolMessage::FileInfo header;
    EXPECT_FALSE (ObjectFile::readAndCheckFileHeader (refusing, input, header, false));
}

TEST (StorageContainer, FailedWritesAreReported)
{
    // On Linux, writes to /dev/full fail as on a full disk. A large object and a small message are
    // both tried, and neither may report success.
    StoredText text (std::string (200000, 't'));
    EXPECT_FALSE (ObjectFile::writeToFile (text, "/dev/full", nullptr));
    EXPECT_FALSE (writeMessageToFile ("/dev/full", textMessage ("small"), "T", 0, nullptr, false));

    TemporaryFolder folder;
    // The folder does not exist and the last argument is false, so it is not created.
    EXPECT_FALSE (writeMessageToFile (folder / "missing/file", textMessage ("x"), "T", 0, nullptr, false));
}

TEST (StorageContainer, AWriteThatFailsHalfwayLeavesThePreviousFileWhole)
{
    TemporaryFolder folder;
    const auto path = folder / "sound.file";
    StoredText text ("previous");
    ASSERT_TRUE (ObjectFile::writeToFile (text, path, nullptr));
    // Kept as raw bytes, so that the later comparisons cover the whole file and not just the text
    // in it.
    const auto previous = TemporaryFolder::readFile (path);

    text.text = std::string (200000, 'n');
    {
        // The write of 200000 characters breaks off at 4096 bytes. The limit ends with the block,
        // before the folder is examined.
        const FileSizeLimit fullDisk (4096);
        EXPECT_FALSE (ObjectFile::writeToFile (text, path, nullptr));
    }

    EXPECT_EQ (TemporaryFolder::readFile (path), previous);
    // A default-constructed iterator marks the end, so the distance is the number of entries: the
    // sound file and nothing else.
    EXPECT_EQ (std::distance (fs::directory_iterator (folder.path()), fs::directory_iterator()), 1) << "no temporary file is left";

    // Nor is anything that is not a file replaced (a reader waits at the FIFO, so that a write
    // into it would not block).
    const auto fifo = folder / "fifo";
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
    // Without O_NONBLOCK, opening the read end would wait until somebody opens the FIFO for
    // writing.
    const int reader = ::open (fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The link points to the intact file, so a write that followed it would show in that file's
    // bytes, and one that replaced the link would show in its type.
    fs::create_symlink (path, folder / "link");
    StoredText small ("small");
    EXPECT_FALSE (ObjectFile::writeToFile (small, fifo, nullptr));
    EXPECT_FALSE (ObjectFile::writeToFile (small, folder / "link", nullptr));
    ::close (reader);
    EXPECT_TRUE (fs::is_fifo (fifo));
    // symlink_status looks at the link itself, whereas status would follow it and report the
    // regular file behind it.
    EXPECT_TRUE (fs::is_symlink (fs::symlink_status (folder / "link")));
    EXPECT_EQ (TemporaryFolder::readFile (path), previous);
}

TEST (StorageContainer, HeaderSizesAndPayloadChecks)
{
    ZubiProtocolMessage::FileInfo fileInfo;
    makeFileInfo (fileInfo);
    addObjectPayloadInfos (fileInfo, "T", 0, true);
    // Magic and length take eight bytes. The version and the entry for "T" make nine, the entry
    // for "ObjectInfo" another 16: 8 + 9 + 16 = 33, and 17 without the description. These are the
    // header sizes of the golden containers.
    EXPECT_EQ (getFileHeaderSize (fileInfo), 33u);
    EXPECT_EQ (getHeaderSizeFor ("T", 0, true), 33u);
    EXPECT_EQ (getHeaderSizeFor ("T", 0, false), 17u);

    // Starts the table anew: "Samples" has to end up at index 0, and the case with index 1 expects
    // no second entry.
    makeFileInfo (fileInfo);
    addPayloadInfo (fileInfo, "Samples", 3, 10);

    // One call of checkPayloadInfo with its expected result. The version and item limits are
    // ranges that include both ends.
    struct Case
    {
        std::int32_t index;
        const char* type;
        std::int32_t lowestVersion, highestVersion, fewestItems, mostItems;
        bool expected;
    };

    // The entry tested is version 3 with 10 items. The first row narrows both ranges to just these
    // values and still passes. After the second, each row misses on one point: versions from 4 or
    // up to 2, items from 11 or up to 9, the case of the type, or an index on either side of the
    // table.
    const Case cases[] = {
        { 0, "Samples", 3, 3, 10, 10, true },
        { 0, "Samples", 1, 5, 0, 100, true },
        { 0, "Samples", 4, 5, 0, 100, false },
        { 0, "Samples", 1, 2, 0, 100, false },
        { 0, "Samples", 1, 5, 11, 100, false },
        { 0, "Samples", 1, 5, 0, 9, false },
        { 0, "samples", 1, 5, 0, 100, false },
        { 1, "Samples", 1, 5, 0, 100, false },
        { -1, "Samples", 1, 5, 0, 100, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (checkPayloadInfo (fileInfo, c.index, c.type, c.lowestVersion, c.highestVersion, c.fewestItems, c.mostItems),
                   c.expected)
            << c.index << " " << c.type << " " << c.lowestVersion << "-" << c.highestVersion << " " << c.fewestItems << "-"
            << c.mostItems;
}
