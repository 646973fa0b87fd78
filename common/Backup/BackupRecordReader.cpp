#include "common/Backup/BackupRecordReader.h"

#include "Storage/StorageFileHeader.h"

#include "Storage/FileInfo.pb.h"

#include <cstring>

namespace Corvane::Common
{
bool BackupRecordReader::open (const std::string& path)
{
    stream.open (path, std::ios::binary);

    if (! stream.is_open())
        return false;

    stream.seekg (0, std::ios::end);
    const auto end = stream.tellg();
    stream.seekg (0, std::ios::beg);

    if (end < 0 || ! stream)
        return false;

    size = static_cast<std::uint64_t> (end);
    position = 0;
    return true;
}

bool BackupRecordReader::readHeaders (ZubiProtocolMessage::FileInfo& fileInfo)
{
    std::string magic, header;
    std::uint32_t extendedLength = 0;

    return readBytes (4, magic) && magic == "Zubi" && readRecord (header) && fileInfo.ParseFromString (header) &&
           fileInfo.zubi_file_version() == zubiFileFormatCurrentVersion && skipRecord (extendedLength);
}

bool BackupRecordReader::readLength (std::uint32_t& length)
{
    std::string word;

    if (! readBytes (4, word))
        return false;

    const auto* b = reinterpret_cast<const std::uint8_t*> (word.data());
    length = static_cast<std::uint32_t> (b[0]) | static_cast<std::uint32_t> (b[1]) << 8 |
             static_cast<std::uint32_t> (b[2]) << 16 | static_cast<std::uint32_t> (b[3]) << 24;
    return length <= getBytesLeft();
}

bool BackupRecordReader::readBytes (std::uint64_t length, std::string& bytes)
{
    if (length > getBytesLeft())
        return false;

    bytes.resize (static_cast<std::size_t> (length));

    if (length > 0 && ! stream.read (bytes.data(), static_cast<std::streamsize> (length)))
        return false;

    position += length;
    return true;
}

bool BackupRecordReader::readRecord (std::string& bytes)
{
    std::uint32_t length = 0;
    return readLength (length) && readBytes (length, bytes);
}

bool BackupRecordReader::skipRecord (std::uint32_t& length)
{
    return readLength (length) && skip (length);
}

bool BackupRecordReader::skip (std::uint64_t length)
{
    if (length > getBytesLeft())
        return false;

    stream.seekg (static_cast<std::streamoff> (position + length), std::ios::beg);

    if (! stream)
        return false;

    position += length;
    return true;
}
} // namespace Corvane::Common
