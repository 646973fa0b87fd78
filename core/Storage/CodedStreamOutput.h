#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace google::protobuf
{
class MessageLite;

namespace io
{
class CodedOutputStream;
class CopyingOutputStream;
class CopyingOutputStreamAdaptor;
class OstreamOutputStream;
} // namespace io
} // namespace google::protobuf

namespace ZubiProtocolMessage
{
class ObjectInfo;
}

namespace Corvane
{
/** Writes records, each a 32-bit little-endian length followed by that many bytes, to a file, an
    open file descriptor or a standard output stream (for containers built in memory).

    Output is buffered: nothing reaches the file before `close` (or destruction) or before the
    buffer fills, so a caller that reads, moves or cuts the file closes the writer first. A write
    error is remembered; `hadError` and `close` report it. */
class CodedStreamOutput
{
public:
    /** Makes a writer that is not open. */
    CodedStreamOutput();

    /** Closes the writer (see `close`). */
    virtual ~CodedStreamOutput();

    CodedStreamOutput (const CodedStreamOutput&) = delete;
    CodedStreamOutput& operator= (const CodedStreamOutput&) = delete;

    /** Opens the file for writing at the offset; truncates only when the offset is 0 and
        truncate is set. Missing parent folders are created when createFolders is set, and
        make the open fail otherwise. */
    bool openFile (const std::string& path, std::int64_t offset, bool truncate, bool createFolders);

    /** Writes into a standard output stream, which must outlive the writer. */
    void openStdStream (std::ostream& stream);

    /** Writes to an open file descriptor from its current position; closes it at the end only
        when owns is set. */
    void openDescriptor (int descriptor, bool owns);

    /** True when one of the open operations succeeded and the writer is not closed yet. */
    bool isOpen() const noexcept;

    /** Writes one record: the message's serialised size, then the message. */
    void writeMessage (const google::protobuf::MessageLite& message);

    /** Writes one record: the length of the bytes, then the bytes. */
    void writeString (const std::string& bytes);

    /** Writes the serialised message without a length word. */
    void writeMessageBody (const google::protobuf::MessageLite& message);

    /** Writes bytes as they are, without a length word (used for the container's magic). */
    void writeRawBytes (const void* data, int size);

    /** Writes what is buffered, then sets the length of the open file to size bytes (cutting or
        extending it with zeros). */
    bool truncateFile (std::int64_t size);

    /** Writes a one-payload container: the header for the type and version (with an
        "ObjectInfo" payload when info is given), the message record, then the info record.
        False when anything failed so far. */
    bool writeMessageWithHeader (const google::protobuf::MessageLite& message, const std::string& typeName,
                                 std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info);

    /** As `writeMessageWithHeader`, with the bytes as the payload record. */
    bool writeStringWithHeader (const std::string& bytes, const std::string& typeName, std::int32_t version,
                                const ZubiProtocolMessage::ObjectInfo* info);

    /** True when a write has failed so far (a record too large, a failed write of the file). */
    bool hadError() const;

    /** Flushes everything into the file or stream and closes an owned descriptor. True only when
        every byte was written and the close succeeded; later calls answer the same. */
    bool close();

private:
    int descriptor = -1;
    bool ownsDescriptor = true;
    bool failed = false;
    bool closed = false;
    std::ostream* standardStream = nullptr;
    /** Writes to the descriptor, its data going to the disk as it is written. */
    std::unique_ptr<google::protobuf::io::CopyingOutputStream> descriptorOutput;
    std::unique_ptr<google::protobuf::io::CopyingOutputStreamAdaptor> fileStream;
    std::unique_ptr<google::protobuf::io::OstreamOutputStream> ostreamStream;
    std::unique_ptr<google::protobuf::io::CodedOutputStream> coded;
};
} // namespace Corvane
