/*
 * Saves and loads objects as containers that hold a header, the object, any extra payloads it adds
 * and an optional description at the end. The file, descriptor and buffer writers each open their
 * output and leave the rest, including the close, to writeContainer. Reading goes through
 * readFromStreamWithHeader, which checks type, version and extra payloads before it touches the
 * object; readFromCollectionFile instead seeks to one item by means of a cached index. Failures
 * are answered with false, but an object whose reading broke off midway may already have changed.
 */
#include "Storage/ObjectFile.h"

#include "File/FileOpening.h"
#include "Object/StorableObjectBase.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/CollectionFileCacheManager.h"
#include "Storage/OlderTypeVersions.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/FileInfo.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
bool hasTrailingObjectInfo (const ZubiProtocolMessage::FileInfo& fileInfo)
{
    // At least two payloads are needed, so payload 0 is not mistaken for its own description,
    // whatever its type.
    const int count = fileInfo.payload_info_size();
    return count >= 2 && fileInfo.payload_info (count - 1).type() == objectInfoPayloadType;
}

// The oldest version the object reads: its own, or an older one it still reads.
std::int32_t oldestReadableVersion (const StorableObjectBase& object)
{
    const auto current = object.getTypeVersion();
    const auto* older = dynamic_cast<const OlderTypeVersions*> (&object);
    // The smaller value keeps the range from turning empty. With a current version of 5, an oldest
    // of 3 gives 3 to 5, while an oldest of 7 gives just 5. Objects without the OlderTypeVersions
    // interface read their current version alone.
    return older != nullptr ? std::min (older->getOldestReadableTypeVersion(), current) : current;
}

bool isReadableVersion (const StorableObjectBase& object, std::int32_t version)
{
    // Both ends count, and a version newer than the object's own is refused. This serves
    // collection items, which do not pass through checkFileHeader.
    return version >= oldestReadableVersion (object) && version <= object.getTypeVersion();
}

// As `checkFileHeader` with the object's type, taking every version the object reads.
bool checkObjectFileHeader (const StorableObjectBase& object, CodedStreamInput& input, ZubiProtocolMessage::FileInfo& fileInfo,
                            bool expectObjectInfo)
{
    return checkFileHeader (input, fileInfo, object.getTypeName(), oldestReadableVersion (object), object.getTypeVersion(),
                            expectObjectInfo);
}

// The header, the object, its extra payloads and the description; closes the output.
bool writeContainer (StorableObjectBase& object, CodedStreamOutput& output, const ZubiProtocolMessage::ObjectInfo* info)
{
    try
    {
        // The records must follow the order in which the header lists them, because readers find a
        // record by counting those before it.
        ObjectFile::writeObjectFileHeader (object, output, info);
        object.writeToStream (output);
        object.writeExtraPayloads (output);

        if (info != nullptr)
            output.writeMessage (*info);
    }
    catch (const std::exception&)
    {
        // The output is closed here as well, but its answer no longer matters: the container is
        // incomplete. Catching the exception lets the callers see a plain false, which writeToFile
        // passes on to replaceFileWith.
        output.close();
        return false;
    }

    return output.close();
}

bool askAboutExtraPayloads (StorableObjectBase& object, const ZubiProtocolMessage::FileInfo& fileInfo)
{
    // Leaves out payload 0 and a trailing description. With 4 payloads, the last being the
    // description, `end` is 3 and the object is asked about 1 and 2. One refusal rejects the whole
    // file before any of it is read into the object.
    const int end = fileInfo.payload_info_size() - (hasTrailingObjectInfo (fileInfo) ? 1 : 0);

    for (int i = 1; i < end; ++i)
        if (! object.canReadExtraPayload (fileInfo, i))
            return false;

    return true;
}
} // namespace

void ObjectFile::writeObjectFileHeader (StorableObjectBase& object, CodedStreamOutput& output,
                                        const ZubiProtocolMessage::ObjectInfo* info)
{
    ZubiProtocolMessage::FileInfo fileInfo;
    makeFileInfo (fileInfo);
    addPayloadInfo (fileInfo, object.getTypeName(), object.getTypeVersion(), 1);
    // What the object lists here has to match what its writeExtraPayloads writes, in number and
    // order; otherwise counting records leads to the wrong one.
    object.addExtraPayloadInfos (fileInfo);

    // Added last because hasTrailingObjectInfo and the readers look for the description in the
    // last payload.
    if (info != nullptr)
        addPayloadInfo (fileInfo, objectInfoPayloadType, 0, 1);

    writeFileHeader (fileInfo, output);
}

