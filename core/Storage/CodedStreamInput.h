#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace google::protobuf
{
class MessageLite;

namespace io
{
class CodedInputStream;
class FileInputStream;
} // namespace io
} // namespace google::protobuf

namespace Corvane
{
/** Reads records, each a 32-bit little-endian length followed by that many bytes, from a file,
    an open file descriptor or a memory buffer (which is not copied and must outlive the reader).

    A record whose length is negative or reaches past the end of the data fails before anything
    is allocated for it. After a failed read the position is undefined; callers stop reading. */
class CodedStreamInput
{
public:
    /** Makes a reader that is not open. */
    CodedStreamInput();

    /** Closes an owned descriptor. */
    virtual ~CodedStreamInput();

    CodedStreamInput (const CodedStreamInput&) = delete;
    CodedStreamInput& operator= (const CodedStreamInput&) = delete;

    /** Opens the file read-only at the offset; at most 2,147,483,646 bytes from there can be read. */
    bool openFile (const std::string& path, std::int64_t offset);

    /** `openFile` of a file opened already, whose descriptor it then owns (closed when the open
        fails). */
    bool adoptFile (int descriptor, std::int64_t offset);

    /** Reads the given bytes; always true. */
    bool openBuffer (const void* data, std::int32_t length);

    /** Reads from an open descriptor from its current position with no byte limit; true when
        there is data to read. Closes the descriptor at the end only when owns is set. */
    bool openDescriptor (int descriptor, bool owns);

    /** True when one of the open operations succeeded. */
    bool isOpen() const noexcept;

    /** Reads one record into the message (cleared first); the record's length goes to length
        when given. False on a short length word, a bad length, too few bytes or a message that
        does not parse. */
    bool readMessage (google::protobuf::MessageLite& message, std::int32_t* length = nullptr);

    /** Reads one record's bytes into bytes. */
    bool readString (std::string& bytes, std::int32_t* length = nullptr);

    /** Reads one record's length and passes over its bytes. */
    bool skipRecord (std::int32_t* length = nullptr);
    /** Reads one record's length word and hands its bytes to `walk`, limited to them, for a
        reader that goes through the record's fields itself; false on a bad length or when `walk`
        fails, true once it read every byte of the record. */
    bool walkRecord (const std::function<bool (google::protobuf::io::CodedInputStream& record)>& walk);

    /** Parses the message from the next byteCount bytes (no length word). */
    bool readMessageWithLimit (std::int32_t byteCount, google::protobuf::MessageLite& message);

    /** Reads exactly size bytes as they are (used for the container's magic). */
    bool readRawBytes (void* buffer, int size);

    /** The position in the file or buffer, counted from its first byte; -1 when not open. */
    std::int64_t getPosition() const;

    /** Moves to a position counted from the first byte of the file or buffer. */
    bool seekTo (std::int64_t position);

    /** The size of the file taken at open, or the buffer's length; -1 for a descriptor. */
    std::int64_t getSize() const noexcept { return size; }

private:
    bool startAt (std::int64_t position);
    bool readLength (std::int32_t& length, std::int32_t* reported);
    bool isWithinData (std::int32_t length) const;

    int descriptor = -1;
    bool ownsDescriptor = true;
    std::int64_t size = -1;
    std::int64_t startPosition = 0;
    const std::uint8_t* buffer = nullptr;
    std::unique_ptr<google::protobuf::io::FileInputStream> fileStream;
    std::unique_ptr<google::protobuf::io::CodedInputStream> coded;
};
} // namespace Corvane
