#pragma once

#include "Utility/Uuid.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
/** The instrument program's library as its data folder holds it, read beside the running program
    (the database's write-ahead log lets a reader in): what the tests of kills and full disks
    compare before and after an operation. */
class StoredSoundFolder
{
public:
    /** Stored content by the UUID text its row holds. */
    using Sounds = std::map<std::string, std::string>;

    /** A set list's stored form under the UUID, marked with the name (and the rating), its own
        name padded by `padding` bytes. */
    static std::string makeSetList (const std::string& name, const Corvane::Uuid& uuid, std::size_t padding, std::uint32_t rating = 0);

    /** Where the library keeps the stored file of the sound with this UUID. */
    static std::filesystem::path storedFilePath (const std::filesystem::path& dataFolder, const Corvane::Uuid& uuid);

    /** The whole file; empty when it cannot be read. */
    static std::string readFile (const std::filesystem::path& path);

    /** Every row's UUID text with its stored file's content (empty for a missing file); the
        database's integrity check answers into `integrity` when given. */
    static Sounds readSounds (const std::filesystem::path& dataFolder, std::string* integrity = nullptr);

    /** Every column of every row (separated by 0x1f), in row order: what a change of the rows is
        compared by. */
    static std::vector<std::string> readRows (const std::filesystem::path& dataFolder);
};
} // namespace CorvaneServerTest
