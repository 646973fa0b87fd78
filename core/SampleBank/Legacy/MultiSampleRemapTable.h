#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Corvane
{
class LegacyBankMetadataFile;
class SampleBankLumbrel;

/** Which multisample of a received bank takes the place of each multisample reference of the
    older instrument, built from its metadata file by name and stored next to the bank's metadata
    file as "<metadata file>.MultiSampleRemapTable". */
class MultiSampleRemapTable
{
public:
    /** An older reference: 16 bytes naming a list of one bank, and an index in it. */
    using Key = std::pair<Uuid::Bytes, std::int32_t>;

    /** A replacement: this system's multisample and the channel that stands for the old one. */
    struct Target
    {
        Uuid multiSample;
        int channelSelect = 0; ///< 0 original, 1 left, 2 right
    };

    /** The older bank's code: 0 for bank number 32768, else (number - 32767), or the number itself
        when negative. */
    static std::int32_t bankCodeOf (std::int32_t bankNumber) noexcept;

    /** The older reference's 16 bytes: "ZUBI", zeros, "MS", 0, then 2 x code + stereo bit. */
    static Uuid::Bytes legacyListUuid (std::int32_t bankCode, bool stereo) noexcept;

    /** Builds the table from the older metadata, matching names against the bank. */
    void build (const LegacyBankMetadataFile& metadata, const SampleBankLumbrel& bank, std::int32_t bankNumber);

    /** Writes the table as one coded record (creating folders, replacing an earlier file). */
    bool write (const std::string& path) const;

    /** The path of the table of a bank metadata file. */
    static std::string pathFor (const std::string& metadataFilePath);

    /** Reads the older metadata at `legacyPath`, builds and writes the table of `metadataFilePath`.
        A bad file writes its message to standard output and the log and leaves no table; a table
        that cannot be written is logged. False when no table was written. */
    static bool writeForBank (const SampleBankLumbrel& bank, std::int32_t bankNumber, const std::string& legacyPath,
                              const std::string& metadataFilePath);

    /** The entries in key order. */
    const std::map<Key, Target>& getEntries() const noexcept { return entries; }

private:
    std::map<Key, Target> entries;
};
} // namespace Corvane
