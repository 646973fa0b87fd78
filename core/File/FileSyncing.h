#pragma once

#include <functional>
#include <string>

/** What makes a written file durable: its data and the folder entries that name it brought to the
    disk, so that a power cut after an answer finds what the answer said was stored. Paths are UTF-8
    text; none throws. */
namespace Corvane
{
/** Brings a file's data (its size with it) to the disk; false when it cannot be opened or synced. */
bool syncFileData (const std::string& path);

/** Brings a folder's entries to the disk; false when it cannot be opened or synced. */
bool syncFolder (const std::string& folder);

/** `syncFileData` of a file held open; path names it to the observer. */
bool syncOpenFileData (int descriptor, const std::string& path);

/** `syncFolder` of a folder held open; path names it to the observer. */
bool syncOpenFolder (int descriptor, const std::string& path);

/** `syncFolder` of the folder holding path. */
bool syncFolderOf (const std::string& path);

/** Brings everything written to the file system holding the folder to the disk, in one call
    (a sync of each file and folder of a large request costs as much as hundreds of these). */
bool syncFileSystemOf (const std::string& folder);

/** Makes the folder and every missing one above it, syncing the folder above each one it made,
    so that a new file's entry is not lost with its folder. False when a folder cannot be made or
    synced; true when it was there already. */
bool createFoldersSynced (const std::string& folder);

/** For tests: called with each path before `syncFileData`, `syncFolder` or `syncFileSystemOf`
    syncs it; answering false fails that sync. Empty: none. */
void setFileSyncObserver (std::function<bool (const std::string& path)> observer);

/** How a writer leaves its file: synced before it answers, or synced later by its caller, which
    syncs many together (the sound library's stored files), or with its data synced and its name
    left to the caller, which renames it again and then syncs the folder once (a safe save). */
enum class FileSync
{
    synced,
    byCaller,
    dataOnly
};
} // namespace Corvane
