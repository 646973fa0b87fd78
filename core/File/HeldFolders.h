#pragma once

#include "File/FolderDescriptor.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace Corvane
{
/** The folders that one walk of a client's folder enters (an import and the reads ahead of it),
    each opened beneath the one above it with no link followed and held open while the walk lasts.
    Each is named by a path through its own descriptor, so that what the walk reads below it is in
    that very folder, whatever becomes of the names that led there; the same folder is named by
    the same path every time it is entered. Thread-safe. */
class HeldFolders
{
public:
    /** The walk's top folder, held open, and the path it was named by, which `displayPath`
        gives back for it. */
    HeldFolders (FolderDescriptor top, std::string topName);

    /** The path through the top folder's descriptor, where the walk begins. */
    const std::string& getTopPath() const noexcept { return topPath; }

    /** Leaves a folder directly in the top folder out of the walk: `enter` never opens it. */
    void leaveOut (const std::string& name);

    /** The path of the folder `name` in the held folder at `folderPath` (a path this gave), opened
        beneath it; empty when it is no folder, a link or left out. */
    std::string enter (const std::string& folderPath, const std::string& name);

    /** `enter` for a walk that may leave folders out (the reads ahead of an import): empty too
        once `maxAhead` folders are held, so that a folder of thousands of folders holds no more
        descriptors than that. */
    std::string enterAhead (const std::string& folderPath, const std::string& name);

    /** Closes a folder that `enter` gave once its walk is over; its path may name another later. */
    void release (const std::string& folderPath);

    /** The most folders `enterAhead` holds. */
    static constexpr std::size_t maxAhead = 256;

    /** Whether `path` (a name in a held folder) is a plain file now, no link. */
    bool isPlainFile (const std::string& path) const;

    /** Opens `path` (a name in a held folder) read-only beneath that folder, a link at its end not
        followed: the descriptor of the plain file, or -1 with errno ELOOP for a link, ENOENT for a
        path in no held folder, EINVAL for anything but a regular file. */
    int openPlainFile (const std::string& path) const;

    /** A path below a held folder as the top's name spells it, for answers and messages; other
        paths as they are. */
    std::string displayPath (const std::string& path) const;

private:
    struct Held
    {
        FolderDescriptor folder;
        /** Below the top: "" for the top, else names joined by "/". */
        std::string relative;
    };

    /** The held folder whose path `path` starts with, and the rest after its "/"; null for none. */
    const Held* findHolder (const std::string& path, std::string& rest) const;
    std::string enterLocked (const std::string& folderPath, const std::string& name);

    std::string topPath, topName;
    std::set<std::string> leftOut;
    mutable std::mutex mutex;
    std::map<std::string, Held> held;
    std::map<std::pair<std::string, std::string>, std::string> entered;
};
} // namespace Corvane
