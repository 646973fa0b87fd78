/*
 * Checks how length-prefixed records are written by CodedStreamOutput and read back by
 * CodedStreamInput, in memory and in files. Each record is a four-byte length, lowest byte first,
 * followed by that many bytes, so positions and file sizes in the tests follow from adding 4 to
 * each payload. Several tests compare against exact bytes, which pins the format itself and not
 * just that both sides agree. Output is buffered, so a write failure may show only at close().
 */
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"

#include "StorageTestObjects.h"
#include "FileSizeLimit.h"
#include "TemporaryFolder.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Corvane;
using namespace CorvaneTest;

namespace
{
template <typename Write>
std::string writeToMemory (Write&& write)
{
    // The stream is declared before the output so that it outlives it, and close() comes before
    // str() because buffered bytes may not have reached the stream yet.
    std::ostringstream stream;
    CodedStreamOutput output;
    output.openStdStream (stream);
    write (output);
    EXPECT_TRUE (output.close());
    return stream.str();
}
} // namespace

TEST (CodedStream, RecordsAreLengthPrefixed)
{
    const auto bytes = writeToMemory ([] (CodedStreamOutput& output)
    {
        output.writeMessage (ZubiProtocolMessage::StringParameter());
        output.writeString ("Zubi!");
        output.writeMessage (makeInfo ("N"));
    });

    // Three records: length 0 with nothing behind it, length 5 with the text, and length 3 with
    // the message. An empty message still takes its four length bytes.
    EXPECT_EQ (toHex (bytes), "00 00 00 00 05 00 00 00 5a 75 62 69 21 03 00 00 00 12 01 4e");

    CodedStreamInput input;
    ASSERT_TRUE (input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size())));

    ZubiProtocolMessage::StringParameter empty;
    empty.set_value ("stale");
    // A value no record can have, so the 0 below shows that the call stored it.
    std::int32_t length = -7;
    EXPECT_TRUE (input.readMessage (empty, &length));
    EXPECT_EQ (length, 0);
    EXPECT_EQ (empty.value(), ""); // cleared before parsing

    std::string text;
    EXPECT_TRUE (input.readString (text, &length));
    EXPECT_EQ (text, "Zubi!");
    EXPECT_EQ (length, 5);

    // 4 bytes for the empty record plus 4 + 5 for the text.
    EXPECT_EQ (input.getPosition(), 13);
    EXPECT_TRUE (input.skipRecord (&length));
    EXPECT_EQ (length, 3);
    EXPECT_FALSE (input.skipRecord()); // no end marker: the end is where no length word is left
}

TEST (CodedStream, BadOrShortRecordsFail)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };

    // Length 5 with only four bytes behind it. Those four form a complete message, so parsing
    // whatever is left would succeed; the read has to compare the length with the remaining bytes.
    const std::string truncatedMessage = fromHex ("05 00 00 00 0a 02 68 69"); // a valid message, cut short
    const Case cases[] = {
        { "nothing left", "" },
        { "one byte", fromHex ("01") },
        { "three bytes", fromHex ("01 00 00") },
        { "negative length", fromHex ("ff ff ff ff 00") },
        { "length past the end", truncatedMessage },
        { "huge length", fromHex ("f0 ff ff 7f 41 42") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (int operation = 0; operation < 3; ++operation)
        {
            CodedStreamInput input;
            input.openBuffer (c.bytes.data(), static_cast<std::int32_t> (c.bytes.size()));

            ZubiProtocolMessage::StringParameter message;
            std::string text;

            if (operation == 0)
                EXPECT_FALSE (input.readMessage (message));
            else if (operation == 1)
                EXPECT_FALSE (input.readString (text));
            else
                EXPECT_FALSE (input.skipRecord());

            EXPECT_LT (text.capacity(), 1024u); // a crafted length allocates nothing
        }
    }
}

TEST (CodedStream, MessageThatDoesNotParseFails)
{
    // The length 2 matches the bytes present, so the record itself is whole; inside it a field
    // announces five bytes and none follow.
    const auto bytes = fromHex ("02 00 00 00 0a 05");
    CodedStreamInput input;
    input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size()));
    ZubiProtocolMessage::StringParameter message;
    EXPECT_FALSE (input.readMessage (message));
}

