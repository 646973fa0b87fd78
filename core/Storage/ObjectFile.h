#pragma once

#include "File/FileSyncing.h"

#include <cstdint>
#include <string>

namespace ZubiProtocolMessage
{
class FileInfo;
class ObjectInfo;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class CodedStreamInput;
class CodedStreamOutput;
class StorableObjectBase;

/** Storable objects in storage containers: payload 0 is the object's own record under its type
    name and version, then the object's extra payloads, then optionally its description
    ("ObjectInfo") as the last payload. Readers accept only the object's exact type and version.
    Every operation answers failure rather than throwing. */
class ObjectFile
{
public:
    /** Writes the header: {type, version, 1}, the object's extra payload entries, and
        {"ObjectInfo", 0, 1} when info is given. */
    static void writeObjectFileHeader (StorableObjectBase& object, CodedStreamOutput& output,
                                       const ZubiProtocolMessage::ObjectInfo* info);

    /** Writes the whole container to a new file beside path (folders created), which then
        replaces the file at path; false, with the old file left as it was, when the new one
        cannot be made or any byte could not be written. Synced (the default), the file and the
        folders made for it are on the disk once it answers true (see `replaceFileWith`). */
    static bool writeToFile (StorableObjectBase& object, const std::string& path,
                             const ZubiProtocolMessage::ObjectInfo* info, FileSync sync = FileSync::synced);

    /** Writes the whole container through an open file descriptor from its position on (the
        descriptor stays open); false when any byte could not be written. */
    static bool writeToDescriptor (StorableObjectBase& object, int descriptor, const ZubiProtocolMessage::ObjectInfo* info);

    /** The whole container as bytes, in place of those bytes holds; false when the object could
        not be written. */
    static bool writeToBuffer (StorableObjectBase& object, std::string& bytes, const ZubiProtocolMessage::ObjectInfo* info);

    /** Checks the header, lets the object confirm and read its extra payloads, reads the object,
        and reads the description into info when given (the last payload must then be one). */
    static bool readFromStreamWithHeader (StorableObjectBase& object, CodedStreamInput& input,
                                          ZubiProtocolMessage::ObjectInfo* info);

    /** `readFromStreamWithHeader` on the file from its first byte. */
    static bool readFromFile (StorableObjectBase& object, const std::string& path, ZubiProtocolMessage::ObjectInfo* info);

    /** `readFromStreamWithHeader` on a container in memory. */
    static bool readFromFileBuffer (StorableObjectBase& object, const std::string& bytes,
                                    ZubiProtocolMessage::ObjectInfo* info);

    /** Reads item itemIndex of payload payloadIndex of a collection file, and its description from
        the "ObjectInfo" payload that follows when info is given. */
    static bool readFromCollectionFile (StorableObjectBase& object, const std::string& path, std::int32_t payloadIndex,
                                        std::int32_t itemIndex, ZubiProtocolMessage::ObjectInfo* info);

    /** Checks the header against the object's type and version and asks the object about each
        extra payload. */
    static bool readAndCheckFileHeader (StorableObjectBase& object, CodedStreamInput& input,
                                        ZubiProtocolMessage::FileInfo& fileInfo, bool expectObjectInfo);

    /** Reads the file; when that fails, reads path + ".bak" instead and, when that succeeds,
        sets the unreadable file aside as path + ".bad" and puts the backup in its place. What was
        done, or why nothing could be, is printed to the standard error stream. */
    static bool readFromFileWithBackup (StorableObjectBase& object, const std::string& path);
};
} // namespace Corvane
