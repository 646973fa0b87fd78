#pragma once

#include "Object/ObjectReference.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class FileSystemBase;
class Object;
class SoundLibraryBase;

/** How services, undo actions, the clipboard and proxies find objects by id or path; implemented
    by the object server and by the client connection. Every reference answered carries one
    reference that the caller owns. */
class ObjectDirectory
{
public:
    /** Destroys the directory. */
    virtual ~ObjectDirectory() = default;

    /** The live object with this id, or a null reference. */
    virtual ObjectReference<Object> findObjectById (std::int64_t id) = 0;

    /** The object at this full path ("|" is the root), or a null reference. */
    virtual ObjectReference<Object> findObjectByPath (const std::string& fullPath) = 0;

    /** Appends one entry per path: the object, or a null reference when the path does not resolve. */
    virtual void findObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects) = 0;

    /** Appends the object at the path and everything below it, depth first; nothing when the path
        does not resolve. */
    virtual void collectObjectsBelowPath (const std::string& path, std::vector<ObjectReference<Object>>& objects) = 0;

    /** The file system. */
    virtual FileSystemBase* getFileSystem() = 0;

    /** The sound library. */
    virtual SoundLibraryBase* getSoundLibrary() = 0;

    /** The sound library, held for as long as the caller keeps it: work that may outlast the
        connection it runs through holds this instead of the plain pointer. Here it does not own
        the library, which lives as long as the directory. */
    virtual std::shared_ptr<SoundLibraryBase> shareSoundLibrary()
    {
        return std::shared_ptr<SoundLibraryBase> (std::shared_ptr<SoundLibraryBase>(), getSoundLibrary());
    }

    /** The product's name. */
    virtual std::string getProductName() = 0;

    /** The product's name code. */
    virtual std::string getProductNameCode() = 0;

    /** The product's version. */
    virtual std::string getProductVersion() = 0;

    /** The system architecture the product runs on. */
    virtual std::string getSystemArchitecture() = 0;
};
} // namespace Corvane
