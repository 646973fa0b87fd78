#pragma once

#include "Storage/CodedStreamOutput.h"
#include "Utility/Uuid.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
/** Writes one PCM file of a sample bank: a storage container whose PCM data starts at byte 64
    (magic, the file header listing "PCM", "padding" and "ObjectInfo", an 8-byte padding record and
    the PCM length word at byte 60), then the PCM bytes, then the file's ObjectInfo record. */
class MonolithicPcmFile
{
public:
    /** Byte offset of the PCM length word. */
    static constexpr std::int64_t lengthOffset = 60;
    /** Byte offset of the PCM data. */
    static constexpr std::int64_t dataOffset = 64;

    /** A writer for the PCM file `fileIndex` (-2 the precache file) of a bank; nothing is opened.
        A total of 0 means the total is not known: it is summed from the appended blocks. */
    MonolithicPcmFile (const std::string& bankFolder, const std::string& bankName, std::uint8_t owner,
                       std::uint16_t bankIndex, std::int32_t fileIndex, std::int32_t totalPcmSize);

    /** Closes the file and, when the total was summed, rewrites the length word (see `finish`). */
    virtual ~MonolithicPcmFile();

    MonolithicPcmFile (const MonolithicPcmFile&) = delete;
    MonolithicPcmFile& operator= (const MonolithicPcmFile&) = delete;

    /** Opens the file at 0 (creating folders, truncating when asked) and writes everything up to
        byte 64; false when the file cannot be opened. */
    bool create (bool truncate);

    /** Opens the file at this offset without truncating, to continue a transfer. */
    bool reopenAt (std::int64_t offset);

    /** Appends PCM bytes at the current position. */
    void append (const void* bytes, std::int32_t count);

    /** Appends the ObjectInfo record; nothing when no file is open. */
    void writeObjectInfo();

    /** Closes the file, rewrites the length word where the total was summed and brings the file
        and its folder's entries to the disk; false when a byte could not be written or synced.
        A bank answers its file stored only after this. */
    bool finish();

    /** The path of the file. */
    const std::string& getPath() const noexcept { return path; }

    /** The file's UUID. */
    const Uuid& getUuid() const noexcept { return uuid; }

    /** The PCM length a PCM file records at byte 60; 0 when it cannot be read. */
    static std::int32_t readPcmSize (const std::string& path);

    /** The PCM file path of a bank: folder, "/", and the kind-4 UUID text of that file index. */
    static std::string getPath (const std::string& bankFolder, std::uint8_t owner, std::uint16_t bankIndex, std::int32_t fileIndex);

private:
    /** Closes the stream and rewrites the length word where it must; false when a write failed. */
    bool closeAndRewriteSize();

    Uuid uuid;
    std::string path;
    std::string bankName;
    std::int32_t fileIndex;
    std::int32_t total;
    bool summingTotal;
    bool sizeNeedsRewriting = false;
    bool finished = false;
    std::unique_ptr<CodedStreamOutput> stream;
};
} // namespace Corvane
