#pragma once

#include <filesystem>
#include <string>

namespace CorvaneTest
{
/** A fresh, empty folder under the system's temporary folder, removed with everything in it
    when the object goes. Its path is canonical (no links), so that paths built from it compare
    equal to the paths the code under test resolves. */
class TemporaryFolder
{
public:
    /** Creates the folder. */
    TemporaryFolder();

    /** Removes the folder and its contents. */
    ~TemporaryFolder();

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    /** The folder. */
    const std::filesystem::path& path() const noexcept { return folder; }

    /** The path of an entry inside the folder, as text. */
    std::string operator/ (const std::string& relative) const { return (folder / relative).string(); }

    /** Writes bytes to a file inside the folder (creating its folders) and answers its path. */
    std::string writeFile (const std::string& relative, const std::string& bytes) const;

    /** The whole contents of a file; empty when it cannot be read. */
    static std::string readFile (const std::string& path);

private:
    std::filesystem::path folder;
};
} // namespace CorvaneTest
