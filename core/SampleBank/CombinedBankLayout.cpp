/*
 * Finds where the records of a combined bank file lie without reading their data. The file is
 * opened twice: first as a coded stream, to check the header and learn the number of PCM items,
 * then as a plain file, to walk the length-prefixed records after the header. These are taken in a
 * fixed order: metadata, precache, then one per PCM item. Any failure returns false with the
 * layout reset.
 */
#include "SampleBank/CombinedBankLayout.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/FileInfo.pb.h"

#include <cstdio>

namespace Corvane
{
namespace
{
/** Reads a record's length word and passes over its data; false when the data is not all in the file. */
bool nextRecord (std::FILE* file, std::uint64_t fileSize, std::uint64_t& offset, std::uint64_t& length)
{
    std::uint8_t word[4];
    if (std::fread (word, 1, 4, file) != 4)
        return false;
    // Assembled low byte first, whatever the host's byte order: bytes 0, 1, 0, 0 give 256. A set
    // top bit makes the value negative, which is refused below.
    const auto value = std::int32_t (std::uint32_t (word[0]) | (std::uint32_t (word[1]) << 8) | (std::uint32_t (word[2]) << 16) | (std::uint32_t (word[3]) << 24));
    const long position = std::ftell (file);
    // Seeking past the end of a file can succeed, so the length is checked here: data at position
    // 104 with length 50 needs a file of at least 154 bytes.
    if (value < 0 || position < 0 || std::uint64_t (position) + std::uint64_t (value) > fileSize)
        return false;
    offset = std::uint64_t (position);
    length = std::uint64_t (value);
    return std::fseek (file, long (offset + length), SEEK_SET) == 0;
}
} // namespace

bool CombinedBankLayout::read (const std::string& path, CombinedBankLayout& layout)
{
    // Clears results of an earlier read, since the PCM entries are appended below.
    layout = {};
    std::int64_t afterHeader = 0;
    std::int32_t pcmItems = 0;
    {
        CodedStreamInput input;
        ZubiProtocolMessage::FileInfo fileInfo;
        if (! input.openFile (path, 0) || ! readFileHeader (fileInfo, input))
            return false;
        const auto payloads = fileInfo.payload_info_size();
        if (payloads < 4 || payloads > 5 || ! checkPayloadInfo (fileInfo, 0, "Metadata", 0, 0, 1, 1)
            || ! checkPayloadInfo (fileInfo, 1, "Precache", 0, 0, 1, 1) || ! checkPayloadInfo (fileInfo, 2, "PCM", 0, 0, 1, 2)
            || ! checkPayloadInfo (fileInfo, 3, "ObjectInfo", 0, 0, 1, 2))
            return false;
        pcmItems = fileInfo.payload_info (2).num_items();
        // The first record's length word starts where parsing the header stopped.
        afterHeader = input.getPosition();
    }

    std::FILE* file = std::fopen (path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = std::fseek (file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell (file) : -1;
    ok = ok && size >= 0 && std::fseek (file, long (afterHeader), SEEK_SET) == 0
         && nextRecord (file, std::uint64_t (size), layout.metadataOffset, layout.metadataLength)
         && nextRecord (file, std::uint64_t (size), layout.precacheOffset, layout.precacheLength);
    for (std::int32_t i = 0; ok && i < pcmItems; ++i)
    {
        std::uint64_t offset = 0, length = 0;
        ok = nextRecord (file, std::uint64_t (size), offset, length);
        // Entry i of both vectors describes the same item; a failed record also adds a pair, which
        // the reset below drops.
        layout.pcmOffsets.push_back (offset);
        layout.pcmLengths.push_back (length);
    }
    std::fclose (file);
    if (! ok)
        layout = {};
    return ok;
}
} // namespace Corvane
