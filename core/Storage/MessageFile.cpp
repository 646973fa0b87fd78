/*
 * Stores one protobuf message or raw byte string as payload 0 of a container, with an optional
 * description record last, and reads it back. The public writers pass a lambda that writes the
 * message or the bytes to one of two templates, which own the output to a file or to memory. The
 * readers all end in readContainer, which takes header, payload and description in that order from
 * an input that moves forward. A false answer can therefore come after the message or string has
 * already been filled.
 */
#include "Storage/MessageFile.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/FileInfo.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <limits>
#include <sstream>

namespace Corvane
{
namespace
{
// Writes straight to `path`, not to a temporary file beside it as ObjectFile::writeToFile does, so
// after a false answer the old content may be gone.
template <typename WritePayload>
bool writeContainerToFile (const std::string& path, bool createFolders, WritePayload&& writePayload)
{
    CodedStreamOutput output;

    if (! output.openFile (path, 0, true, createFolders))
        return false;

    const bool written = writePayload (output);
    // The close stands first so that it also runs after a failed payload write; with the operands
    // swapped it would be skipped. Its answer counts because an error can show up as late as the
    // close.
    return output.close() && written;
}

template <typename WritePayload>
bool writeContainerToBuffer (std::string& out, WritePayload&& writePayload)
{
    std::ostringstream stream;
    bool written = false;

    {
        // The scope ends the output before the stream's text is taken below, so nothing can write
        // to the stream after its string has been moved out.
        CodedStreamOutput output;
        output.openStdStream (stream);
        written = writePayload (output);
        written = output.close() && written;
    }

    // On failure the partly built container is dropped with the stream and the caller's string
    // keeps its value. Calling str() on the moved stream hands over its buffer where the library
    // supports it, sparing a second copy of the container.
    if (written)
        out = std::move (stream).str();

    return written;
}

// Reads the description after payload 0's one record has been read: the records of any payloads
// between them are passed over, so the description is never taken from another payload's record.
bool readTrailingObjectInfo (CodedStreamInput& input, const ZubiProtocolMessage::FileInfo& fileInfo,
                             ZubiProtocolMessage::ObjectInfo& info)
{
    std::int64_t before = 0;

    // The count covers all payloads before the last one, including payload 0's record, which has
    // already been read; hence the one less in the skip below. With payloads of 1, 3 and 1
    // records, `before` is 4, 3 records are skipped and the next is the description. A header with
    // a single payload gives 0 and is refused, since that payload cannot be its own description.
    if (! countRecordsBefore (fileInfo, fileInfo.payload_info_size() - 1, before) || before < 1)
        return false;

    return skipRecords (input, before - 1) && input.readMessage (info);
}

template <typename ReadPayload>
bool readContainer (CodedStreamInput& input, const std::string& typeName, std::int32_t version,
                    ZubiProtocolMessage::ObjectInfo* info, ReadPayload&& readPayload)
{
    ZubiProtocolMessage::FileInfo fileInfo;

    // Asking for info makes the header check demand a trailing description. The payload reader
    // runs after the header has matched, so a container of another type or version leaves the
    // caller's message or string untouched.
    if (! checkFileHeader (input, fileInfo, typeName, version, info != nullptr) || ! readPayload (input))
        return false;

    // Without info the input stays right behind payload 0's record, and whatever follows is left
    // unread.
    return info == nullptr || readTrailingObjectInfo (input, fileInfo, *info);
}
} // namespace

bool writeMessageToFile (const std::string& path, const google::protobuf::MessageLite& message, const std::string& typeName,
                         std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info, bool createFolders)
{
    // The lambda captures by reference, which is sound because the template runs it before
    // returning and does not keep it.
    return writeContainerToFile (path, createFolders, [&] (CodedStreamOutput& output)
                                 { return output.writeMessageWithHeader (message, typeName, version, info); });
}

bool writeStringToFile (const std::string& path, const std::string& bytes, const std::string& typeName,
                        std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info, bool createFolders)
{
    // The record is framed like a message record; writeWithObjectInfo relies on this when it
    // copies records of either kind as strings.
    return writeContainerToFile (path, createFolders, [&] (CodedStreamOutput& output)
                                 { return output.writeStringWithHeader (bytes, typeName, version, info); });
}

bool writeMessageToBuffer (std::string& out, const google::protobuf::MessageLite& message, const std::string& typeName,
                           std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info)
{
    return writeContainerToBuffer (out, [&] (CodedStreamOutput& output)
                                   { return output.writeMessageWithHeader (message, typeName, version, info); });
}

bool writeStringToBuffer (std::string& out, const std::string& bytes, const std::string& typeName, std::int32_t version,
                          const ZubiProtocolMessage::ObjectInfo* info)
{
    return writeContainerToBuffer (out, [&] (CodedStreamOutput& output)
                                   { return output.writeStringWithHeader (bytes, typeName, version, info); });
}

bool readMessageWithHeader (CodedStreamInput& input, google::protobuf::MessageLite& message, const std::string& typeName,
                            std::int32_t version, ZubiProtocolMessage::ObjectInfo* info)
{
    // One exact version is passed on, so an older file is refused. ObjectFile differs here: it
    // hands the header check a range of versions.
    return readContainer (input, typeName, version, info, [&] (CodedStreamInput& in) { return in.readMessage (message); });
}

bool readStringWithHeader (CodedStreamInput& input, std::string& bytes, const std::string& typeName,
                           std::int32_t version, ZubiProtocolMessage::ObjectInfo* info)
{
    return readContainer (input, typeName, version, info, [&] (CodedStreamInput& in) { return in.readString (bytes); });
}

bool readMessageFromFile (const std::string& path, google::protobuf::MessageLite& message, const std::string& typeName,
                          std::int32_t version, ZubiProtocolMessage::ObjectInfo* info)
{
    CodedStreamInput input;
    return input.openFile (path, 0) && readMessageWithHeader (input, message, typeName, version, info);
}

bool readStringFromFile (const std::string& path, std::string& bytes, const std::string& typeName, std::int32_t version,
                         ZubiProtocolMessage::ObjectInfo* info)
{
    CodedStreamInput input;
    return input.openFile (path, 0) && readStringWithHeader (input, bytes, typeName, version, info);
}

bool readMessageFromBuffer (const std::string& bytes, google::protobuf::MessageLite& message, const std::string& typeName,
                            std::int32_t version, ZubiProtocolMessage::ObjectInfo* info)
{
    // The input takes its length as an int32. Without this test, 3,000,000,000 bytes would reach
    // it as -1,294,967,296.
    if (bytes.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        return false;

    CodedStreamInput input;
    input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size()));
    return readMessageWithHeader (input, message, typeName, version, info);
}
} // namespace Corvane
