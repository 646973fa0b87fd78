/*
 * Exercises the functions that read, replace or copy the "ObjectInfo" description of a stored
 * container without building the stored object. Most tests put container bytes together with
 * buildContainer, from a table of type, version and item count plus the records, and compare
 * results byte for byte with a second container built the same way. The description has to be the
 * last payload and hold a single item, and its record is found by counting the records listed
 * before it. File, buffer and stream variants are run on the same input, so that they have to
 * agree.
 */
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectFile.h"

#include "StorageTestObjects.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace Corvane;
using namespace CorvaneTest;

// The type name and the description are read from a file that a real StoredText wrote, then again
// from the bytes of that file.
TEST (ObjectDescription, TypeNameAndDescriptionWithoutTheObject)
{
    TemporaryFolder folder;
    const auto path = folder / "text.bin";
    StoredText text ("body");
    const auto info = makeInfo ("Stored");
    ASSERT_TRUE (ObjectFile::writeToFile (text, path, &info));

    std::string typeName;
    EXPECT_TRUE (readStoredTypeNameFromFile (path, typeName));
    EXPECT_EQ (typeName, "StringParameter");

    ZubiProtocolMessage::ObjectInfo readInfo;
    // Emptied so that the next read has to fill in the type name itself and cannot pass on the
    // value left by the first one.
    typeName.clear();
    EXPECT_TRUE (readObjectInfoFromFile (path, readInfo, &typeName));
    EXPECT_EQ (readInfo.name(), "Stored");
    EXPECT_EQ (typeName, "StringParameter");

    const auto bytes = TemporaryFolder::readFile (path);
    // Cleared for the same reason: the name read from the file must not satisfy the check of the
    // buffer variant.
    readInfo.Clear();
    EXPECT_TRUE (readObjectInfoFromBuffer (bytes, readInfo));
    EXPECT_EQ (readInfo.name(), "Stored");

    // Only the fourth magic byte differs here; the header and records after it stay valid, so the
    // magic alone decides the refusal.
    EXPECT_FALSE (readStoredTypeNameFromBuffer ("Zubj" + bytes.substr (4), typeName));
    // An empty payload table is a container without a payload 0, so there is no type name to give.
    EXPECT_FALSE (readStoredTypeNameFromBuffer (buildContainer ({}, {}), typeName));
    EXPECT_FALSE (readObjectInfoFromFile (folder / "missing", readInfo));
}

TEST (ObjectDescription, DescriptionMustBeAPayloadAfterTheFirst)
{
    ZubiProtocolMessage::ObjectInfo info;
    // The single payload is the object itself, and no second one follows that could be a
    // description.
    EXPECT_FALSE (readObjectInfoFromBuffer (buildContainer ({ { "StringParameter", 0, 1 } }, { textRecord ("x") }), info));

    // A metadata-only export lists "ObjectInfo" as payload 0: that is the object, not a description.
    EXPECT_FALSE (readObjectInfoFromBuffer (buildContainer ({ { "ObjectInfo", 0, 1 } }, { infoRecord ("N") }), info));
}

TEST (ObjectDescription, PayloadsOfSeveralItemsAreCountedByTheirRecords)
{
    // The table lists 1 + 3 + 1 = 5 records, so the description is the record at index 4. The
    // samples are valid descriptions too: taking the payload's index 2 as a record index would
    // yield "sample 2" without any parse error, which is why the names differ.
    const auto bytes = buildContainer ({ { "StringParameter", 0, 1 }, { "Samples", 0, 3 }, { "ObjectInfo", 0, 1 } },
                                       { textRecord ("body"), infoRecord ("sample 1"), infoRecord ("sample 2"),
                                         infoRecord ("sample 3"), infoRecord ("the description") });

    ZubiProtocolMessage::ObjectInfo info;
    ASSERT_TRUE (readObjectInfoFromBuffer (bytes, info));
    EXPECT_EQ (info.name(), "the description");

    std::string replaced;
    ASSERT_TRUE (replaceObjectInfoInBuffer (replaced, bytes, makeInfo ("new")));
    // The header and the four records before the description come out unchanged; only the last
    // record is exchanged.
    EXPECT_EQ (replaced, buildContainer ({ { "StringParameter", 0, 1 }, { "Samples", 0, 3 }, { "ObjectInfo", 0, 1 } },
                                         { textRecord ("body"), infoRecord ("sample 1"), infoRecord ("sample 2"),
                                           infoRecord ("sample 3"), infoRecord ("new") }));

    TemporaryFolder folder;
    const auto path = folder.writeFile ("samples.bin", bytes);
    // The update in the file has to arrive at the same bytes as the replacement in the buffer,
    // which was compared with a full container above.
    ASSERT_TRUE (updateObjectInfoInFile (path, makeInfo ("new")));
    EXPECT_EQ (TemporaryFolder::readFile (path), replaced); // the sample records are untouched
}

