/*
 * Keeps one map from type name to the container bytes of that type's defaults, and moves those
 * bytes between the defaults folders, the map and objects. Scanning fills the map and keeps the
 * first entry found for a type. Importing and writing go to disk first and change the map once
 * that has succeeded, while loading an object parses the mapped bytes through ObjectFile and opens
 * no file. The static operations reach the map through getInstance and must allow for a null
 * answer.
 */
#include "Storage/DefaultsManager.h"

#include "File/BinaryFileRead.h"
#include "File/FileSystem.h"
#include "Object/StorableObjectBase.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectFile.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
DefaultsManager* instance = nullptr;
// Set around the construction in getInstance, so that a call made from within it answers null
// instead of constructing a second table.
bool creatingInstance = false;

constexpr const char* userKind = "User";
constexpr const char* factoryKind = "Factory";

} // namespace

DefaultsManager::DefaultsManager() = default;

DefaultsManager::~DefaultsManager()
{
    // A table made directly through the public constructor must not clear the pointer to the
    // shared one. Once the shared one is gone, the next getInstance call makes a new, empty table.
    if (instance == this)
        instance = nullptr;
}

DefaultsManager* DefaultsManager::getInstance()
{
    if (instance == nullptr && ! creatingInstance)
    {
        creatingInstance = true;
        instance = new DefaultsManager();
        creatingInstance = false;
    }

    return creatingInstance ? nullptr : instance;
}

bool DefaultsManager::scanDefaultsFolders()
{
    if (auto* fileSystem = FileSystem::getInstance(); fileSystem != nullptr && ! fileSystem->getRootPath().empty())
    {
        // The order gives the precedence: a type loaded here is skipped by the factory scan below.
        // The answers are dropped, so a missing user folder does not keep the factory files from
        // loading.
        scanFolder (fileSystem->getDefaultsFolder (userKind));
        scanFolder (fileSystem->getDefaultsFolder (factoryKind));
    }

    return true;
}