bool ObjectFile::writeToFile (StorableObjectBase& object, const std::string& path, const ZubiProtocolMessage::ObjectInfo* info,
                              FileSync sync)
{
    // For a synced write the folders are made first by a call that syncs them; otherwise opening
    // the output below creates them.
    if (sync == FileSync::synced && ! createFoldersSynced (std::filesystem::path (path).parent_path().string()))
        return false;

    // Written beside the old file, which it replaces only once whole: a write that fails or is
    // cut short (the process killed, the disk full) leaves the old file as it was.
    return replaceFileWith (path, [&] (const std::string& temporaryPath)
    {
        CodedStreamOutput output;
        // writeContainer closes the output before it answers, so the temporary file is finished,
        // or known to have failed, by the time replaceFileWith decides about the swap.
        return output.openFile (temporaryPath, 0, true, true) && writeContainer (object, output, info);
    }, sync);
}

// There is no temporary file here: the bytes go directly to the open descriptor, and a failed
// write can leave part of a container behind it.
bool ObjectFile::writeToDescriptor (StorableObjectBase& object, int descriptor, const ZubiProtocolMessage::ObjectInfo* info)
{
    if (descriptor < 0)
        return false;

    CodedStreamOutput output;
    output.openDescriptor (descriptor, false);
    return writeContainer (object, output, info);
}

bool ObjectFile::writeToBuffer (StorableObjectBase& object, std::string& bytes, const ZubiProtocolMessage::ObjectInfo* info)
{
    std::ostringstream stream;
    CodedStreamOutput output;
    output.openStdStream (stream);
    if (! writeContainer (object, output, info))
        return false;
    // The text can be taken while `output` still exists because writeContainer has closed it.
    // After a failure the caller's bytes are unchanged.
    bytes = std::move (stream).str();
    return true;
}

bool ObjectFile::readAndCheckFileHeader (StorableObjectBase& object, CodedStreamInput& input,
                                         ZubiProtocolMessage::FileInfo& fileInfo, bool expectObjectInfo)
{
    // The object is asked about extra payloads once its type and version have matched. On success
    // the input stands at payload 0's record, where readFromStreamWithHeader goes on.
    return checkObjectFileHeader (object, input, fileInfo, expectObjectInfo)
           && askAboutExtraPayloads (object, fileInfo);
}