// The description is the last record, so changing its length moves the end of the file and nothing
// before it. The test goes from long to short and back to long.
TEST (ObjectDescription, UpdateInPlaceCutsOrGrowsTheFile)
{
    TemporaryFolder folder;
    const auto path = folder / "text.bin";
    StoredText text ("body");
    const auto longInfo = makeInfo ("a rather long description of the stored object");
    ASSERT_TRUE (ObjectFile::writeToFile (text, path, &longInfo));
    const auto sizeWithLong = std::filesystem::file_size (path);

    const auto shortInfo = makeInfo ("short");
    ASSERT_TRUE (updateObjectInfoInFile (path, shortInfo));
    const auto sizeWithShort = std::filesystem::file_size (path);
    // A record's length prefix takes four bytes whatever the length, so the file shrinks by just
    // the difference of the two messages. The names have 46 and 5 characters, each message adds a
    // tag and a length byte, and the file loses 48 - 7 = 41 bytes.
    EXPECT_EQ (sizeWithLong - sizeWithShort, longInfo.ByteSizeLong() - shortInfo.ByteSizeLong());

    StoredText copy;
    ZubiProtocolMessage::ObjectInfo info;
    ASSERT_TRUE (ObjectFile::readFromFile (copy, path, &info));
    EXPECT_EQ (copy.text, "body");
    EXPECT_EQ (info.name(), "short");

    // The file ends exactly at the end of the new record.
    ASSERT_TRUE (ObjectFile::writeToFile (text, folder / "fresh.bin", &shortInfo));
    // Comparing with a freshly written file also catches leftovers of the long description behind
    // the new end, which a reader that stops after the last record would not notice.
    EXPECT_EQ (TemporaryFolder::readFile (path), TemporaryFolder::readFile (folder / "fresh.bin"));

    // The way back needs the file to grow again, to the size it had at first.
    ASSERT_TRUE (updateObjectInfoInFile (path, longInfo));
    EXPECT_EQ (std::filesystem::file_size (path), sizeWithLong);
    ASSERT_TRUE (ObjectFile::readFromFile (copy, path, &info));
    EXPECT_EQ (info.name(), longInfo.name());
}

TEST (ObjectDescription, UpdateRefusesFilesWithoutASingleTrailingDescription)
{
    // The name serves twice: as the file's name in the temporary folder and as the message when a
    // check fails.
    struct Case
    {
        const char* name;
        std::string bytes;
    };

    // In the last container, four records are listed (3 + 1) but two are there. Its final record
    // is a valid description, so looking at the end of the file alone would not reveal that the
    // table and the records disagree.
    const Case cases[] = {
        { "no description", buildContainer ({ { "StringParameter", 0, 1 } }, { textRecord ("x") }) },
        { "description not last", buildContainer ({ { "StringParameter", 0, 1 }, { "ObjectInfo", 0, 1 }, { "Other", 0, 1 } },
                                                  { textRecord ("x"), infoRecord ("N"), "o" }) },
        { "descriptions of several items", buildContainer ({ { "StringParameter", 0, 2 }, { "ObjectInfo", 0, 2 } },
                                                           { textRecord ("x"), textRecord ("y"), infoRecord ("1"), infoRecord ("2") }) },
        { "records missing", buildContainer ({ { "StringParameter", 0, 3 }, { "ObjectInfo", 0, 1 } },
                                             { textRecord ("x"), infoRecord ("N") }) },
        { "not a container", "plain text" },
    };

    TemporaryFolder folder;

    for (const auto& c : cases)
    {
        const auto path = folder.writeFile (c.name, c.bytes);
        EXPECT_FALSE (updateObjectInfoInFile (path, makeInfo ("new"))) << c.name;
        // A refused update must not have written anything, so the decision has to fall before the
        // first byte is changed.
        EXPECT_EQ (TemporaryFolder::readFile (path), c.bytes) << c.name;
    }

    EXPECT_FALSE (updateObjectInfoInFile (folder / "missing", makeInfo ("new")));
    // Updating is not a way to create a file: a missing one is still missing afterwards.
    EXPECT_FALSE (std::filesystem::exists (folder / "missing"));
}

