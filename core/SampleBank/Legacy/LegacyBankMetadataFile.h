#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
/** The older instrument's metadata file of one bank ("QUELPMTD"): the names of its multisamples
    and drum samples and the stereo pairs among them. Every count is checked against the bytes
    left in the file before anything is read or allocated. */
class LegacyBankMetadataFile
{
public:
    /** The outcome of `read`. */
    enum class Status
    {
        ok,
        badFile,  ///< cannot be opened, wrong magic or version below 3, or a list index out of range
        badSizes  ///< the counts cannot be read or a list runs past the end of the file
    };

    /** The text of a failed status: "Bad metadata file" or "Read array sizes failed". */
    static const char* messageOf (Status status) noexcept;

    /** The file of a bank number below the storage's internal folder:
        "VarnothSampleBankMetaData/Bank%02d/BankMetaData.img" with the number minus 32768. */
    static std::string pathFor (const std::string& internalFolder, std::int32_t bankNumber);

    /** Reads a file. */
    Status read (const std::string& path);
    /** Reads the bytes of a file. */
    Status parse (const std::uint8_t* bytes, std::size_t size);

    /** The version. */
    std::uint16_t version = 0;
    /** The eleven counts. */
    std::array<std::uint32_t, 11> counts {};
    /** Stereo multisamples: left and right indices into the multisample names. */
    std::vector<std::pair<std::uint16_t, std::uint16_t>> stereoMultiSamples;
    /** Stereo drum samples: left and right indices into the drum names. */
    std::vector<std::pair<std::uint16_t, std::uint16_t>> stereoDrumSamples;
    /** The names of the multisample records (bytes 0-23, up to the first NUL). */
    std::vector<std::string> multiSampleNames;
    /** The names of the drum sample records. */
    std::vector<std::string> drumSampleNames;
};
} // namespace Corvane
