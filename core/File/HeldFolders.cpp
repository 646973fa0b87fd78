/*
 * Keeps a table of open folders, keyed by the path through each one's own descriptor, and looks
 * names up beneath those descriptors. The constructor puts the top in the table; a folder can be
 * entered only while its parent is held there. The file queries split a path into its holder and
 * the rest, then work on the holder's descriptor. The private helpers take no lock and rely on the
 * caller holding the mutex.
 */
#include "File/HeldFolders.h"

#include "File/FileOpening.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace Corvane
{
HeldFolders::HeldFolders (FolderDescriptor top, std::string name) : topPath (top.viaDescriptor()), topName (std::move (name))
{
    // With an empty top path nothing is held, so no folder can ever be entered.
    if (! topPath.empty())
        held.emplace (topPath, Held { std::move (top), {} });
}

void HeldFolders::leaveOut (const std::string& name)
{
    const std::lock_guard lock (mutex);
    leftOut.insert (name);
}

std::string HeldFolders::enter (const std::string& folderPath, const std::string& name)
{
    const std::lock_guard lock (mutex);
    return enterLocked (folderPath, name);
}

std::string HeldFolders::enterAhead (const std::string& folderPath, const std::string& name)
{
    const std::lock_guard lock (mutex);
    // The top counts too: with it and 256 folders held the size is 257 and a new folder is
    // refused, while one already entered is still answered.
    if (held.size() > maxAhead && entered.count ({ folderPath, name }) == 0)
        return {};
    return enterLocked (folderPath, name);
}

void HeldFolders::release (const std::string& folderPath)
{
    const std::lock_guard lock (mutex);
    if (folderPath == topPath || held.erase (folderPath) == 0)
        return;
    // Without this, entering the name again would answer the path of a closed descriptor.
    std::erase_if (entered, [&folderPath] (const auto& entry) { return entry.second == folderPath; });
}

std::string HeldFolders::enterLocked (const std::string& folderPath, const std::string& name)
{
    const auto parent = held.find (folderPath);

    // A name left out counts only directly in the top: "cache" left out there can still be entered
    // in "a".
    if (parent == held.end() || name.empty() || name == "." || name == ".." || name.find ('/') != std::string::npos
        || (parent->second.relative.empty() && leftOut.count (name) != 0))
        return {};

    if (const auto known = entered.find ({ folderPath, name }); known != entered.end())
        return known->second;

    auto folder = parent->second.folder.openFolder (name);

    if (! folder.isOpen())
        return {};

    // Taken before the folder is moved into the table.
    const auto path = folder.viaDescriptor();
    const auto relative = parent->second.relative.empty() ? name : parent->second.relative + "/" + name;
    held.emplace (path, Held { std::move (folder), relative });
    entered.emplace (std::pair (folderPath, name), path);
    return path;
}

const HeldFolders::Held* HeldFolders::findHolder (const std::string& path, std::string& rest) const
{
    const auto slash = path.rfind ('/');

    if (slash == std::string::npos)
        return nullptr;

    // A held folder's own path, or a name in it.
    if (const auto folder = held.find (path); folder != held.end())
    {
        rest.clear();
        return &folder->second;
    }

    const auto folder = held.find (path.substr (0, slash));

    if (folder == held.end())
        return nullptr;

    rest = path.substr (slash + 1);
    return &folder->second;
}

bool HeldFolders::isPlainFile (const std::string& path) const
{
    const std::lock_guard lock (mutex);
    std::string name;
    const auto* holder = findHolder (path, name);
    struct stat status {};
    return holder != nullptr && ! name.empty() && ::fstatat (holder->folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG (status.st_mode);
}

int HeldFolders::openPlainFile (const std::string& path) const
{
    const std::lock_guard lock (mutex);
    std::string name;
    const auto* holder = findHolder (path, name);
    if (holder == nullptr || name.empty())
    {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK, opening a named pipe that nobody writes to would wait here with the
    // mutex held.
    return keepRegularFile (holder->folder.openBeneath (name, O_RDONLY | O_NONBLOCK));
}

std::string HeldFolders::displayPath (const std::string& path) const
{
    const std::lock_guard lock (mutex);
    std::string rest;
    const auto* holder = findHolder (path, rest);

    if (holder == nullptr)
        return path;

    auto display = topName;

    // Top "/music", relative "a/b" and rest "x.wav" give "/music/a/b/x.wav"; a top of "/" gets no
    // second slash.
    for (const std::string* part : { &holder->relative, static_cast<const std::string*> (&rest) })
        if (! part->empty())
            display += (display.empty() || display.back() == '/' ? "" : "/") + *part;

    return display;
}
} // namespace Corvane