TEST (ObjectDescription, ReplaceInBuffer)
{
    const auto withInfo = buildContainer ({ { "StringParameter", 0, 1 }, { "ObjectInfo", 0, 1 } }, { textRecord ("x"), infoRecord ("old") });
    std::string out = "unchanged";
    ASSERT_TRUE (replaceObjectInfoInBuffer (out, withInfo, makeInfo ("new")));
    EXPECT_EQ (out, buildContainer ({ { "StringParameter", 0, 1 }, { "ObjectInfo", 0, 1 } }, { textRecord ("x"), infoRecord ("new") }));

    // A metadata-only export is its description.
    const auto metadataOnly = buildContainer ({ { "ObjectInfo", 0, 1 } }, { infoRecord ("old") });
    // Replacing differs from reading here: readObjectInfoFromBuffer refuses an "ObjectInfo" at
    // payload 0, while the replacement accepts it.
    ASSERT_TRUE (replaceObjectInfoInBuffer (out, metadataOnly, makeInfo ("new")));
    EXPECT_EQ (out, buildContainer ({ { "ObjectInfo", 0, 1 } }, { infoRecord ("new") }));

    const auto withoutInfo = buildContainer ({ { "StringParameter", 0, 2 } }, { textRecord ("x"), textRecord ("y") });
    // Without a description the call succeeds and hands the input on as it is. The update in a
    // file and the copy return false for such a container.
    ASSERT_TRUE (replaceObjectInfoInBuffer (out, withoutInfo, makeInfo ("new")));
    EXPECT_EQ (out, withoutInfo);

    // Set again because the successful calls above wrote to it; the last check then shows that
    // failed calls leave the output alone.
    out = "unchanged";
    // The last record announces five bytes (tag, length and "old"), of which three remain.
    const auto cut = withInfo.substr (0, withInfo.size() - 2);
    EXPECT_FALSE (replaceObjectInfoInBuffer (out, cut, makeInfo ("new")));
    EXPECT_FALSE (replaceObjectInfoInBuffer (out, "not a container", makeInfo ("new")));
    EXPECT_EQ (out, "unchanged");
}

TEST (ObjectDescription, CopyWithADescriptionWritesTheContainerTheBufferReplacementGives)
{
    TemporaryFolder folder;
    const auto withInfo = buildContainer ({ { "StringParameter", 0, 2 }, { "ObjectInfo", 0, 1 } },
                                          { textRecord ("x"), textRecord ("y"), infoRecord ("old") });
    std::string expected;
    ASSERT_TRUE (replaceObjectInfoInBuffer (expected, withInfo, makeInfo ("new")));
    // Bytes past the container's last record are not part of it, in neither.
    for (const auto& source : { withInfo, withInfo + std::string (4096, '\0') })
    {
        // Both rounds use the same file names, so the second one also shows that an existing copy
        // is replaced. Its source has 4096 more bytes, but the expected result is the same.
        const auto path = folder.writeFile ("source.bin", source);
        ASSERT_TRUE (copyWithObjectInfo (path, folder / "copy.bin", makeInfo ("new")));
        EXPECT_EQ (TemporaryFolder::readFile (folder / "copy.bin"), expected);
        // A new stream for each round, since the text of an earlier copy would stay in front of
        // the next one.
        std::ostringstream stream;
        ASSERT_TRUE (copyWithObjectInfo (path, stream, makeInfo ("new")));
        EXPECT_EQ (stream.str(), expected);
    }

    std::ostringstream stream;
    const auto withoutInfo = buildContainer ({ { "StringParameter", 0, 2 } }, { textRecord ("x"), textRecord ("y") });
    // The container without a description is refused here although replaceObjectInfoInBuffer
    // passes it through unchanged.
    for (const auto& source : { withInfo.substr (0, withInfo.size() - 2), withoutInfo, std::string ("not a container") })
        EXPECT_FALSE (copyWithObjectInfo (folder.writeFile ("bad.bin", source), stream, makeInfo ("new")));
}
