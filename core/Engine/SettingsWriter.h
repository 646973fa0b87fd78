#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
/** Writes the engine's settings files from bytes taken beforehand, under the object tree's lock,
    so that no lock an edit needs is held while the disk syncs. Each file is saved safely (a
    temporary file, synced, renamed, its folder synced); the files of one write are saved side by
    side, so that a slow disk costs one file's syncs, not their sum. One write at a time. */
class SettingsWriter
{
public:
    /** One settings file: where it goes and what it holds. */
    struct File
    {
        std::string path;
        std::string bytes;
    };

    /** The files as they are now; `generation` orders them, the later taken the higher. */
    struct Snapshot
    {
        std::uint64_t generation = 0;
        std::vector<File> files;
        bool whole = true; // false when a file's bytes could not be taken: the write fails then
    };

    /** What becomes of a file whose bytes are those last saved there. */
    enum class Unchanged
    {
        saved,   // saved again
        passedBy // passed by while the file still has their size
    };

    /** The generation of a snapshot taken now; the caller holds what keeps the files' objects
        still while it takes their bytes. */
    std::uint64_t nextGeneration() noexcept;

    /** Saves the snapshot's files. A file is passed by when a later snapshot's bytes are on the
        disk already, and as `unchanged` says when its bytes are those last saved there. Answers
        false when a file could not be saved. */
    bool write (const Snapshot& snapshot, Unchanged unchanged);

private:
    struct Saved
    {
        std::uint64_t generation = 0;
        std::string bytes;
    };

    bool isOnDisk (const File& file, std::uint64_t generation, Unchanged unchanged) const;

    std::mutex turn; // one write at a time, so that an older snapshot never replaces a newer one
    std::atomic<std::uint64_t> lastGeneration { 0 };
    std::map<std::string, Saved> saved; // per path, under `turn`
};
} // namespace Corvane
