#pragma once

#include "Thread/DeletedAtShutdown.h"

#include <map>
#include <optional>
#include <string>

namespace Corvane
{
class StorableObjectBase;

/** The default settings of every storable object type: the bytes of one defaults file per type
    name, a storage container holding an object of that type. The files live in the file system's
    defaults folders "User" and "Factory", named after the type with the extension "defaults";
    a user file takes precedence over a factory file of the same type.

    Not locked: filled at start-up, later changed and read under the object-tree lock. */
class DefaultsManager : public DeletedAtShutdown
{
public:
    /** Makes an empty table; use `getInstance` for the process's one. */
    DefaultsManager();

    /** Frees the table and clears the process's instance when it is this one. */
    ~DefaultsManager() override;

    /** The process's table, created on first use; null when called while it is being created. */
    static DefaultsManager* getInstance();

    /** Scans the "User" folder, then the "Factory" folder; always true. */
    bool scanDefaultsFolders();

    /** Loads every defaults file of the folder and its sub-folders whose type has no entry yet;
        false when the folder cannot be listed (what was loaded stays). */
    bool scanFolder (const std::string& folderPath);

    /** Reads the whole file and makes its bytes the entry of the type. */
    bool loadDefaultsFile (const std::string& typeName, const std::string& filePath);

    /** Copies a defaults file into the "User" (or "Factory") folder, replacing a file of the same
        name, and loads it. `filePath` names the file (and so its type); its bytes are read once,
        from `readFrom` (the same path, or one through a descriptor opened for it). They must be a
        storage container whose payload 0 has the type the name gives; otherwise nothing is copied
        and the answer is false. Errors of the copy itself are thrown
        (std::filesystem::filesystem_error) and leave the folder as it was. */
    bool importDefaultsFile (const std::string& filePath, const std::string& readFrom, bool toUserFolder);

    /** The type name of a defaults file's name: the text before the last ".", when the text after
        it is exactly "defaults"; empty otherwise. */
    static std::string getTypeNameFromFileName (const std::string& fileName);

    /** The bytes loaded for the type, or null. */
    const std::string* findDefaults (const std::string& typeName) const;

    //==============================================================================
    // The defaults operations of storable objects.

    /** True when the table has an entry for the object's type (whether or not it is storable). */
    static bool hasDefaultSettings (const StorableObjectBase& object);

    /** Writes a storable object as its type's user defaults file (replacing the old one only when
        the new one was written completely) and loads the file into the table. */
    static bool writeAsDefaults (StorableObjectBase& object);

    /** A write of an object's user defaults file in three steps, so that nobody waits for its
        syncs with the object-tree lock held: `take` under the lock, `write` holding none, `use`
        under the lock again. */
    struct DefaultsWrite
    {
        std::string typeName;
        std::string path;
        std::string bytes;
    };
    /** Under the object-tree lock: the object as its type's user defaults file; nullopt when it
        is not storable or there is no data folder. */
    static std::optional<DefaultsWrite> takeDefaults (StorableObjectBase& object);
    /** With no lock held: writes the file (replacing the old one only when whole) and syncs it. */
    static bool writeDefaults (const DefaultsWrite& write);
    /** Under the object-tree lock, once written: the bytes become the type's entry. */
    static void useDefaults (DefaultsWrite&& write);

    /** Reads a storable object from its type's entry; false (object unchanged) without one. */
    static bool loadDefaultSettings (StorableObjectBase& object);

private:
    std::map<std::string, std::string> entries;
};
} // namespace Corvane
