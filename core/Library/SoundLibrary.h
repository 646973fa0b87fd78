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
    bool readRecord (std::int64_t rowId, Record& record) override;
    /** The record of the first row holding this UUID; false when not open or there is none. */
    bool readRecord (const Uuid& uuid, Record& record) override;

    // Stand-ins: the library's record, import, export and collection operations come with the
    // later library issues; until then each answers false (or nothing).
    using SoundLibraryBase::duplicateSound;
    using SoundLibraryBase::readMultipleRecords;
    using SoundLibraryBase::updateMetadata;
    /** None yet. */
    std::unique_ptr<SoundDatabaseViewBase> createView (const std::vector<std::int32_t>& readColumns,
                                                       const ZubiProtocolMessage::SoundDatabase::SortCondition& sort,
                                                       const ZubiProtocolMessage::SoundDatabase::SearchCondition& search) override;
    /** None yet. */
    std::unique_ptr<SoundDatabaseViewBase> createView() override;
    /** False until built. */
    bool importFolder (const ImportOptions& options, ImportResult& result) override;
    /** False until built. */
    bool importFile (const ImportOptions& options, ImportResult& result) override;
    /** False until built. */
    bool importFromBuffer (const std::string& buffer, const ImportOptions& options, ImportResult& result) override;
    /** False until built. */
    bool updateObjectInfo (const ObjectInfo& info, std::int64_t& firstUpdatedRowId) override;
    /** False until built. */
    bool importFromBuffer (const std::vector<std::string>& buffers, const ImportOptions& options, ImportResult& result) override;
    /** False until built. */
    bool exportToBuffer (const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers, bool excludeRating) override;
    /** False until built. */
    bool updateObjectInfo (const std::vector<ObjectInfo>& infos, RowIdSet& updated) override;
    /** False until built. */
    bool duplicateSound (const std::vector<std::int64_t>& sourceIds, const DuplicateOptions& options, DuplicateResult& result) override;
    /** False until built. */
    bool deleteSound (const std::vector<std::int64_t>& rowIds) override;
    /** False until built. */
    bool deleteSound (const RowIdSet& rowIds) override;
    /** False until built. */
    bool deleteAllSoundsForType (const std::vector<std::int32_t>& dataTypes) override;
    /** False until built. */
    bool updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record& example) override;
    /** False until built. */
    bool addTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) override;
    /** False until built. */
    bool removeTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) override;
    /** False until built. */
    bool rebuildDatabase (const ImportOptions& options, ImportResult& result) override;
    /** False until built. */
    bool readMultipleRecords (const RowIdSet& rowIds, google::protobuf::RepeatedPtrField<Record>& records) override;
    /** False until built. */
    bool getExampleRecord (const RowIdSet& rowIds, std::set<std::int32_t>& columns, Record& example) override;
    /** False until built. */
    bool getIdsMatchingDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds) override;
    /** False until built. */
    bool getRowIdsForUuids (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& rowIds) override;
    /** False until built. */
    bool getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>& multiSamples, const std::set<std::string>& bankNames) override;
    /** 0 until built. */
    int remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                    std::string& log) override;
    /** False until built. */
    bool getMultiSampleRemapTable (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                   std::map<Uuid, Uuid>& table, std::string& log) override;
    /** False until built. */
    bool getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names) override;
    /** False until built. */
    bool getUniqueStringValues (std::int32_t column, std::set<std::string>& values, std::int32_t dataType) override;
    /** 0 until built. */
    std::uint64_t getTotalWaveMotionDataSize() override;
    /** False until built. */
    bool exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating) override;
    /** False until built. */
    bool getStorageSize (const RowIdSet& rowIds, std::uint64_t& totalBytes) override;

private:
    SoundLibrary() = default;

    std::unique_ptr<SoundDatabase> database;
    std::string dataFolder;
    std::string collectionsFolder;

    static RowIdSet singleRow (std::int64_t rowId);
};
} // namespace Corvane
