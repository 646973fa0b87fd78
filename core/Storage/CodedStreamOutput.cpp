/*
 * Writes length-prefixed records through a protobuf CodedOutputStream laid over a file descriptor
 * or a standard stream. Bytes pass from `coded` into the buffer of `fileStream` or
 * `ostreamStream`, and for descriptors on through `DescriptorOutput`. The write methods return
 * nothing: a refused record sets `failed`, a stream error stays in `coded`, and `hadError` joins
 * the two. `close` takes the layers down from the top, so that buffered bytes move on before the
 * layer below them goes.
 */
#include "Storage/CodedStreamOutput.h"

#include "File/FileOpening.h"
#include "File/WriteBehind.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/ObjectInfo.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>

#include <filesystem>
#include <limits>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
// The length word is read back as a signed 32-bit number and WriteRaw takes an int, so a longer
// record could not be represented.
constexpr std::size_t largestRecord = static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max());

class DescriptorOutput final : public google::protobuf::io::CopyingOutputStream
{
public:
    explicit DescriptorOutput (int descriptor) : descriptor (descriptor) {}

    // The adaptor calls this when its buffer is full or flushed; false makes that flush fail,
    // which `coded` or `close` then reports.
    bool Write (const void* buffer, int size) override
    {
        return size >= 0 && writeBehind.write (descriptor, buffer, static_cast<std::uint64_t> (size));
    }

private:
    int descriptor;
    WriteBehind writeBehind;
};
} // namespace

CodedStreamOutput::CodedStreamOutput() = default;

CodedStreamOutput::~CodedStreamOutput()
{
    close();
}

bool CodedStreamOutput::openFile (const std::string& path, std::int64_t offset, bool truncate, bool createFolders)
{
    if (offset < 0)
        return false;

    try
    {
        const auto parent = fs::path (path).parent_path();

        if (createFolders)
        {
            // A parent that is just the root has no relative part, and a bare file name has an
            // empty parent; neither needs a folder made.
            if (parent.has_relative_path())
                fs::create_directories (parent);
        }
        else if (! parent.empty() && ! fs::is_directory (parent))
        {
            return false;
        }
    }
    catch (const std::exception&)
    {
        return false;
    }

    // At an offset above 0 the bytes before it must survive, so `truncate` is ignored there.
    const int newDescriptor = openFileForWriting (path, truncate && offset == 0);

    if (newDescriptor < 0)
        return false;

    if (::lseek (newDescriptor, static_cast<off_t> (offset), SEEK_SET) != static_cast<off_t> (offset))
    {
        ::close (newDescriptor);
        return false;
    }

    openDescriptor (newDescriptor, true);
    return true;
}

void CodedStreamOutput::openStdStream (std::ostream& stream)
{
    // Kept beside the protobuf wrapper because `close` has to flush the stream itself and ask for
    // its state.
    standardStream = &stream;
    ostreamStream = std::make_unique<google::protobuf::io::OstreamOutputStream> (&stream);
    coded = std::make_unique<google::protobuf::io::CodedOutputStream> (ostreamStream.get(), true);
}

void CodedStreamOutput::openDescriptor (int newDescriptor, bool owns)
{
    descriptor = newDescriptor;
    ownsDescriptor = owns;
    descriptorOutput = std::make_unique<DescriptorOutput> (newDescriptor);
    fileStream = std::make_unique<google::protobuf::io::CopyingOutputStreamAdaptor> (descriptorOutput.get());
    coded = std::make_unique<google::protobuf::io::CodedOutputStream> (fileStream.get(), true);
}

bool CodedStreamOutput::isOpen() const noexcept
{
    return coded != nullptr;
}

void CodedStreamOutput::writeMessage (const google::protobuf::MessageLite& message)
{
    // ByteSizeLong also stores the sizes that SerializeWithCachedSizes relies on, so it must come
    // first and the message must not change in between. A refused record writes nothing, not even
    // its length word.
    const std::size_t size = message.ByteSizeLong();

    if (coded == nullptr || size > largestRecord)
    {
        failed = true;
        return;
    }

    // A 300-byte message gives the word 2C 01 00 00 and takes 304 bytes in all.
    coded->WriteLittleEndian32 (static_cast<std::uint32_t> (size));
    message.SerializeWithCachedSizes (coded.get());
}

