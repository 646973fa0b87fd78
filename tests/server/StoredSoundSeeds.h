#pragma once

#include "InstrumentConnection.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace CorvaneServerTest
{
/** Stored sounds of every kind the instrument program keeps in its library, as it exports them:
    each object of the current performance that has a place in the library is written there and
    read back with ExportToBuffer. Copies of them fill a library with sounds it can load. */
class StoredSoundSeeds
{
public:
    /** Writes every database object of the program's current performance to its library and
        answers the stored files (one per object, with its object information). */
    static std::vector<std::string> collect (InstrumentConnection& client);

    /** A copy of a stored sound under a new random UUID and this name; its body is unchanged. */
    static std::string copyOf (const std::string& sound, const std::string& name, std::mt19937_64& random);

    /** Imports `count` copies of the seeds, taken in turn and named "<prefix> <n>", in requests
        of at most 1 MiB; answers the row ids the program gave them. */
    static std::vector<std::int64_t> fill (InstrumentConnection& client, const std::vector<std::string>& seeds, int count,
                                           const std::string& prefix, std::mt19937_64& random);
};
} // namespace CorvaneServerTest
