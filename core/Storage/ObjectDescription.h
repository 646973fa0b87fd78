#pragma once

#include <iosfwd>
#include <string>

namespace ZubiProtocolMessage
{
class ObjectInfo;
}

/** The stored type name and the description record ("ObjectInfo") of a stored object, read and
    replaced without reading the object itself. Payloads are counted by their records, so files
    with payloads of several items are handled too. */
namespace Corvane
{
class CodedStreamInput;

/** The type of payload 0; false when the header does not read or lists no payload. */
bool readStoredTypeName (CodedStreamInput& input, std::string& typeName);

/** `readStoredTypeName` on a file. */
bool readStoredTypeNameFromFile (const std::string& path, std::string& typeName);

/** `readStoredTypeName` on a container in memory. */
bool readStoredTypeNameFromBuffer (const std::string& bytes, std::string& typeName);

/** The bytes of the file's container: its header and every record it lists, which must all be
    there; bytes after them are no part of it. -1 when it does not read so far. */
std::int64_t readContainerLength (const std::string& path);

/** Reads the record of the first "ObjectInfo" payload after payload 0 into info, and payload 0's
    type into typeName when given. */
bool readObjectInfo (CodedStreamInput& input, ZubiProtocolMessage::ObjectInfo& info, std::string* typeName = nullptr);

/** `readObjectInfo` on a file. */
bool readObjectInfoFromFile (const std::string& path, ZubiProtocolMessage::ObjectInfo& info,
                             std::string* typeName = nullptr);

/** `readObjectInfo` on a container in memory. */
bool readObjectInfoFromBuffer (const std::string& bytes, ZubiProtocolMessage::ObjectInfo& info,
                               std::string* typeName = nullptr);

/** Replaces the description of a file in place: the last payload must be one "ObjectInfo"
    record, which is overwritten by the new one, and the file is cut at its end. */
bool updateObjectInfoInFile (const std::string& path, const ZubiProtocolMessage::ObjectInfo& info);

/** The container in bytes with each "ObjectInfo" record replaced by info, into out (replaced only
    on success). A container without a description is answered unchanged. */
bool replaceObjectInfoInBuffer (std::string& out, const std::string& bytes, const ZubiProtocolMessage::ObjectInfo& info);

/** The container of the file at source, each "ObjectInfo" record replaced by info, written into
    the file at target (created, or cut to nothing first), one record at a time in memory. Bytes
    past the container's last record are not part of it. False when the source is no container
    with a description or a write fails (the target then holds no whole container). */
bool copyWithObjectInfo (const std::string& source, const std::string& target, const ZubiProtocolMessage::ObjectInfo& info);

/** The same into a stream (which must take every byte; it is not flushed). */
bool copyWithObjectInfo (const std::string& source, std::ostream& target, const ZubiProtocolMessage::ObjectInfo& info);
} // namespace Corvane
