#include "Database/WriteAheadLogCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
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

/** The frames that the writer's log index holds committed in the log's current run, when the
    index file beside the log says so consistently: its two header copies agree and name that
    run. A kill leaves the index as the writer left it; after a cut it is mostly older than the
    log's data, which every commit syncs at once. */
std::optional<std::uint32_t> indexedCommittedFrames (const std::string& logPath, const std::uint8_t* logSalt)
{
    constexpr std::size_t indexHeaderSize = 48;
    const std::string suffix = "-wal";
    if (logPath.size() < suffix.size() || logPath.compare (logPath.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::ifstream input (logPath.substr (0, logPath.size() - suffix.size()) + "-shm", std::ios::binary);
    std::array<std::uint8_t, 2 * indexHeaderSize> copies {};
    if (! input.read (reinterpret_cast<char*> (copies.data()), std::streamsize (copies.size())))
        return std::nullopt;
    const auto* header = copies.data();
    if (! std::equal (header, header + indexHeaderSize, header + indexHeaderSize) || header[12] != 1
        || ! std::equal (logSalt, logSalt + 8, header + 32))
        return std::nullopt;
    std::uint32_t frames = 0;
    std::memcpy (&frames, header + 16, sizeof (frames));
    return frames;
}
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

    // A cut or a kill while frames are written leaves the last of them incomplete: a piece of a
    // frame, or frames whose checksums fail. SQLite drops them as never committed, and so they
    // are no loss. A commit frame written whole behind such a break is one: its transaction
    // committed, yet the recovery stops before it.
    const std::size_t frameSize = frameHeaderSize + pageSize;
    const auto saltOf = [] (const std::uint8_t* frame) { return std::pair (bigEndian (frame + 8), bigEndian (frame + 12)); };
    const auto currentSalt = saltOf (header.data() + 8);
    std::vector<std::uint8_t> frame (frameSize);
    std::array<std::uint8_t, 8> previousChecksum {};
    bool chainEnded = false;
    std::uint64_t chainedFrames = 0;
    for (std::uint64_t offset = headerSize; offset + frameSize <= size; offset += frameSize)
    {
        if (! input.read (reinterpret_cast<char*> (frame.data()), std::streamsize (frameSize)))
            return true;
        const bool current = saltOf (frame.data()) == currentSalt;
        if (chainEnded)
        {
            // Checked against the checksum its predecessor holds, as its writer chained it.
            Checksum own;
            own.bigEndianWords = checksum.bigEndianWords;
            own.first = bigEndian (previousChecksum.data());
            own.second = bigEndian (previousChecksum.data() + 4);
            own.add (frame.data(), 8);
            own.add (frame.data() + frameHeaderSize, pageSize);
            const bool commits = bigEndian (frame.data() + 4) != 0;
            if (current && commits && own.matches (frame.data() + 16))
                return true;
        }
        else if (! current)
            chainEnded = true;
        else
        {
            checksum.add (frame.data(), 8);
            checksum.add (frame.data() + frameHeaderSize, pageSize);
            if (! checksum.matches (frame.data() + 16))
                chainEnded = true;
            else
                ++chainedFrames;
        }
        std::copy (frame.begin() + 16, frame.begin() + 24, previousChecksum.begin());
    }
    // Frames the writer had committed that the log no longer holds whole: it lost them after
    // they were written (a log cut short, or damaged where nothing was being written).
    if (const auto committed = indexedCommittedFrames (logPath, header.data() + 16); committed && *committed > chainedFrames)
        return true;
    return false;
}
} // namespace Corvane
