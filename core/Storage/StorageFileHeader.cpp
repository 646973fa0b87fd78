/*
 * Builds, writes, reads and checks the header that opens a storage container, and works out from
 * it where a payload's records begin. Writers start from a cleared message, append payload entries
 * in file order and then emit magic and message. Readers go the opposite way, and the checks on
 * type, version and description run only on a header that has already been read. The functions
 * keep no state between calls: everything passes through the caller's message and the stream's
 * position, so the header must be read before any records are skipped.
 */
#include "Storage/StorageFileHeader.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"

#include "Storage/FileInfo.pb.h"

#include <cstring>

namespace Corvane
{
namespace
{
// Listed as single characters so that there is no terminating zero: sizeof is 4, the exact count
// written and compared.
constexpr char magic[4] = { 'Z', 'u', 'b', 'i' };
}

ZubiProtocolMessage::FileInfo& makeFileInfo (ZubiProtocolMessage::FileInfo& storage)
{
    // Payload entries are appended, so ones left from an earlier use would otherwise stay in front
    // of the new ones.
    storage.Clear();
    storage.set_zubi_file_version (zubiFileFormatCurrentVersion);
    return storage;
}

void addPayloadInfo (ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName, std::int32_t version,
                     std::int32_t numItems)
{
    auto* payload = fileInfo.add_payload_info();
    payload->set_type (typeName);
    payload->set_version (version);
    payload->set_num_items (numItems);
}

void addObjectPayloadInfos (ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName, std::int32_t version,
                            bool withObjectInfo)
{
    addPayloadInfo (fileInfo, typeName, version, 1);

    if (withObjectInfo)
        addPayloadInfo (fileInfo, objectInfoPayloadType, 0, 1);
}

void writeFileHeader (const ZubiProtocolMessage::FileInfo& fileInfo, CodedStreamOutput& output)
{
    output.writeRawBytes (magic, sizeof (magic));
    output.writeMessage (fileInfo);
}

std::uint32_t getFileHeaderSize (const ZubiProtocolMessage::FileInfo& fileInfo)
{
    // Four of the 8 bytes are the magic; a message of 30 bytes gives 38.
    return static_cast<std::uint32_t> (fileInfo.ByteSizeLong() + 8);
}

std::uint32_t writeHeaderFor (CodedStreamOutput& output, const std::string& typeName, std::int32_t version,
                              bool withObjectInfo)
{
    ZubiProtocolMessage::FileInfo fileInfo;
    makeFileInfo (fileInfo);
    addObjectPayloadInfos (fileInfo, typeName, version, withObjectInfo);
    writeFileHeader (fileInfo, output);
    return getFileHeaderSize (fileInfo);
}

// Must build the same entries as writeHeaderFor, or the size announced here would differ from the
// header written there.
std::uint32_t getHeaderSizeFor (const std::string& typeName, std::int32_t version, bool withObjectInfo)
{
    ZubiProtocolMessage::FileInfo fileInfo;
    makeFileInfo (fileInfo);
    addObjectPayloadInfos (fileInfo, typeName, version, withObjectInfo);
    return getFileHeaderSize (fileInfo);
}

bool readFileHeader (ZubiProtocolMessage::FileInfo& fileInfo, CodedStreamInput& input)
{
    char bytes[sizeof (magic)] = {};

    // The order matters: the magic is compared before the message is parsed, so a foreign file is
    // turned away after four bytes.
    return input.readRawBytes (bytes, sizeof (bytes))
           && std::memcmp (bytes, magic, sizeof (magic)) == 0
           && input.readMessage (fileInfo)
           && fileInfo.zubi_file_version() == zubiFileFormatCurrentVersion;
}

bool checkFileHeader (CodedStreamInput& input, ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName,
                      std::int32_t version, bool expectObjectInfo)
{
    return checkFileHeader (input, fileInfo, typeName, version, version, expectObjectInfo);
}

bool checkFileHeader (CodedStreamInput& input, ZubiProtocolMessage::FileInfo& fileInfo, const std::string& typeName,
                      std::int32_t oldestVersion, std::int32_t currentVersion, bool expectObjectInfo)
{
    if (! readFileHeader (fileInfo, input))
        return false;

    const int count = fileInfo.payload_info_size();

    // At least one entry must exist before entry 0 is read below; with a description expected, two
    // are needed so that the object's own entry cannot also count as the last one.
    if (count < (expectObjectInfo ? 2 : 1))
        return false;

    const auto& first = fileInfo.payload_info (0);

    if (first.type() != typeName || first.version() < oldestVersion || first.version() > currentVersion)
        return false;

    return ! expectObjectInfo || fileInfo.payload_info (count - 1).type() == objectInfoPayloadType;
}

bool checkPayloadInfo (const ZubiProtocolMessage::FileInfo& fileInfo, std::int32_t index, const std::string& typeName,
                       std::int32_t lowestVersion, std::int32_t highestVersion, std::int32_t fewestItems,
                       std::int32_t mostItems)
{
    if (index < 0 || index >= fileInfo.payload_info_size())
        return false;

    const auto& payload = fileInfo.payload_info (index);

    return payload.type() == typeName
           && payload.version() >= lowestVersion && payload.version() <= highestVersion
           && payload.num_items() >= fewestItems && payload.num_items() <= mostItems;
}

std::int64_t getPayloadRecordCount (const ZubiProtocolMessage::PayloadInfo& payload)
{
    if (payload.num_items() < 0)
        return -1;

    if (payload.num_items() == 0 && payload.type() == "ExtendedFileInfo")
        return 1;

    return payload.num_items();
}

// With item counts 1, 0 ("ExtendedFileInfo") and 5, index 2 gives 1 + 1 = 2 and index 3, one past
// the last payload, gives 7. On failure count keeps its old value.
bool countRecordsBefore (const ZubiProtocolMessage::FileInfo& fileInfo, std::int32_t payloadIndex, std::int64_t& count)
{
    if (payloadIndex < 0 || payloadIndex > fileInfo.payload_info_size())
        return false;

    std::int64_t total = 0;

    for (int i = 0; i < payloadIndex; ++i)
    {
        const auto records = getPayloadRecordCount (fileInfo.payload_info (i));

        if (records < 0)
            return false;

        total += records;
    }

    count = total;
    return true;
}

// A count of zero or less reads nothing and succeeds. After a failure the records already passed
// stay consumed.
bool skipRecords (CodedStreamInput& input, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i)
        if (! input.skipRecord())
            return false;

    return true;
}
} // namespace Corvane
