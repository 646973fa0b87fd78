// A long file's data goes to the disk as it is written, so that its sync, or another writer's
// sync that the disk serves beside it, never waits for the whole file's write-back at once.

#include "File/BinaryFileWrite.h"
#include "File/FileOpening.h"
#include "File/WriteBehind.h"
#include "Storage/CodedStreamOutput.h"

#include "TemporaryFolder.h"
#include "UnwrittenPages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace Corvane;
namespace fs = std::filesystem;

namespace
{
// Twelve windows, each byte telling where it lies.
std::string longContent()
{
    // The sum repeats every 256 bytes in its first term alone; the second term breaks that up, so
    // that a block written at the wrong place shows. Byte 0 is 0, and byte 4096 would be 0 again,
    // but 4096 / 4093 adds 1.
    std::string bytes (12 * WriteBehind::window, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char> ((i * 13 + i / 4093) & 0xFF);
    return bytes;
}

std::string contentOf (const fs::path& path)
{
    std::ifstream input (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (input), std::istreambuf_iterator<char>() };
}
} // namespace

TEST (WriteBehind, ALongFileWrittenByAnyWriterLeavesNoMoreThanTwoWindowsForTheDiskAndHoldsEveryByte)
{
    CorvaneTest::TemporaryFolder folder;
    // A one-byte file answers whether this folder's unwritten pages can be counted at all.
    if (! CorvaneTest::unwrittenPagesOf (folder.writeFile ("probe", "x")).has_value())
        GTEST_SKIP()
            << "the kernel does not count a file's unwritten pages here (cachestat), or the folder is in memory only";

    const auto content = longContent();
    // What a coded writer adds in front of its one record: the record's length.
    std::string record;
    // Four bytes, the lowest first: a length of 0x01020304 gives 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        record += static_cast<char> ((content.size() >> shift) & 0xFF);
    record += content;
    const struct
    {
        const char* name;
        std::function<bool (const fs::path&)> write;
        const std::string& expected;
    } cases[] = {
        { "a file writer, in one write",
          [&] (const fs::path& path)
          {
              BinaryFileWrite output;
              return output.open (path, true) && output.write (content.data(), content.size()) &&
                     output.closeAndCheck();
          },
          content },
        { "a file writer, in blocks smaller than a window and not dividing it",
          [&] (const fs::path& path)
          {
              BinaryFileWrite output;
              bool written = output.open (path, true);
              // The last block is shortened to what is left, and the first failed write ends the
              // loop.
              for (std::size_t done = 0; written && done < content.size(); done += 300000)
                  written = output.write (content.data() + done, std::min<std::size_t> (300000, content.size() - done));
              // The close comes first, so that the file is closed even after a failed write.
              return output.closeAndCheck() && written;
          },
          content },
        { "a coded writer of a path, one record",
          [&] (const fs::path& path)
          {
              CodedStreamOutput output;
              // The comma drops what writeString gives; the case is judged by the open and by
              // close.
              return output.openFile (path, 0, true, false) && (output.writeString (content), output.close());
          },
          record },
        { "a coded writer of a descriptor it was given",
          [&] (const fs::path& path)
          {
              const int descriptor = openFileForWriting (path, true);
              CodedStreamOutput output;
              output.openDescriptor (descriptor, false);
              output.writeString (content);
              const bool closed = output.close();
              // The descriptor is still open after the writer's close and is closed here. It
              // stands first in the condition, so that a failed writer does not leak it.
              return ::close (descriptor) == 0 && closed;
          },
          record },
    };
    const auto pageSize = static_cast<std::uint64_t> (::sysconf (_SC_PAGESIZE));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = folder / "long";
        ASSERT_TRUE (c.write (path));
        // Counted right after the close and before the content is read back, as the kernel goes on
        // writing pages in its own time.
        const auto unwritten = CorvaneTest::unwrittenPagesOf (path);
        ASSERT_TRUE (unwritten.has_value());
        // Two windows of twelve: at most about a sixth of the file may still wait.
        EXPECT_LE (*unwritten * pageSize, 2 * WriteBehind::window)
            << *unwritten << " pages of " << content.size() / pageSize;
        EXPECT_TRUE (contentOf (path) == c.expected);
        // The cases share one path, so each must start without the file of the one before.
        fs::remove (path);
    }
}
