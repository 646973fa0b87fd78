/*
 * Works on the header and description of a stored object without parsing the object itself. The
 * functions read the header from the container's first byte, count the records it lists, and skip
 * to the one they need. A description is changed in one of two ways: updateObjectInfoInFile
 * overwrites the last record inside the file, while the buffer and copy functions send the whole
 * container through writeWithObjectInfo into a new output. Functions that go past the header turn
 * exceptions into false or -1.
 */
#include "Storage/ObjectDescription.h"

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
bool openBytes (CodedStreamInput& input, const std::string& bytes)
{
    // The length is passed on as an int32, so a longer string is refused before the cast could
    // wrap it.
    if (bytes.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        return false;

    return input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size()));
}

// Finds the first match at or after `from`. Callers start at 1 to leave out payload 0, the object
// itself, or at 0 to learn whether the type occurs at all.
int findPayload (const ZubiProtocolMessage::FileInfo& fileInfo, int from, const std::string& type)
{
    for (int i = from; i < fileInfo.payload_info_size(); ++i)
        if (fileInfo.payload_info (i).type() == type)
            return i;

    return -1;
}
} // namespace

bool readStoredTypeName (CodedStreamInput& input, std::string& typeName)
{
    ZubiProtocolMessage::FileInfo fileInfo;

    if (! readFileHeader (fileInfo, input) || fileInfo.payload_info_size() < 1)
        return false;

    // Set on success alone, so a header that cannot be read leaves the caller's string as it was.
    // Neither the version nor the records are looked at, so a true answer does not mean that the
    // container is complete.
    typeName = fileInfo.payload_info (0).type();
    return true;
}

bool readStoredTypeNameFromFile (const std::string& path, std::string& typeName)
{
    CodedStreamInput input;
    return input.openFile (path, 0) && readStoredTypeName (input, typeName);
}

bool readStoredTypeNameFromBuffer (const std::string& bytes, std::string& typeName)
{
    CodedStreamInput input;
    return openBytes (input, bytes) && readStoredTypeName (input, typeName);
}

