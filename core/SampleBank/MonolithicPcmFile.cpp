/*
 * Writes a PCM container in the order create, append, writeObjectInfo, finish, all through one
 * stream. A total known at construction goes into the header at once. Otherwise the header gets 0,
 * the appended blocks are summed, and the length word is patched through a second stream after the
 * first has closed. A summed total counts just what this object appended, so a transfer continued
 * with reopenAt relies on a total given to the constructor.
 */
#include "SampleBank/MonolithicPcmFile.h"

#include "Storage/StorageFileHeader.h"
#include "Utility/ReservedUuid.h"

#include "Storage/FileInfo.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include "File/FileSyncing.h"

#include <cstdio>
#include <filesystem>
#include <cstring>

namespace Corvane
{
namespace
{
constexpr std::int32_t headerEnd = 48; // magic, FileInfo length and FileInfo, padding length word

// Writes the low byte first whatever the host's byte order: 0x00012345 becomes 45 23 01 00.
void writeInt32 (CodedStreamOutput& out, std::int32_t value)
{
    const std::uint8_t bytes[4] = { std::uint8_t (value), std::uint8_t (value >> 8), std::uint8_t (value >> 16), std::uint8_t (value >> 24) };
    out.writeRawBytes (bytes, 4);
}
} // namespace

// A negative index wraps to unsigned: the precache file's -2 becomes 0xFFFFFFFE in the UUID.
std::string MonolithicPcmFile::getPath (const std::string& bankFolder, std::uint8_t owner, std::uint16_t bankIndex, std::int32_t fileIndex)
{
    return bankFolder + "/" + ReservedUuid (owner, ReservedUuid::pcmFile, bankIndex, std::uint32_t (fileIndex)).toString();
}

MonolithicPcmFile::MonolithicPcmFile (const std::string& bankFolder, const std::string& name, std::uint8_t owner,
                                      std::uint16_t bankIndex, std::int32_t index, std::int32_t totalPcmSize)
    : uuid (ReservedUuid (owner, ReservedUuid::pcmFile, bankIndex, std::uint32_t (index)).toUuid()),
      path (getPath (bankFolder, owner, bankIndex, index)),
      bankName (name),
      fileIndex (index),
      total (totalPcmSize),
      summingTotal (totalPcmSize == 0),
      stream (std::make_unique<CodedStreamOutput>())
{
}

// Without finish the length word is still patched, but nothing is synced and a failure goes
// unreported.
MonolithicPcmFile::~MonolithicPcmFile()
{
    if (! finished)
        closeAndRewriteSize();
}

// The stream must close first, so that its bytes are written before the same path is opened again
// for the patch. A failed close does not stop the patch, but still makes the result false.
bool MonolithicPcmFile::closeAndRewriteSize()
{
    bool written = stream->close();
    if (! sizeNeedsRewriting)
        return written;
    sizeNeedsRewriting = false;
    CodedStreamOutput rewrite;
    if (! rewrite.openFile (path, lengthOffset, false, true))
        return false;
    writeInt32 (rewrite, total);
    return rewrite.close() && written;
}

bool MonolithicPcmFile::finish()
{
    // Set before the work, so the destructor does not try again after a failure.
    finished = true;
    return closeAndRewriteSize() && syncFileData (path) && syncFolderOf (path);
}

bool MonolithicPcmFile::create (bool truncate)
{
    if (! createFoldersSynced (std::filesystem::path (path).parent_path().string()) || ! stream->openFile (path, 0, truncate, true))
        return false;
    ZubiProtocolMessage::FileInfo fileInfo;
    makeFileInfo (fileInfo);
    addPayloadInfo (fileInfo, "PCM", 0, 1);
    addPayloadInfo (fileInfo, "padding", 0, 1);
    addPayloadInfo (fileInfo, objectInfoPayloadType, 0, 1);
    writeFileHeader (fileInfo, *stream);
    // FileInfo and zeros together fill 48 bytes, which keeps the length word in place: a FileInfo
    // of 44 bytes gets 4 zeros. The max keeps a longer one from becoming a huge size_t.
    const auto paddingLength = headerEnd - std::int32_t (fileInfo.ByteSizeLong());
    stream->writeString (std::string (std::size_t (std::max (paddingLength, 0)), '\0'));
    writeInt32 (*stream, total);
    sizeNeedsRewriting = false;
    return true;
}

bool MonolithicPcmFile::reopenAt (std::int64_t offset) { return stream->openFile (path, offset, false, true); }

// Blocks that are empty or arrive while no file is open are dropped and not counted, so the sum
// matches what was passed to the stream.
void MonolithicPcmFile::append (const void* bytes, std::int32_t count)
{
    if (count <= 0 || ! stream->isOpen())
        return;
    stream->writeRawBytes (bytes, count);
    if (summingTotal)
    {
        total += count;
        sizeNeedsRewriting = true;
    }
}

void MonolithicPcmFile::writeObjectInfo()
{
    if (! stream->isOpen())
        return;
    ZubiProtocolMessage::ObjectInfo info;
    // The explicit length is needed because a zero byte inside the UUID would otherwise end the
    // string.
    info.set_uuid (std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size));
    info.set_author ("Zubi");
    info.set_collection_name (bankName);
    stream->writeMessage (info);
}

// A result of 0 can mean an empty PCM part as well as a missing file or one shorter than 64 bytes.
std::int32_t MonolithicPcmFile::readPcmSize (const std::string& filePath)
{
    std::FILE* file = std::fopen (filePath.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::uint8_t bytes[4] = {};
    const bool whole = std::fseek (file, lengthOffset, SEEK_SET) == 0 && std::fread (bytes, 1, 4, file) == 4;
    std::fclose (file);
    if (! whole)
        return 0;
    // Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more would not
    // fit a signed int.
    return std::int32_t (std::uint32_t (bytes[0]) | (std::uint32_t (bytes[1]) << 8) | (std::uint32_t (bytes[2]) << 16) | (std::uint32_t (bytes[3]) << 24));
}
} // namespace Corvane
