/*
 * Loads the metadata image of one older bank and keeps its names and stereo pairs. `read` bounds
 * the file's size, takes it in whole and hands the bytes to `parse`, which walks them once from
 * front to back with one running position. The lists carry no offsets of their own, so the order
 * of the calls in `parse` is the layout of the file. The results are public fields of the object,
 * complete and checked only after Status::ok.
 */
#include "SampleBank/Legacy/LegacyBankMetadataFile.h"

#include "SampleBank/Legacy/LegacyImageBytes.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Corvane
{
namespace
{
// Magic (8), version (2) and eleven 32-bit counts (44), so the first list begins at byte 54.
constexpr std::size_t headerSize = 8 + 2 + 44;
constexpr std::size_t multiSampleRecordSize = 28;
constexpr std::size_t keyZoneRecordSize = 23;
constexpr std::size_t sampleRecordSize = 62;
constexpr std::size_t drumRecordSize = 27;
// Files above this are not metadata of an older bank (at most 65,535 records of each kind).
constexpr std::uint64_t largestFile = 64ull * 1024 * 1024;
} // namespace

const char* LegacyBankMetadataFile::messageOf (Status status) noexcept
{
    switch (status)
    {
        case Status::ok: return "";
        case Status::badFile: return "Bad metadata file";
        case Status::badSizes: return "Read array sizes failed";
    }
    return "";
}

std::string LegacyBankMetadataFile::pathFor (const std::string& internalFolder, std::int32_t bankNumber)
{
    char folder[32];
    // Bank number 32773 gives Bank05. The subtraction runs in 64 bits, so a very negative number
    // cannot overflow it.
    std::snprintf (folder, sizeof folder, "Bank%02d", int (std::int64_t (bankNumber) - 32768));
    return internalFolder + "/VarnothSampleBankMetaData/" + folder + "/BankMetaData.img";
}

LegacyBankMetadataFile::Status LegacyBankMetadataFile::read (const std::string& path)
{
    std::ifstream file (path, std::ios::binary | std::ios::ate);
    if (! file)
        return Status::badFile;
    // tellg answers -1 on failure; the clamp turns that into an empty file, which `parse` refuses
    // for its length.
    const auto size = std::uint64_t (std::max<std::streamoff> (0, file.tellg()));
    if (size > largestFile)
        return Status::badSizes;
    file.seekg (0);
    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (size));
    if (! file.read (reinterpret_cast<char*> (bytes.data()), std::streamsize (size)))
        return Status::badFile;
    return parse (bytes.data(), bytes.size());
}

LegacyBankMetadataFile::Status LegacyBankMetadataFile::parse (const std::uint8_t* bytes, std::size_t size)
{
    *this = {};
    if (size < 10 || std::memcmp (bytes, "QUELPMTD", 8) != 0)
        return Status::badFile;
    version = LegacyImageBytes::readLittleUint16 (bytes + 8);
    if (version < 3)
        return Status::badFile;
    if (size < headerSize)
        return Status::badSizes;
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = LegacyImageBytes::readLittleUint32 (bytes + 10 + 4 * i);

    std::size_t position = headerSize;
    // Answers whether `count` records of `recordSize` bytes are left, without overflowing.
    const auto fits = [&] (std::uint32_t count, std::size_t recordSize)
    { return std::uint64_t (count) * recordSize <= std::uint64_t (size - position); };
    const auto readPairs = [&] (std::uint32_t count, auto& pairs)
    {
        if (! fits (count, 4))
            return false;
        pairs.reserve (count);
        for (std::uint32_t i = 0; i < count; ++i, position += 4)
            pairs.emplace_back (LegacyImageBytes::readLittleUint16 (bytes + position),
                                LegacyImageBytes::readLittleUint16 (bytes + position + 2));
        return true;
    };
    const auto readNames = [&] (std::uint32_t count, std::size_t recordSize, std::vector<std::string>& names)
    {
        if (! fits (count, recordSize))
            return false;
        names.reserve (count);
        for (std::uint32_t i = 0; i < count; ++i, position += recordSize)
        {
            const auto* text = reinterpret_cast<const char*> (bytes + position);
            // A name that fills all 24 bytes has no NUL; the bound stops it from running on into
            // the rest of the record.
            names.emplace_back (text, strnlen (text, 24));
        }
        return true;
    };
    const auto skip = [&] (std::uint32_t count, std::size_t recordSize)
    {
        if (! fits (count, recordSize))
            return false;
        position += count * recordSize;
        return true;
    };

    // The index of a count is not its place in the file: the pairs come first, then the names.
    // Without pairs, one multisample fills bytes 54 to 81 and two key zones 82 to 127. The first
    // list that does not fit ends the chain.
    if (! readPairs (counts[5], stereoMultiSamples) || ! readPairs (counts[6], stereoDrumSamples)
        || ! readNames (counts[0], multiSampleRecordSize, multiSampleNames) || ! skip (counts[1], keyZoneRecordSize)
        || ! skip (counts[2], sampleRecordSize) || ! readNames (counts[3], drumRecordSize, drumSampleNames))
    {
        // Half-read lists are dropped, while the version stays readable for the caller.
        const auto kept = version;
        *this = {};
        version = kept;
        return Status::badSizes;
    }

    // The pairs come before the names they point at, so their indices can be checked only now.
    for (const auto& [left, right] : stereoMultiSamples)
        if (left >= multiSampleNames.size() || right >= multiSampleNames.size())
            return Status::badFile;
    for (const auto& [left, right] : stereoDrumSamples)
        if (left >= drumSampleNames.size() || right >= drumSampleNames.size())
            return Status::badFile;
    return Status::ok;
}
} // namespace Corvane