std::int64_t readContainerLength (const std::string& path)
{
    try
    {
        CodedStreamInput input;
        ZubiProtocolMessage::FileInfo fileInfo;
        std::int64_t records = 0;

        // Passing the payload count as the index counts the records of all payloads, the last one
        // included. With payloads of 1, 3 and 1 records, 5 are skipped, and the input then stands
        // at the container's end. A file that is cut short fails in the skip and gives -1.
        if (! input.openFile (path, 0) || ! readFileHeader (fileInfo, input)
            || ! countRecordsBefore (fileInfo, fileInfo.payload_info_size(), records) || ! skipRecords (input, records))
            return -1;

        return input.getPosition();
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

bool readObjectInfo (CodedStreamInput& input, ZubiProtocolMessage::ObjectInfo& info, std::string* typeName)
{
    try
    {
        ZubiProtocolMessage::FileInfo fileInfo;

        if (! readFileHeader (fileInfo, input) || fileInfo.payload_info_size() < 1)
            return false;

        // Filled before the description is looked for, so the caller gets the type even when the
        // answer is false because there is no description.
        if (typeName != nullptr)
            *typeName = fileInfo.payload_info (0).type();

        const int index = findPayload (fileInfo, 1, objectInfoPayloadType);
        std::int64_t before = 0;

        // The input stands right behind the header, so the count has to include payload 0. For an
        // object of one record with its description next, one record is skipped. The test of
        // `index` turns away the -1 of a failed search before it is used as a payload index.
        return index > 0 && countRecordsBefore (fileInfo, index, before) && skipRecords (input, before)
               && input.readMessage (info);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool readObjectInfoFromFile (const std::string& path, ZubiProtocolMessage::ObjectInfo& info, std::string* typeName)
{
    CodedStreamInput input;
    return input.openFile (path, 0) && readObjectInfo (input, info, typeName);
}

bool readObjectInfoFromBuffer (const std::string& bytes, ZubiProtocolMessage::ObjectInfo& info, std::string* typeName)
{
    CodedStreamInput input;
    return openBytes (input, bytes) && readObjectInfo (input, info, typeName);
}

bool updateObjectInfoInFile (const std::string& path, const ZubiProtocolMessage::ObjectInfo& info)
{
    try
    {
        // Declared outside the block because it has to outlive the input, which is gone before the
        // same file is opened for writing.
        std::int64_t position = -1;

        {
            CodedStreamInput input;
            ZubiProtocolMessage::FileInfo fileInfo;

            if (! input.openFile (path, 0) || ! readFileHeader (fileInfo, input))
                return false;

            // The header is not rewritten, so the new description must fit the entry that is
            // already there: same type, one record, last in the file.
            const int last = fileInfo.payload_info_size() - 1;

            // Only a single trailing description can be rewritten in place without touching
            // the records of other items.
            if (last < 0 || fileInfo.payload_info (last).type() != objectInfoPayloadType
                || fileInfo.payload_info (last).num_items() != 1)
                return false;

            std::int64_t before = 0;

            if (! countRecordsBefore (fileInfo, last, before) || ! skipRecords (input, before))
                return false;

            position = input.getPosition();
        }

        CodedStreamOutput output;

        // Opened without cutting, since the header and the object's records before `position` have
        // to stay.
        if (! output.openFile (path, position, false, true))
            return false;

        output.writeMessage (info);
        // The new record takes 4 bytes more than the message: at position 1000, a message of 60
        // bytes ends at 1064. Without the cut, a description shorter than the old one would leave
        // the old one's tail in the file.
        const bool cut = output.truncateFile (position + 4 + static_cast<std::int64_t> (info.ByteSizeLong()));
        return output.close() && cut;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

namespace
{
// Writes the container read after its header into `output`, each "ObjectInfo" record replaced by
// info; one record at a time is held.
bool writeWithObjectInfo (CodedStreamInput& input, const ZubiProtocolMessage::FileInfo& fileInfo, CodedStreamOutput& output,
                          const ZubiProtocolMessage::ObjectInfo& info)
{
    // The header is copied unchanged, so the loop must put out as many records per payload, in the
    // same order, as it lists.
    writeFileHeader (fileInfo, output);
    bool copied = true;

    for (const auto& payload : fileInfo.payload_info())
    {
        const auto records = getPayloadRecordCount (payload);

        if (payload.type() == objectInfoPayloadType)
        {
            // The old record is skipped to keep the input in step with the output. A description
            // payload with any other count is refused, because one record is written for it.
            copied = records == 1 && input.skipRecord();
            output.writeMessage (info);
        }
        else
        {
            std::string record;

            for (std::int64_t i = 0; copied && i < records; ++i)
            {
                copied = input.readString (record);
                output.writeString (record);
            }

            // A negative count would pass the loop without a single turn and look like an empty
            // payload, so it is refused here.
            copied = copied && records >= 0;
        }

        if (! copied)
            break;
    }

    // Closed on failure too. The output then holds part of a container, which
    // replaceObjectInfoInBuffer discards and copyWithObjectInfo leaves in its target.
    return output.close() && copied;
}
} // namespace

bool replaceObjectInfoInBuffer (std::string& out, const std::string& bytes, const ZubiProtocolMessage::ObjectInfo& info)
{
    try
    {
        CodedStreamInput input;
        ZubiProtocolMessage::FileInfo fileInfo;

        if (! openBytes (input, bytes) || ! readFileHeader (fileInfo, input))
            return false;

        // Having nothing to replace counts as success here, whereas copyWithObjectInfo answers
        // false for such a container.
        if (findPayload (fileInfo, 0, objectInfoPayloadType) < 0)
        {
            out = bytes;
            return true;
        }

        std::ostringstream stream;
        bool copied = false;

        {
            CodedStreamOutput output;
            output.openStdStream (stream);
            copied = writeWithObjectInfo (input, fileInfo, output, info);
        }

        if (copied)
            out = std::move (stream).str();

        return copied;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

namespace
{
template <typename OpenOutput>
bool copyWithObjectInfo (const std::string& source, const ZubiProtocolMessage::ObjectInfo& info, OpenOutput&& open)
{
    try
    {
        CodedStreamInput input;
        ZubiProtocolMessage::FileInfo fileInfo;

        // The source is checked before `open` runs, so one that is no container, or has no
        // description, leaves the target unopened and uncut.
        if (! input.openFile (source, 0) || ! readFileHeader (fileInfo, input) || findPayload (fileInfo, 0, objectInfoPayloadType) < 0)
            return false;

        CodedStreamOutput output;
        return open (output) && writeWithObjectInfo (input, fileInfo, output, info);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

bool copyWithObjectInfo (const std::string& source, const std::string& target, const ZubiProtocolMessage::ObjectInfo& info)
{
    // With info as the second argument, the call goes to the template above and not back to this
    // function. Source and target must be different files, because the target is cut while the
    // source is still being read. The target's folder has to exist; it is not created.
    return copyWithObjectInfo (source, info, [&target] (CodedStreamOutput& output) { return output.openFile (target, 0, true, false); });
}

bool copyWithObjectInfo (const std::string& source, std::ostream& target, const ZubiProtocolMessage::ObjectInfo& info)
{
    return copyWithObjectInfo (source, info, [&target] (CodedStreamOutput& output) {
        output.openStdStream (target);
        return true;
    });
}
} // namespace Corvane
