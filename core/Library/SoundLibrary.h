#pragma once

#include "Library/SoundLibraryBase.h"
#include "Thread/DeletedAtShutdown.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class SoundDatabase;

/** The instrument side's store of sounds: the sound database plus a folder tree holding the
    stored file of every sound, named by its UUID. One per process, reached through `getInstance`.

    Stand-in: opens the database and places files by UUID, reads records and announces the
    writes of the database objects; the sound-library issue completes it (opening with its
    folders and preferences, collections, import, export, views). Until `open` runs it has no
    database, and every look-up finds nothing. */
class SoundLibrary : public SoundLibraryBase, public DeletedAtShutdown
{
public:
    /** The process's library, created (with nothing opened) on the first call. */
    static SoundLibrary* getInstance();
    /** The library when it was created already, else null (nothing is created). */
    static SoundLibrary* getInstanceIfCreated();

    /** Clears the process-wide pointer. */
    ~SoundLibrary() override;

    /** Opens (creating when missing) "Internal/Database/corvane.db" below the data root and
        places stored files below it; replaces a database opened before. False, with no database,
        when the root is empty or the file cannot be opened. */
    bool open (const std::string& rootPath);
    /** Closes the database; look-ups find nothing afterwards. */
    void close();

    /** The sound database, or null when the library is not open. */
    SoundDatabase* getDatabase() const noexcept { return database.get(); }

    /** Where the stored file of a UUID lives: sample-bank collections and monolithic PCM files
        in "Internal/Collections/Sample/OO-IIII", everything else in "Internal/Database/Data/XX";
        empty when the library is not open. */
    std::string getFilePathForUuid (const Uuid& uuid) const;
    /** The two upper-case hex digits of the sum of a UUID's bytes, modulo 256. */
    static std::string getDataFolderName (const Uuid& uuid);

    /** Tells the listeners `soundsAdded` with this one row id. */
    void notifySoundAdded (std::int64_t rowId);
    /** Tells the listeners `soundsChanged` with this one row id. */
    void notifySoundChanged (std::int64_t rowId);

    /** The record of a row; false when not open or there is no such row. */
    bool readRecord (std::int64_t rowId, ZubiProtocolMessage::SoundDatabase::Record& record) override;
    /** The record of the first row holding this UUID; false when not open or there is none. */
    bool readRecordByUuid (const Uuid& uuid, ZubiProtocolMessage::SoundDatabase::Record& record) override;

private:
    SoundLibrary() = default;

    std::unique_ptr<SoundDatabase> database;
    std::string dataFolder;
    std::string collectionsFolder;

    static RowIdSet singleRow (std::int64_t rowId);
};
} // namespace Corvane