TEST (CodedStream, FilesAtOffsets)
{
    TemporaryFolder folder;
    const auto path = folder / "records";

    {
        CodedStreamOutput output;
        ASSERT_TRUE (output.openFile (path, 0, true, false));
        output.writeString ("first");
        output.writeString ("second");
        ASSERT_TRUE (output.close());
    }

    CodedStreamInput input;
    // "first" takes 4 + 5 = 9 bytes and "second" 4 + 6 = 10, which gives the size of 19. Size and
    // position count from the start of the file, not from the opening offset.
    ASSERT_TRUE (input.openFile (path, 9)); // the second record only
    EXPECT_EQ (input.getSize(), 19);
    EXPECT_EQ (input.getPosition(), 9);
    std::string text;
    EXPECT_TRUE (input.readString (text));
    EXPECT_EQ (text, "second");
    EXPECT_FALSE (input.readString (text));

    EXPECT_TRUE (input.seekTo (0));
    EXPECT_TRUE (input.readString (text));
    EXPECT_EQ (text, "first");

    CodedStreamInput pastTheEnd;
    EXPECT_FALSE (pastTheEnd.openFile (path, 20));
    CodedStreamInput missing;
    EXPECT_FALSE (missing.openFile (folder / "missing", 0));
}

TEST (CodedStream, OffsetWritesKeepTheRestOfTheFile)
{
    TemporaryFolder folder;
    const auto path = folder.writeFile ("f", std::string (120, 'x'));

    {
        // No close() here: the file is read right after the block, so the destructor has to write
        // out the buffer.
        CodedStreamOutput output;
        ASSERT_TRUE (output.openFile (path, 100, true, false)); // an offset write never truncates
        output.writeString ("ab");
    }

    // The record covers bytes 100 to 105, leaving 120 - 106 = 14 of the old ones.
    EXPECT_EQ (TemporaryFolder::readFile (path), std::string (100, 'x') + fromHex ("02 00 00 00") + "ab" + std::string (14, 'x'));

    {
        CodedStreamOutput output;
        ASSERT_TRUE (output.openFile (path, 0, true, false));
        output.writeString ("c");
    }

    EXPECT_EQ (TemporaryFolder::readFile (path), fromHex ("01 00 00 00") + "c");
}

TEST (CodedStream, FoldersAreCreatedOnlyWhenAsked)
{
    TemporaryFolder folder;
    CodedStreamOutput refused;
    EXPECT_FALSE (refused.openFile (folder / "a/b/file", 0, true, false));
    EXPECT_FALSE (std::filesystem::exists (folder / "a"));

    CodedStreamOutput created;
    EXPECT_TRUE (created.openFile (folder / "a/b/file", 0, true, true));
    EXPECT_TRUE (std::filesystem::exists (folder / "a/b/file"));
}

TEST (CodedStream, TruncateFileCutsAndExtends)
{
    TemporaryFolder folder;
    const auto path = folder / "f";

    CodedStreamOutput output;
    ASSERT_TRUE (output.openFile (path, 0, true, false));
    output.writeString ("abcdef");
    // Counts raw bytes, not records: 4 length bytes and "ab" remain, and the length still says 6.
    EXPECT_TRUE (output.truncateFile (6)); // what was buffered is written before the cut
    EXPECT_EQ (TemporaryFolder::readFile (path), fromHex ("06 00 00 00") + "ab");
    EXPECT_TRUE (output.truncateFile (12));
    EXPECT_TRUE (output.close());
    EXPECT_EQ (TemporaryFolder::readFile (path), fromHex ("06 00 00 00") + "ab" + std::string (6, '\0'));
}

TEST (CodedStream, WriteErrorsAreReported)
{
    TemporaryFolder folder;
    {
        const CorvaneTest::FileSizeLimit fullDisk (16);
        CodedStreamOutput output;
        ASSERT_TRUE (output.openFile (folder / "large", 0, true, false));
        output.writeString (std::string (100000, 'x'));
        EXPECT_FALSE (output.close());
        EXPECT_TRUE (output.hadError());
        EXPECT_FALSE (output.close()); // the answer stays

        CodedStreamOutput small;
        ASSERT_TRUE (small.openFile (folder / "small", 0, true, false));
        // 4 + 20 = 24 bytes, just over the limit of 16.
        small.writeString (std::string (20, 'x')); // held in the buffer until the close
        EXPECT_FALSE (small.close());
    }

    CodedStreamOutput device;
    EXPECT_FALSE (device.openFile ("/dev/full", 0, true, false)) << "a device is no file";

    std::ostringstream failing;
    // A stream already in error rejects every write, so the failure has to come through close().
    failing.setstate (std::ios::badbit);
    CodedStreamOutput toStream;
    toStream.openStdStream (failing);
    toStream.writeString ("x");
    EXPECT_FALSE (toStream.close());

    CodedStreamOutput notOpen;
    notOpen.writeString ("x");
    EXPECT_TRUE (notOpen.hadError());
}
