#pragma once

#include <cstdint>
#include <string>

namespace ZubiProtocolMessage
{
class FileInfo;
class PayloadInfo;
} // namespace ZubiProtocolMessage

/** The header of the storage container: the 4 bytes "Zubi", then one `FileInfo` record that
    lists the payloads, then each payload's records in that order.

    A one-object container lists the object's type {name, version, 1}, its extra payloads, and
    optionally {"ObjectInfo", 0, 1} last. */
namespace Corvane
{
class CodedStreamInput;
class CodedStreamOutput;

/** The container version that every writer sets and every reader requires. */
constexpr std::int32_t zubiFileFormatCurrentVersion = 1;

/** The payload type of a stored object's description record. */
constexpr const char* objectInfoPayloadType = "ObjectInfo";

/** Clears the storage and makes it an empty header of the current version. */
ZubiProtocolMessage::FileInfo& makeFileInfo (ZubiProtocolMessage::FileInfo& storage);

/** Appends one payload entry. */
void addPayloadInfo (ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName, std::int32_t version,
                     std::int32_t numItems);

/** Appends {typeName, version, 1} and, when withObjectInfo is set, {"ObjectInfo", 0, 1}. */
void addObjectPayloadInfos (ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName, std::int32_t version,
                            bool withObjectInfo);

/** Writes the magic, then the header as one record. */
void writeFileHeader (const ZubiProtocolMessage::FileInfo& fileInfo, CodedStreamOutput& output);

/** The bytes the header takes in the file: its serialised size plus 8. */
std::uint32_t getFileHeaderSize (const ZubiProtocolMessage::FileInfo& fileInfo);

/** Writes the header of a one-object container and answers its size. */
std::uint32_t writeHeaderFor (CodedStreamOutput& output, const std::string& typeName, std::int32_t version,
                              bool withObjectInfo);

/** The size of that header, without writing it. */
std::uint32_t getHeaderSizeFor (const std::string& typeName, std::int32_t version, bool withObjectInfo);

/** Reads the magic and the header; false unless both read and the container version is 1. */
bool readFileHeader (ZubiProtocolMessage::FileInfo& fileInfo, CodedStreamInput& input);

/** Reads the header and checks that payload 0 has exactly this type and version, and, when
    expectObjectInfo is set, that there is a further payload and the last one is "ObjectInfo". */
bool checkFileHeader (CodedStreamInput& input, ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName,
                      std::int32_t version, bool expectObjectInfo);

/** As above, taking payload 0 of any version from oldestVersion to currentVersion. */
bool checkFileHeader (CodedStreamInput& input, ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName,
                      std::int32_t oldestVersion, std::int32_t currentVersion, bool expectObjectInfo);

/** True when the payload at index exists and has exactly this type, a version and an item count
    within the bounds (bounds included). */
bool checkPayloadInfo (const ZubiProtocolMessage::FileInfo& fileInfo, std::int32_t index, const std::string& typeName,
                       std::int32_t lowestVersion, std::int32_t highestVersion, std::int32_t fewestItems,
                       std::int32_t mostItems);

/** The number of records a payload spans: its item count, except the exchange files'
    "ExtendedFileInfo" entry, whose one record is listed with 0 items. -1 for a negative count. */
std::int64_t getPayloadRecordCount (const ZubiProtocolMessage::PayloadInfo& payload);

/** The number of records that precede the first record of the payload at index (the payload
    count gives all records); false when a count is negative or the index is outside that range. */
bool countRecordsBefore (const ZubiProtocolMessage::FileInfo& fileInfo, std::int32_t payloadIndex, std::int64_t& count);

/** Passes over count records; false when one cannot be skipped. */
bool skipRecords (CodedStreamInput& input, std::int64_t count);
} // namespace Corvane