bool DefaultsManager::scanFolder (const std::string& folderPath)
{
    try
    {
        for (const auto& entry : fs::directory_iterator (folderPath))
        {
            if (entry.is_directory())
            {
                // A sub-folder that cannot be listed ends its own scan, not this one. Its name is
                // no part of the key, so files of one type in two sub-folders compete for one
                // entry, and which is met first depends on the unspecified order of
                // directory_iterator.
                scanFolder (entry.path().string());
                continue;
            }

            const auto typeName = getTypeNameFromFileName (entry.path().filename().string());

            // An existing entry is left alone, so scanning again does not refresh a type that is
            // already loaded.
            if (! typeName.empty() && entries.find (typeName) == entries.end())
                loadDefaultsFile (typeName, entry.path().string());
        }

        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool DefaultsManager::loadDefaultsFile (const std::string& typeName, const std::string& filePath)
{
    BinaryFileRead file;
    std::string bytes;

    if (! file.open (filePath) || ! file.readWholeFile (bytes))
        return false;

    // Replaces whatever entry the type has; scanFolder makes the check for an existing one. The
    // bytes are not parsed until loadDefaultSettings reads an object from them.
    entries[typeName] = std::move (bytes);
    return true;
}

bool DefaultsManager::importDefaultsFile (const std::string& filePath, const std::string& readFrom, bool toUserFolder)
{
    const auto fileName = fs::path (filePath).filename().string();
    const auto typeName = getTypeNameFromFileName (fileName);

    if (typeName.empty())
        return false;

    // Read once: the bytes checked are the bytes copied and loaded, whatever the name leads to by
    // then. Only the container is held and copied, never what a file has after it (a sparse
    // file's holes), and one larger than a container can be is refused before it is read.
    BinaryFileRead file;
    std::string bytes;

    if (! file.open (readFrom))
        return false;
    // Walks the listed records through an input of its own and answers where the last one ends, or
    // -1. A file of 5000 bytes whose container ends at 1200 gives 1200, and that many bytes are
    // read below. The int32 limit is the one the buffer readers put on their input.
    const auto length = readContainerLength (readFrom);
    if (length <= 0 || length > std::numeric_limits<std::int32_t>::max() || length > file.getSize())
        return false;
    bytes.resize (static_cast<std::size_t> (length));
    if (! file.read (bytes.data(), bytes.size()))
        return false;

    // A file that is not this type's container must not replace a good defaults file.
    std::string storedTypeName;

    if (! readStoredTypeNameFromBuffer (bytes, storedTypeName) || storedTypeName != typeName)
        return false;

    auto* fileSystem = FileSystem::getInstance();

    if (fileSystem == nullptr || fileSystem->getRootPath().empty())
        return false;

    const auto target = fs::path (fileSystem->getDefaultsFolder (toUserFolder ? userKind : factoryKind)) / fileName;
    // Thrown rather than answered as false, so the caller can tell a failed copy from a refused
    // file. The table still has its old entry at this point.
    if (! fileSystem->replaceFile (target.string(), bytes))
        throw fs::filesystem_error ("the defaults file cannot be replaced", target, std::make_error_code (std::errc::io_error));

    entries[typeName] = std::move (bytes);
    return true;
}

std::string DefaultsManager::getTypeNameFromFileName (const std::string& fileName)
{
    // "Lead.v2.defaults" gives "Lead.v2", while "Lead.Defaults" gives an empty name because the
    // comparison is case-sensitive. ".defaults" also ends up empty, which callers treat as no
    // defaults file.
    const auto dot = fileName.rfind ('.');

    if (dot == std::string::npos || fileName.compare (dot + 1, std::string::npos, "defaults") != 0)
        return {};

    return fileName.substr (0, dot);
}

const std::string* DefaultsManager::findDefaults (const std::string& typeName) const
{
    // The pointer leads into the map: it lasts while the entry exists, but the text behind it
    // changes when the type gets new defaults.
    const auto found = entries.find (typeName);
    return found != entries.end() ? &found->second : nullptr;
}

bool DefaultsManager::hasDefaultSettings (const StorableObjectBase& object)
{
    auto* manager = getInstance();
    return manager != nullptr && manager->findDefaults (object.getTypeName()) != nullptr;
}

bool DefaultsManager::writeAsDefaults (StorableObjectBase& object)
{
    auto write = takeDefaults (object);
    if (! write || ! writeDefaults (*write))
        return false;
    useDefaults (std::move (*write));
    return true;
}

std::optional<DefaultsManager::DefaultsWrite> DefaultsManager::takeDefaults (StorableObjectBase& object)
{
    auto* manager = getInstance();
    auto* fileSystem = FileSystem::getInstance();

    if (! object.isStorable() || manager == nullptr || fileSystem == nullptr || fileSystem->getRootPath().empty())
        return std::nullopt;

    DefaultsWrite write;
    write.typeName = object.getTypeName();
    write.path = fileSystem->getDefaultsFile (userKind, write.typeName);
    // Serialised into memory here, so that writeDefaults needs neither the object nor the table.
    // No description is stored with defaults.
    if (! ObjectFile::writeToBuffer (object, write.bytes, nullptr))
        return std::nullopt;
    return write;
}

bool DefaultsManager::writeDefaults (const DefaultsWrite& write)
{
    // A failed write leaves the old defaults in place.
    auto* fileSystem = FileSystem::getInstance();
    return fileSystem != nullptr && fileSystem->replaceFile (write.path, write.bytes);
}

void DefaultsManager::useDefaults (DefaultsWrite&& write)
{
    if (auto* manager = getInstance())
        manager->entries[write.typeName] = std::move (write.bytes);
}

bool DefaultsManager::loadDefaultSettings (StorableObjectBase& object)
{
    auto* manager = getInstance();

    if (manager == nullptr || ! object.isStorable())
        return false;

    // An entry alone is not enough: its bytes must still pass the header check for the object's
    // type and readable versions.
    const auto* bytes = manager->findDefaults (object.getTypeName());
    return bytes != nullptr && ObjectFile::readFromFileBuffer (object, *bytes, nullptr);
}
} // namespace Corvane
