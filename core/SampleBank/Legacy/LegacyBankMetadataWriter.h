#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{
class SampleBankLumbrel;

/** Builds the metadata buffer ("ZBnk") of a received legacy bank: its multisamples with their key
    zones, its samples with data sources, start caches and decoder states. */
class LegacyBankMetadataWriter
{
public:
    /** The finished buffer of the bank; `bankNumber` is stored as its index. */
    static std::vector<std::uint8_t> build (SampleBankLumbrel& bank, std::int32_t bankNumber);

    /** The additional start points 1 to 6 as stored: each at most length - 1, ending at the last
        non-zero value, a run of equal values at the end cut to one; empty when all are 0. */
    static std::vector<std::uint32_t> additionalStarts (const std::uint32_t (&points)[6], std::uint32_t length);

    /** Replaces the file by the buffer, written beside it first; false (the file as it was) when
        the write fails, as on a full disk. */
    static bool writeFile (const std::string& path, const std::vector<std::uint8_t>& buffer);
};
} // namespace Corvane
