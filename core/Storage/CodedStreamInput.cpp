/*
 * Reads length-prefixed records through a protobuf CodedInputStream laid over a memory buffer or a
 * file descriptor. Files and buffers go through `startAt`, which builds the streams at a position
 * and limits them to the bytes left; a plain descriptor has size -1 and gets no limit. The record
 * readers take the length word, compare it with what is left and only then touch the body. A null
 * `coded` means not open, and `startPosition` turns its running count into a position in the
 * source.
 */
#include "Storage/CodedStreamInput.h"

#include "File/FileOpening.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl.h>
#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <unistd.h>

namespace Corvane
{
namespace
{
// One below the largest int, which protobuf's total limit takes to mean no limit at all.
constexpr std::int64_t largestReadable = 2147483646;
}

CodedStreamInput::CodedStreamInput() = default;

CodedStreamInput::~CodedStreamInput()
{
    // `coded` hands its unread bytes back to `fileStream` as it is destroyed, so it has to go
    // first. `fileStream` leaves the descriptor open, hence the close below.
    coded.reset();
    fileStream.reset();

    if (descriptor >= 0 && ownsDescriptor)
        ::close (descriptor);
}

bool CodedStreamInput::openFile (const std::string& path, std::int64_t offset)
{
    return adoptFile (offset < 0 ? -1 : openFileForReading (path), offset);
}

bool CodedStreamInput::adoptFile (int newDescriptor, std::int64_t offset)
{
    if (newDescriptor < 0)
        return false;

    const off_t end = ::lseek (newDescriptor, 0, SEEK_END);

    if (end < 0 || offset < 0)
    {
        ::close (newDescriptor);
        return false;
    }

    // Ownership is recorded before `startAt` runs, so when that refuses an offset past the end,
    // the destructor still closes the descriptor.
    descriptor = newDescriptor;
    ownsDescriptor = true;
    size = end;

    return startAt (offset);
}

bool CodedStreamInput::openBuffer (const void* data, std::int32_t length)
{
    buffer = static_cast<const std::uint8_t*> (data);
    size = std::max<std::int32_t> (length, 0);
    ownsDescriptor = false;
    return startAt (0);
}

bool CodedStreamInput::openDescriptor (int newDescriptor, bool owns)
{
    descriptor = newDescriptor;
    ownsDescriptor = owns;
    size = -1;
    // On a pipe lseek fails with -1, and positions are then counted from 0.
    startPosition = std::max<off_t> (::lseek (newDescriptor, 0, SEEK_CUR), 0);
    fileStream = std::make_unique<google::protobuf::io::FileInputStream> (newDescriptor);
    coded = std::make_unique<google::protobuf::io::CodedInputStream> (fileStream.get());

    const void* data = nullptr;
    int available = 0;
    // Fetches the first block without consuming it, so the test for data costs the later reads
    // nothing.
    return coded->GetDirectBufferPointer (&data, &available);
}

bool CodedStreamInput::startAt (std::int64_t position)
{
    // The old streams hold bytes read ahead from the previous position, so they are dropped before
    // the checks. A refused position therefore leaves the reader closed, and later seeks fail too.
    coded.reset();
    fileStream.reset();

    if (position < 0 || (size >= 0 && position > size))
        return false;

    // With 5,000 bytes and position 1,200 the limit is 3,800. A position equal to the size gives
    // limit 0: open, with nothing to read.
    const int limit = static_cast<int> (std::min (size - position, largestReadable));
    startPosition = position;

    // The second condition lets a null buffer of length 0 open as empty data instead of falling
    // through to lseek on descriptor -1.
    if (buffer != nullptr || (descriptor < 0 && size == 0))
    {
        coded = std::make_unique<google::protobuf::io::CodedInputStream> (buffer + position, limit);
    }
    else
    {
        if (::lseek (descriptor, static_cast<off_t> (position), SEEK_SET) != static_cast<off_t> (position))
            return false;

        fileStream = std::make_unique<google::protobuf::io::FileInputStream> (descriptor);
        coded = std::make_unique<google::protobuf::io::CodedInputStream> (fileStream.get());
        coded->SetTotalBytesLimit (limit);
    }

    coded->PushLimit (limit);
    return true;
}

bool CodedStreamInput::isOpen() const noexcept
{
    return coded != nullptr;
}

std::int64_t CodedStreamInput::getPosition() const
{
    return coded != nullptr ? startPosition + coded->CurrentPosition() : -1;
}

bool CodedStreamInput::seekTo (std::int64_t position)
{
    if (coded == nullptr)
        return false;

    if (size < 0)
    {
        // A descriptor without a known size: reposition without a byte limit.
        coded.reset();
        fileStream.reset();

        if (position < 0 || ::lseek (descriptor, static_cast<off_t> (position), SEEK_SET) != static_cast<off_t> (position))
            return false;

        startPosition = position;
        fileStream = std::make_unique<google::protobuf::io::FileInputStream> (descriptor);
        coded = std::make_unique<google::protobuf::io::CodedInputStream> (fileStream.get());
        return true;
    }

    return startAt (position);
}

bool CodedStreamInput::isWithinData (std::int32_t length) const
{
    if (length < 0)
        return false;

    // Either call gives -1 where no limit is set. For a plain descriptor both do, so any length
    // from 0 up passes and a shortfall shows only in the read itself.
    const int untilLimit = coded->BytesUntilLimit();
    const int untilTotal = coded->BytesUntilTotalBytesLimit();
    return (untilLimit < 0 || length <= untilLimit) && (untilTotal < 0 || length <= untilTotal);
}

bool CodedStreamInput::readLength (std::int32_t& length, std::int32_t* reported)
{
    std::uint32_t raw = 0;

    if (coded == nullptr || ! coded->ReadLittleEndian32 (&raw))
        return false;

    // A length word of FF FF FF FF becomes -1 here, which `isWithinData` refuses. The caller's
    // copy is set before that check, so it also receives a bad length.
    length = static_cast<std::int32_t> (raw);

    if (reported != nullptr)
        *reported = length;

    return true;
}

bool CodedStreamInput::readMessage (google::protobuf::MessageLite& message, std::int32_t* reportedLength)
{
    std::int32_t length = 0;

    if (! readLength (length, reportedLength) || ! isWithinData (length))
        return false;

    return readMessageWithLimit (length, message);
}

bool CodedStreamInput::readString (std::string& bytes, std::int32_t* reportedLength)
{
    std::int32_t length = 0;

    // The length is checked against the data left before the string is sized for it.
    return readLength (length, reportedLength) && isWithinData (length) && coded->ReadString (&bytes, length);
}

bool CodedStreamInput::skipRecord (std::int32_t* reportedLength)
{
    std::int32_t length = 0;
    return readLength (length, reportedLength) && isWithinData (length) && coded->Skip (length);
}

bool CodedStreamInput::walkRecord (const std::function<bool (google::protobuf::io::CodedInputStream&)>& walk)
{
    std::int32_t length = 0;
    if (! readLength (length, nullptr) || ! isWithinData (length))
        return false;

    // The limit makes the record's end look like the end of the data to `walk`. The previous limit
    // is put back even when `walk` fails, as the outer bound must hold again.
    const auto previousLimit = coded->PushLimit (length);
    const bool walked = walk (*coded) && coded->BytesUntilLimit() == 0;
    coded->PopLimit (previousLimit);
    return walked;
}

bool CodedStreamInput::readMessageWithLimit (std::int32_t byteCount, google::protobuf::MessageLite& message)
{
    if (coded == nullptr || ! isWithinData (byteCount))
        return false;

    const auto previousLimit = coded->PushLimit (byteCount);
    // A parse can also stop early at an end-group or zero tag; the two further checks accept the
    // message only if it ended exactly at the limit.
    const bool parsed = message.ParseFromCodedStream (coded.get()) && coded->ConsumedEntireMessage()
                        && coded->BytesUntilLimit() == 0;
    coded->PopLimit (previousLimit);
    return parsed;
}

bool CodedStreamInput::readRawBytes (void* target, int count)
{
    return coded != nullptr && count >= 0 && coded->ReadRaw (target, count);
}
} // namespace Corvane