bool ObjectFile::readFromStreamWithHeader (StorableObjectBase& object, CodedStreamInput& input,
                                           ZubiProtocolMessage::ObjectInfo* info)
{
    try
    {
        ZubiProtocolMessage::FileInfo fileInfo;

        if (! readAndCheckFileHeader (object, input, fileInfo, info != nullptr))
            return false;

        // The description's record is found by counting the listed records, so that extra
        // payloads the object leaves unread are never taken for it.
        const auto objectPosition = input.getPosition();
        // Stays -1 when no info is asked for; the last step of the read then does not use it.
        std::int64_t infoPosition = -1;

        if (info != nullptr)
        {
            std::int64_t before = 0;

            // Finds the description before the object is read, so a file cut short ahead of it
            // fails with the object still unchanged. With payloads of 1, 2 and 1 records, 3 are
            // skipped, the position is noted and the input goes back to the object.
            if (! countRecordsBefore (fileInfo, fileInfo.payload_info_size() - 1, before)
                || ! skipRecords (input, before))
                return false;

            infoPosition = input.getPosition();

            if (! input.seekTo (objectPosition))
                return false;
        }

        if (! object.readFromStream (input))
            return false;

        const int extraEnd = fileInfo.payload_info_size() - (hasTrailingObjectInfo (fileInfo) ? 1 : 0);

        // The extra payloads are offered in header order, and the input is not repositioned
        // between them, so each call begins where the one before stopped.
        for (int i = 1; i < extraEnd; ++i)
            if (! object.readExtraPayload (input, fileInfo.payload_info (i)))
                return false;

        // The description comes last, so the caller's info is not touched when the object or an
        // extra payload fails.
        return info == nullptr || (input.seekTo (infoPosition) && input.readMessage (*info));
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ObjectFile::readFromFile (StorableObjectBase& object, const std::string& path, ZubiProtocolMessage::ObjectInfo* info)
{
    CodedStreamInput input;
    return input.openFile (path, 0) && readFromStreamWithHeader (object, input, info);
}

bool ObjectFile::readFromFileBuffer (StorableObjectBase& object, const std::string& bytes,
                                     ZubiProtocolMessage::ObjectInfo* info)
{
    if (bytes.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        return false;

    CodedStreamInput input;
    input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size()));
    return readFromStreamWithHeader (object, input, info);
}

bool ObjectFile::readFromCollectionFile (StorableObjectBase& object, const std::string& path, std::int32_t payloadIndex,
                                         std::int32_t itemIndex, ZubiProtocolMessage::ObjectInfo* info)
{
    try
    {
        // The index supplies the header and the record positions, so no records need to be
        // counted; the item itself is read from the file opened below.
        const auto index = CollectionFileCacheManager::getInstance()->getIndex (path);

        if (index == nullptr)
            return false;

        const auto& fileInfo = index->fileInfo;
        CodedStreamInput input;

        // The tests depend on their order: the payload index must be in range before it is used to
        // look up the item count.
        if (! input.openFile (path, 0) || payloadIndex < 0 || payloadIndex >= fileInfo.payload_info_size()
            || itemIndex < 0 || itemIndex >= fileInfo.payload_info (payloadIndex).num_items())
            return false;

        const auto& payload = fileInfo.payload_info (payloadIndex);

        // The payloads of a collection can differ in type and version, so the check is made on the
        // chosen payload and not on payload 0.
        if (payload.type() != object.getTypeName() || ! isReadableVersion (object, payload.version()))
            return false;

        const auto item = static_cast<std::size_t> (itemIndex);
        const auto& itemOffsets = index->itemOffsets[static_cast<std::size_t> (payloadIndex)];

        if (info != nullptr)
        {
            // An item's description is the record with the same number in the payload right
            // behind: item 5 of payload 2 has item 5 of payload 3. This is checked before the
            // object is read, so a missing description leaves the object unchanged.
            if (payloadIndex + 1 >= fileInfo.payload_info_size()
                || fileInfo.payload_info (payloadIndex + 1).type() != objectInfoPayloadType
                || item >= index->itemOffsets[static_cast<std::size_t> (payloadIndex) + 1].size())
                return false;
        }

        // The offset list is checked separately, since the header's item count tested above does
        // not prove that the index has an offset for the item.
        if (item >= itemOffsets.size() || ! input.seekTo (itemOffsets[item]) || ! object.readFromStream (input))
            return false;

        if (info == nullptr)
            return true;

        const auto infoPosition = index->itemOffsets[static_cast<std::size_t> (payloadIndex) + 1][item];
        // The description must not start before the point where reading the object stopped. If
        // that is 900, an offset of 700 is refused as not fitting this file.
        return infoPosition >= input.getPosition() && input.seekTo (infoPosition) && input.readMessage (*info);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// True means that the object was read, from the file or from its backup; it does not promise that
// the backup has taken the file's place.
bool ObjectFile::readFromFileWithBackup (StorableObjectBase& object, const std::string& path)
{
    if (readFromFile (object, path, nullptr))
        return true;

    const std::string backupPath = path + ".bak";
    const std::string setAsidePath = path + ".bad";
    std::error_code error;

    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present. The error code keeps a failed query from throwing.
    if (! fs::exists (fs::symlink_status (backupPath, error)))
    {
        std::cerr << "Cannot restore from backup file (there is none: " << backupPath << "): " << path << std::endl;
        return false;
    }

    // The unreadable file is kept: a newer version, a passing read error or a damaged file may
    // still hold the user's data. The backup takes its place only when it can be read.
    const bool backupRead = readFromFile (object, backupPath, nullptr);
    // Stays clear when there is no file at `path` to set aside, so the backup can then move in
    // directly.
    std::error_code failure;
    bool setAside = false;

    if (fs::exists (fs::symlink_status (path, error)))
    {
        // Done even when the backup could not be read. An earlier ".bad" file is replaced, so one
        // unreadable file is kept at most.
        fs::rename (path, setAsidePath, failure);
        setAside = ! failure;
    }

    if (! backupRead)
    {
        std::cerr << "Cannot restore from backup file (" << backupPath << " cannot be read either): " << path
                  << (setAside ? "; the unreadable file is kept as " + setAsidePath : std::string()) << std::endl;
        return false;
    }

    // Skipped when the unreadable file could not be set aside, because this rename would then
    // overwrite it. The backup is moved, not copied, so none is left under its own name
    // afterwards.
    if (! failure)
        fs::rename (backupPath, path, failure);

    // Either setting the file aside failed and nothing was moved, or the backup's rename failed
    // and the file is brought back from ".bad". The object already holds the backup's data in both
    // cases, hence the true answer.
    if (failure)
    {
        // Read all the same; the files stay as they were, for the next save to replace.
        if (setAside && ! fs::exists (fs::symlink_status (path, error)))
            fs::rename (setAsidePath, path, error);
        std::cerr << "Restored from backup file " << backupPath << ", which cannot take the place of " << path << " ("
                  << failure.message() << ")" << std::endl;
        return true;
    }

    std::cerr << "Restoring from backup file: " << path << std::endl;
    return true;
}
} // namespace Corvane
