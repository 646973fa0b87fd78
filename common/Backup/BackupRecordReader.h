#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace google::protobuf
{
class MessageLite;
}

namespace ZubiProtocolMessage
{
class FileInfo;
}

namespace Corvane::Common
{
/** Reads a backup file's records (a 32-bit little-endian length, then that many bytes) with
    64-bit offsets, so that backups beyond 2 GiB read whole. Every length is checked against the
    bytes left before anything is allocated for it. */
class BackupRecordReader
{
public:
    /** Opens path; false when it cannot be opened. */
    bool open (const std::string& path);
    /** Reads the magic and the container header (version 1), then passes over the extended header. */
    bool readHeaders (ZubiProtocolMessage::FileInfo& fileInfo);
    /** Reads one record's length word; false when short or longer than the bytes left. */
    bool readLength (std::uint32_t& length);
    /** Reads exactly length raw bytes. */
    bool readBytes (std::uint64_t length, std::string& bytes);
    /** Reads one record. */
    bool readRecord (std::string& bytes);
    /** Passes over one record; its length goes to length. */
    bool skipRecord (std::uint32_t& length);
    /** Passes over length raw bytes. */
    bool skip (std::uint64_t length);
    /** The bytes not read yet. */
    std::uint64_t getBytesLeft() const noexcept { return size - position; }

private:
    std::ifstream stream;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};
} // namespace Corvane::Common
