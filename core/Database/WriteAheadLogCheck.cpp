#include "Database/WriteAheadLogCheck.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace Corvane
{
namespace
{
constexpr std::size_t headerSize = 32;
constexpr std::size_t frameHeaderSize = 24;
constexpr std::uint32_t magic = 0x377f0682;

std::uint32_t bigEndian (const std::uint8_t* bytes)
{
    return (std::uint32_t (bytes[0]) << 24) | (std::uint32_t (bytes[1]) << 16) | (std::uint32_t (bytes[2]) << 8) | bytes[3];
}

/** SQLite's running checksum of the log, over 8-byte pieces. */
struct Checksum
{
    std::uint32_t first = 0, second = 0;
    bool bigEndianWords = false;

    void add (const std::uint8_t* bytes, std::size_t size)
    {
        for (std::size_t i = 0; i + 8 <= size; i += 8)
        {
            const auto word = [&] (std::size_t at) {
                const auto* p = bytes + at;
                return bigEndianWords ? bigEndian (p) : std::uint32_t (p[0]) | (std::uint32_t (p[1]) << 8) | (std::uint32_t (p[2]) << 16) | (std::uint32_t (p[3]) << 24);
            };
            first += word (i) + second;
            second += word (i + 4) + first;
        }
    }

    bool matches (const std::uint8_t* stored) const { return bigEndian (stored) == first && bigEndian (stored + 4) == second; }
};
} // namespace

bool isWriteAheadLogDamaged (const std::string& logPath)
{
    std::error_code error;
    const auto size = std::filesystem::file_size (logPath, error);
    if (error || size == 0)
        return false;
    std::ifstream input (logPath, std::ios::binary);
    std::array<std::uint8_t, headerSize> header {};
    if (size < headerSize || ! input.read (reinterpret_cast<char*> (header.data()), headerSize))
        return true;

    const auto headerMagic = bigEndian (header.data());
    const auto pageSize = bigEndian (header.data() + 8);
    Checksum checksum;
    checksum.bigEndianWords = (headerMagic & 1) != 0;
    checksum.add (header.data(), 24);
    if ((headerMagic & ~1u) != magic || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || ! checksum.matches (header.data() + 24))
        return true;

    const std::size_t frameSize = frameHeaderSize + pageSize;
    if ((size - headerSize) % frameSize != 0)
        return true;

    const auto saltOf = [] (const std::uint8_t* frame) { return std::pair (bigEndian (frame + 8), bigEndian (frame + 12)); };
    const auto currentSalt = saltOf (header.data() + 8);
    std::vector<std::uint8_t> frame (frameSize);
    bool chainEnded = false;
    for (std::uint64_t offset = headerSize; offset + frameSize <= size; offset += frameSize)
    {
        if (! input.read (reinterpret_cast<char*> (frame.data()), std::streamsize (frameSize)))
            return true;
        const bool current = saltOf (frame.data()) == currentSalt;
        if (chainEnded)
        {
            if (current)
                return true;
            continue;
        }
        if (! current)
        {
            chainEnded = true;
            continue;
        }
        checksum.add (frame.data(), 8);
        checksum.add (frame.data() + frameHeaderSize, pageSize);
        if (! checksum.matches (frame.data() + 16))
            chainEnded = true;
    }
    return false;
}
} // namespace Corvane
