#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{
/** Room the sound library keeps on its disk for deletions: a file whose blocks are taken, given up
    when a deletion finds the disk without room for the log frames its commit writes, so that a
    full disk can still be emptied through the library. */
class SpaceReserve
{
public:
    /** The size of the file. */
    static constexpr std::uint64_t bytes = 1u << 20;

    /** Where the file lies (empty: nowhere, nothing is kept); nothing is made yet. */
    void setPath (std::string filePath) { path = std::move (filePath); }
    /** Where the file lies. */
    const std::string& getPath() const noexcept { return path; }

    /** Makes the file where it is missing and the disk has room for it beside what a full disk
        keeps free; answers whether it is there afterwards. Anything else in its place (a folder,
        a link) is set aside first, and said so. */
    bool keep();

    /** Removes the file when it is there; answers whether it went. */
    bool giveUp();

    /** Whether the file is there, whole, as a file of its own (not a link). */
    bool isHeld() const;

private:
    // Renames what is not the reserve's file out of its place; false when it cannot.
    bool setAsideWhatIsInItsPlace();

    std::string path;
};
} // namespace Corvane