void CodedStreamOutput::writeString (const std::string& bytes)
{
    if (coded == nullptr || bytes.size() > largestRecord)
    {
        failed = true;
        return;
    }

    coded->WriteLittleEndian32 (static_cast<std::uint32_t> (bytes.size()));
    coded->WriteRaw (bytes.data(), static_cast<int> (bytes.size()));
}

void CodedStreamOutput::writeMessageBody (const google::protobuf::MessageLite& message)
{
    // This size call is needed for its cached sizes as well as for the range check.
    if (coded == nullptr || message.ByteSizeLong() > largestRecord)
    {
        failed = true;
        return;
    }

    message.SerializeWithCachedSizes (coded.get());
}

void CodedStreamOutput::writeRawBytes (const void* data, int size)
{
    if (coded == nullptr || size < 0)
    {
        failed = true;
        return;
    }

    coded->WriteRaw (data, size);
}

bool CodedStreamOutput::truncateFile (std::int64_t size)
{
    if (coded == nullptr || fileStream == nullptr || size < 0)
        return false;

    // Trim gives back the unused part of the buffer, so that Flush writes only real bytes.
    // Flushing must precede the cut, or buffered bytes would arrive afterwards and lengthen the
    // file again.
    coded->Trim();

    if (coded->HadError() || ! fileStream->Flush())
    {
        failed = true;
        return false;
    }

    // The write position does not move: after 100 bytes written and a cut to 40, the next write
    // still lands at 100.
    return ::ftruncate (descriptor, static_cast<off_t> (size)) == 0;
}

bool CodedStreamOutput::writeMessageWithHeader (const google::protobuf::MessageLite& message, const std::string& typeName,
                                                std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info)
{
    try
    {
        // The header is told whether an info record follows, so this flag and the later write must
        // depend on the same `info`.
        writeHeaderFor (*this, typeName, version, info != nullptr);
        writeMessage (message);

        if (info != nullptr)
            writeMessage (*info);

        return ! hadError();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool CodedStreamOutput::writeStringWithHeader (const std::string& bytes, const std::string& typeName,
                                               std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info)
{
    try
    {
        writeHeaderFor (*this, typeName, version, info != nullptr);
        writeString (bytes);

        if (info != nullptr)
            writeMessage (*info);

        return ! hadError();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool CodedStreamOutput::hadError() const
{
    // Buffered bytes have not met the disk yet, so false here is no proof that they arrived; only
    // `close` tells that. After it, `coded` is null and `failed` alone holds the result.
    return failed || (coded != nullptr && coded->HadError());
}

bool CodedStreamOutput::close()
{
    if (closed)
        return ! failed;

    // Set first, so that a second call, such as the destructor's, only repeats the stored answer.
    closed = true;
    bool ok = ! failed;

    if (coded != nullptr)
    {
        coded->Trim();
        ok = ! coded->HadError() && ok;
        coded.reset();
    }

    if (fileStream != nullptr)
    {
        // The call stands left of `ok` here and in the steps below, so an earlier error does not
        // short-circuit the flush or the closing of the descriptor.
        ok = fileStream->Flush() && ok;
        fileStream.reset();
        descriptorOutput.reset();
    }

    if (ostreamStream != nullptr)
    {
        // Destroying the wrapper pushes its buffer into the standard stream, so the flush and the
        // state check have to come after it.
        ostreamStream.reset();
        standardStream->flush();
        ok = standardStream->good() && ok;
    }

    if (descriptor >= 0 && ownsDescriptor)
        ok = ::close (descriptor) == 0 && ok;

    descriptor = -1;
    failed = ! ok;
    return ok;
}
} // namespace Corvane
