/*
 * Saves a snapshot's files side by side and remembers, per path, the generation and bytes last
 * saved there. That record decides which files the next write may leave out, so it is read and
 * changed only while `turn` is held.
 */
#include "Engine/SettingsWriter.h"

#include "File/FileSystem.h"

#include <exception>
#include <system_error>
#include <thread>

namespace Corvane
{
std::uint64_t SettingsWriter::nextGeneration() noexcept
{
    return lastGeneration.fetch_add (1) + 1;
}

bool SettingsWriter::isOnDisk (const File& file, std::uint64_t generation, Unchanged unchanged) const
{
    const auto found = saved.find (file.path);
    if (found == saved.end())
        return false;
    // With generation 7 saved, a snapshot of generation 5 leaves the file alone; an equal
    // generation goes on to the byte comparison.
    if (found->second.generation > generation)
        return true;
    std::uint64_t size = 0;
    return unchanged == Unchanged::passedBy && found->second.bytes == file.bytes
        && FileSystem::getInstance()->getFileSize (file.path, size) && size == file.bytes.size();
}

bool SettingsWriter::write (const Snapshot& snapshot, Unchanged unchanged)
{
    const std::lock_guard lock (turn);
    std::vector<const File*> toSave;
    for (const auto& file : snapshot.files)
        if (! isOnDisk (file, snapshot.generation, unchanged))
            toSave.push_back (&file);

    // Each save waits for its own syncs; side by side, the write waits for one file's.
    std::vector<char> savedOk (toSave.size(), 0);
    const auto save = [&] (std::size_t index)
    {
        // An exception leaving a thread's function would end the process, so it becomes a failed
        // save. Each call writes its own char, which threads may do at once without a lock.
        try
        {
            savedOk[index] = FileSystem::getInstance()->saveSafely (toSave[index]->bytes, toSave[index]->path) ? 1 : 0;
        }
        catch (const std::exception&)
        {
            savedOk[index] = 0;
        }
    };
    {
        // The inner block ends by joining these threads, so `savedOk` is complete before it is
        // read below.
        std::vector<std::jthread> others;
        for (std::size_t i = 1; i < toSave.size(); ++i)
        {
            try
            {
                others.emplace_back (save, i);
            }
            catch (const std::system_error&)
            {
                // Without a new thread the file is saved here, only later than the others.
                save (i);
            }
        }
        if (! toSave.empty())
            save (0);
    }

    bool allSaved = snapshot.whole;
    for (std::size_t i = 0; i < toSave.size(); ++i)
    {
        // A file not saved is written again next time, whatever it held before.
        if (savedOk[i] != 0)
            saved[toSave[i]->path] = { snapshot.generation, toSave[i]->bytes };
        else
            saved.erase (toSave[i]->path);
        allSaved = allSaved && savedOk[i] != 0;
    }
    return allSaved;
}
} // namespace Corvane
