#pragma once

#include <filesystem>
#include <string>

namespace CorvaneServerTest
{
/** Checks of a sound library that no program has open any more, as a stopped instrument left it. */
struct StoredLibraryCheck
{
    /** What SQLite's integrity check says of the data folder's database ("ok" when it is intact). */
    static std::string integrity (const std::filesystem::path& dataFolder);

    /** Opens the library and checks each row's stored file: there, readable, with its object
        information naming the row's sound. Each of the first ten faults is a test failure; answers
        how many rows have a fault, and the rows there are in `rows`. */
    static int brokenStoredFiles (const std::filesystem::path& dataFolder, std::size_t& rows);
};
} // namespace CorvaneServerTest
