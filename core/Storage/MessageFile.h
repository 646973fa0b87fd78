#pragma once

#include <cstdint>
#include <string>

namespace google::protobuf
{
class MessageLite;
}

namespace ZubiProtocolMessage
{
class ObjectInfo;
}

/** One message (or one byte string) stored in a storage container under a type name and version
    that the caller names: {type, version, 1}, optionally followed by {"ObjectInfo", 0, 1}.
    Writers answer false when anything could not be written, also a failed write of the file. */
namespace Corvane
{
class CodedStreamInput;

/** Writes the container to the file, cut to the new length (folders created when asked). */
bool writeMessageToFile (const std::string& path, const google::protobuf::MessageLite& message, const std::string& typeName,
                         std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info, bool createFolders);

/** Writes the container with the bytes as the payload record to the file. */
bool writeStringToFile (const std::string& path, const std::string& bytes, const std::string& typeName,
                        std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info, bool createFolders);

/** Builds the container in memory; out is replaced only on success. */
bool writeMessageToBuffer (std::string& out, const google::protobuf::MessageLite& message, const std::string& typeName,
                           std::int32_t version, const ZubiProtocolMessage::ObjectInfo* info);

/** Builds the container with the bytes as the payload record in memory; out is replaced only on success. */
bool writeStringToBuffer (std::string& out, const std::string& bytes, const std::string& typeName, std::int32_t version,
                          const ZubiProtocolMessage::ObjectInfo* info);

/** Checks the header (exact type and version; a trailing "ObjectInfo" when info is asked for),
    reads payload 0 into the message and then the description into info. */
bool readMessageWithHeader (CodedStreamInput& input, google::protobuf::MessageLite& message, const std::string& typeName,
                            std::int32_t version, ZubiProtocolMessage::ObjectInfo* info);

/** As `readMessageWithHeader`, with payload 0 read as raw bytes. */
bool readStringWithHeader (CodedStreamInput& input, std::string& bytes, const std::string& typeName,
                           std::int32_t version, ZubiProtocolMessage::ObjectInfo* info);

/** `readMessageWithHeader` on the file from its first byte. */
bool readMessageFromFile (const std::string& path, google::protobuf::MessageLite& message, const std::string& typeName,
                          std::int32_t version, ZubiProtocolMessage::ObjectInfo* info);

/** `readStringWithHeader` on the file from its first byte. */
bool readStringFromFile (const std::string& path, std::string& bytes, const std::string& typeName, std::int32_t version,
                         ZubiProtocolMessage::ObjectInfo* info);

/** `readMessageWithHeader` on bytes in memory. */
bool readMessageFromBuffer (const std::string& bytes, google::protobuf::MessageLite& message, const std::string& typeName,
                            std::int32_t version, ZubiProtocolMessage::ObjectInfo* info);
} // namespace Corvane
