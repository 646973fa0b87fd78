#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{
/** Where the records of a combined bank file lie: one storage container whose payloads are
    "Metadata", "Precache", "PCM" (1 or 2 items) and "ObjectInfo" (1 or 2 items), optionally a fifth.
    Offsets are those of each record's data, past its length word. */
struct CombinedBankLayout
{
    std::uint64_t metadataOffset = 0;         ///< data offset of the metadata flatbuffer
    std::uint64_t metadataLength = 0;         ///< its length
    std::uint64_t precacheOffset = 0;         ///< data offset of the precache PCM file image
    std::uint64_t precacheLength = 0;         ///< its length
    std::vector<std::uint64_t> pcmOffsets;    ///< data offset of each PCM file image
    std::vector<std::uint64_t> pcmLengths;    ///< length of each

    /** Reads the layout of a combined file; false (and a cleared layout) when the file is not
        one, or when a record runs past the end of the file. */
    static bool read (const std::string& path, CombinedBankLayout& layout);
};
} // namespace Corvane
