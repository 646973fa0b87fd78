/*
 * Makes a uniquely named folder for a test, and removes it with its contents in the destructor.
 */
#include "TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace CorvaneTest
{
TemporaryFolder::TemporaryFolder()
{
    // `mkdtemp` replaces the X's in this very string, which afterwards holds the path of the new
    // folder.
    auto pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();

    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary folder");

    folder = std::filesystem::canonical (pattern);
}

TemporaryFolder::~TemporaryFolder()
{
    // Errors go into this code and are dropped, since a destructor must not throw. The owner's
    // rights come back first, as a folder that a test made read-only could not be emptied.
    std::error_code ignored;
    std::filesystem::permissions (folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all (folder, ignored);
}

std::string TemporaryFolder::writeFile (const std::string& relative, const std::string& bytes) const
{
    const auto file = folder / relative;
    std::filesystem::create_directories (file.parent_path());
    std::ofstream stream (file, std::ios::binary | std::ios::trunc);
    stream.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    return file.string();
}

std::string TemporaryFolder::readFile (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
}
} // namespace CorvaneTest
