#pragma once

#include "Storage/ObjectInfo.pb.h"
#include "Container/ListenerList.h"
#include "Container/SparseSet.h"
#include "Database/SoundDatabaseRecord.pb.h"
#include "Database/SoundDatabaseSearchCondition.pb.h"
#include "Database/SoundDatabaseSortCondition.pb.h"
#include "Library/SoundDatabaseViewBase.h"
#include "Utility/Uuid.h"

#include <Poco/Path.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
class GlobalProgressItem;
class HeldFolders;
class ProductContext;

/** The one interface through which the system uses a sound library: the instrument's library
    over its sound database, and the editor's proxy of an instrument's library over the
    sound-library service. Operations answer true on success and fill their out-parameters; the
    listeners hear of every change.

    The interface carries no database-library type, so the editor's client library implements it
    without the database. */
class SoundLibraryBase
{
public:
    /** A set of row ids. */
    using RowIdSet = SparseSet<std::int64_t>;
    /** A record of the sound database. */
    using Record = ZubiProtocolMessage::SoundDatabase::Record;
    /** The object information of a stored sound. */
    using ObjectInfo = ZubiProtocolMessage::ObjectInfo;

    /** What the library knows of one sample collection. */
    struct SampleCollectionInfo
    {
        /** The collection's name. */
        std::string name;
        /** The name of the collection's owner. */
        std::string ownerName;
        /** The bytes its files take in storage. */
        std::uint64_t storageSizeBytes = 0;
        /** The bytes its samples take in sample memory. */
        std::uint64_t ramSizeBytes = 0;
        /** Whether it is loaded into sample memory at start. */
        bool preload = false;
    };

    /** What an export to a folder takes. */
    struct ExportOptions
    {
        /** Parent of the progress items; may be null. */
        ProductContext* systemRoot = nullptr;
        /** The destination folder; one without a folder component gives the dated default folder
            "External/Export/YYYYMMDD_hhmmss". */
        std::string folderPath;
        /** The copies carry only the sound's identity as object information. */
        bool identityInfoOnly = false;
        /** Only the object information is written, as a ".ObjectInfo" file. */
        bool objectInfoOnly = false;
    };

    /** What an import takes. */
    struct ImportOptions
    {
        /** The file or folder to import. */
        Poco::Path path;
        /** The set list the client asks to create (the local import does not read it). */
        std::string soundListNameToCreate;
        /** The instrument's system root: parent of progress items, owner of the object-tree lock. */
        ProductContext* systemRoot = nullptr;
        /** Advanced while files are copied; may be null. */
        GlobalProgressItem* progress = nullptr;
        /** Imported sounds get new UUIDs and unique names instead of replacing existing ones. */
        bool makeUnique = false;
        /** The imported rating is not taken over. */
        bool ignoreRating = false;
        /** Sample banks imported from files are preloaded. */
        bool forcePreload = false;
        /** Nothing is written and no listener is called; results are computed only. */
        bool dryRun = false;
        /** Allows importing from inside the library's own internal folder. */
        bool allowInternalSource = false;
        /** Files are moved into the library instead of copied. */
        bool moveFiles = false;
        /** The folders of a client's folder import, held open (its path is their top's); null:
            the folders are entered by their paths. */
        HeldFolders* heldFolders = nullptr;
    };

    /** One record an import wrote or would write. */
    struct ImportedRecordEntry
    {
        /** The sound's UUID. */
        Uuid uuid;
        /** Its row id. */
        std::int64_t rowId = 0;
        /** The files it came from. */
        std::vector<std::string> files;
        /** Per file, whether its content differed from the library's. */
        std::vector<bool> fileDifferences;
        /** The sound's name. */
        std::string name;
        /** Files of one UUID with different contents were met. */
        bool hasVariation = false;
        /** An existing record was updated. */
        bool isUpdated = false;
        /** The record existed before. */
        bool alreadyExisted = false;
    };

    /** What an import did. */
    struct ImportResult
    {
        /** Files imported. */
        std::int32_t numFilesImported = 0;
        /** Records added. */
        std::int32_t numRecordsImported = 0;
        /** Records updated. */
        std::int32_t numRecordsUpdated = 0;
        /** Records whose object information alone was updated. */
        std::int32_t numObjectInfosUpdated = 0;
        /** Sample-bank files imported. */
        std::int32_t numPcmBankFilesImported = 0;
        /** Files that were not imported. */
        std::vector<std::string> skippedFiles;
        /** The records written. */
        std::vector<ImportedRecordEntry> importedRecords;
    };

    /** What a duplication takes. */
    struct DuplicateOptions
    {
        /** The instrument's system root, used when copying files. */
        ProductContext* systemRoot = nullptr;
        /** The copy gets a unique name. */
        bool rename = false;
        /** The copy is not write-protected. */
        bool clearWriteProtect = false;
    };

    /** What a duplication did, one entry per source id in order. */
    struct DuplicateResult
    {
        /** The new row ids; 0 where the copy failed. */
        std::vector<std::int64_t> resultIds;
        /** The source ids whose copy failed. */
        std::vector<std::int64_t> failedIds;
        /** The new UUIDs; null where the copy failed. */
        std::vector<Uuid> resultUuids;
    };

    /** What an update of a program in performances did, one entry per performance. */
    struct UpdateProgramInPerformanceResult
    {
        /** One performance handled. */
        struct Entry
        {
            /** The performance's row. */
            std::int64_t performanceRowId = 0;
            /** The row of its backup; 0 when none was made. */
            std::int64_t backupRowId = 0;
            /** Its program names before the update. */
            std::vector<std::string> oldProgramNames;
            /** Its program names after the update. */
            std::vector<std::string> newProgramNames;
        };

        /** The performances handled. */
        std::vector<Entry> entries;
    };

    /** Hears the changes of a library. Every callback does nothing by default; none is called
        with the library's listener lock held, so a callback may call the library and add or
        remove listeners. */
    class Listener
    {
    public:
        /** Destroys the listener; it must have left the libraries it listens to. */
        virtual ~Listener() = default;
        /** Sample collections were registered. */
        virtual void sampleCollectionAdded (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections);
        /** Sample collections were deleted. */
        virtual void sampleCollectionRemoved (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections);
        /** A collection's preload flag changed. */
        virtual void sampleCollectionPreloadChanged (SoundLibraryBase& library, const Uuid& collection, bool preload);
        /** Records were added. */
        virtual void soundsAdded (SoundLibraryBase& library, const RowIdSet& rowIds);
        /** Records were deleted. */
        virtual void soundsRemoved (SoundLibraryBase& library, const RowIdSet& rowIds);
        /** Records or their stored files changed. */
        virtual void soundsChanged (SoundLibraryBase& library, const RowIdSet& rowIds);
        /** The library is being destroyed; the last callback from it. */
        virtual void soundLibraryDeleted (SoundLibraryBase& library);
        /** The stored file of one record was replaced, or only its object information (metadataOnly). */
        virtual void storedObjectChanged (SoundLibraryBase& library, std::int64_t rowId, bool metadataOnly);
    };

    SoundLibraryBase() = default;
    /** Tells every listener `soundLibraryDeleted`. */
    virtual ~SoundLibraryBase();

    SoundLibraryBase (const SoundLibraryBase&) = delete;
    SoundLibraryBase& operator= (const SoundLibraryBase&) = delete;

    //==============================================================================
    /** A new view of the rows matching the search condition in the sort condition's order,
        reading these columns (all for none); the caller owns it. */
    virtual std::unique_ptr<SoundDatabaseViewBase> createView (const std::vector<std::int32_t>& readColumns,
                                                               const ZubiProtocolMessage::SoundDatabase::SortCondition& sort,
                                                               const ZubiProtocolMessage::SoundDatabase::SearchCondition& search) = 0;
    /** A new view of the whole table; the caller owns it. */
    virtual std::unique_ptr<SoundDatabaseViewBase> createView() = 0;
    /** Imports every file of a folder. */
    virtual bool importFolder (const ImportOptions& options, ImportResult& result) = 0;
    /** Imports one file. */
    virtual bool importFile (const ImportOptions& options, ImportResult& result) = 0;
    /** Imports one stored file held in memory. */
    virtual bool importFromBuffer (const std::string& buffer, const ImportOptions& options, ImportResult& result) = 0;
    /** Replaces the object information of the rows of its UUID; `firstUpdatedRowId` names the first. */
    virtual bool updateObjectInfo (const ObjectInfo& info, std::int64_t& firstUpdatedRowId) = 0;
    /** Imports stored files held in memory. */
    virtual bool importFromBuffer (const std::vector<std::string>& buffers, const ImportOptions& options, ImportResult& result) = 0;
    /** The stored files of rows, one buffer per row, optionally without their rating. */
    virtual bool exportToBuffer (const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers, bool excludeRating) = 0;
    /** Replaces object information by UUID; `updated` holds the rows that changed. */
    virtual bool updateObjectInfo (const std::vector<ObjectInfo>& infos, RowIdSet& updated) = 0;
    /** Copies sounds to new rows and files. */
    virtual bool duplicateSound (const std::vector<std::int64_t>& sourceIds, const DuplicateOptions& options, DuplicateResult& result) = 0;
    /** Deletes sounds, rows and files. */
    virtual bool deleteSound (const std::vector<std::int64_t>& rowIds) = 0;
    /** Deletes sounds, rows and files. */
    virtual bool deleteSound (const RowIdSet& rowIds) = 0;
    /** Deletes every sound of these data types. */
    virtual bool deleteAllSoundsForType (const std::vector<std::int32_t>& dataTypes) = 0;
    /** Sets the chosen columns of the rows (and their stored files) to the example record's values. */
    virtual bool updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record& example) = 0;
    /** Adds tags to the rows. */
    virtual bool addTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) = 0;
    /** Removes tags from the rows. */
    virtual bool removeTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) = 0;
    /** Empties the database and imports the library's own files again. */
    virtual bool rebuildDatabase (const ImportOptions& options, ImportResult& result) = 0;
    /** The record of the sound with this UUID; false when there is none. */
    virtual bool readRecord (const Uuid& uuid, Record& record) = 0;
    /** The record of a row; false when there is no such row. */
    virtual bool readRecord (std::int64_t rowId, Record& record) = 0;
    /** Appends the records of the rows. */
    virtual bool readMultipleRecords (const RowIdSet& rowIds, google::protobuf::RepeatedPtrField<Record>& records) = 0;
    /** A record holding the values the rows share in the asked columns; `columns` keeps those shared. */
    virtual bool getExampleRecord (const RowIdSet& rowIds, std::set<std::int32_t>& columns, Record& example) = 0;
    /** The rows of these data types. */
    virtual bool getIdsMatchingDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds) = 0;
    /** The row id of every UUID, 0 for one not in the table. */
    virtual bool getRowIdsForUuids (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& rowIds) = 0;
    /** The multisamples (UUID and name) of the named banks. */
    virtual bool getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>& multiSamples, const std::set<std::string>& bankNames) = 0;
    /** Points multisample references of stored sounds at the target banks' multisamples of the
        same names, logging each change; answers how many references changed. */
    virtual int remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                            std::string& log) = 0;
    /** The table a remapping would use: source UUID to target UUID. */
    virtual bool getMultiSampleRemapTable (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                           std::map<Uuid, Uuid>& table, std::string& log) = 0;
    /** The collection names of rows of these data types. */
    virtual bool getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names) = 0;
    /** The distinct values of a column among rows of a data type (all for 0). */
    virtual bool getUniqueStringValues (std::int32_t column, std::set<std::string>& values, std::int32_t dataType) = 0;
    /** Sets a known collection's preload flag and tells the listeners when it changed. */
    virtual bool setSampleCollectionPreload (const Uuid& collection, bool preload);
    /** The bytes of sample data the library holds. */
    virtual std::uint64_t getTotalWaveMotionDataSize() = 0;
    /** The stored file of one row, optionally without its rating. */
    virtual bool exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating) = 0;
    /** The bytes the stored files of the rows take. */
    virtual bool getStorageSize (const RowIdSet& rowIds, std::uint64_t& totalBytes) = 0;

    //==============================================================================
    /** The row of a UUID: true only when exactly one row id came back (0 for a UUID that is not
        in the local table). */
    bool getRowIdForUuid (const Uuid& uuid, std::int64_t& rowId);
    /** The UUID in a row's object information (null when it is not 16 bytes); false when the
        record cannot be read. */
    bool getUuidForRowId (std::int64_t rowId, Uuid& uuid);
    /** Appends the records of the listed rows. */
    bool readMultipleRecords (const std::vector<std::int64_t>& rowIds, google::protobuf::RepeatedPtrField<Record>& records);
    /** Copies the sounds of the set, in ascending order. */
    bool duplicateSound (const RowIdSet& sourceIds, const DuplicateOptions& options, DuplicateResult& result);
    /** Sets the chosen columns of one row to the example record's values. */
    bool updateMetadata (std::int64_t rowId, const std::set<std::int32_t>& columns, const Record& example);

    /** The set of a list of row ids (the largest 64-bit value, which has no successor, is left out). */
    static RowIdSet toRowIdSet (const std::vector<std::int64_t>& rowIds);

    /** A copy of the sample collections the library knows, by UUID. */
    std::map<Uuid, SampleCollectionInfo> getSampleCollections() const;

    /** Appends a listener; nothing when it is listed already. */
    void addListener (Listener* listener);
    /** Takes a listener out; while a notification runs its entry is emptied and dropped when
        the outermost notification ends, and the removal returns only once no other thread is
        inside one of its callbacks (so the listener may then be destroyed). Unknown listeners are
        ignored. */
    void removeListener (Listener* listener);

protected:
    /** Calls `call` on every listener present when the notification starts and still present
        when its turn comes, in order of registration, with the listener lock released. */
    template <typename Call>
    void callListeners (Call&& call)
    {
        listeners.call (std::forward<Call> (call));
    }

    /** Guards `sampleCollections`: collections are registered on other threads (a legacy
        transfer's, an import's) than those that read them. Held for no call out of the library. */
    mutable std::mutex collectionMutex;
    /** The sample collections, filled by the implementation. */
    std::map<Uuid, SampleCollectionInfo> sampleCollections;

private:
    ListenerList<Listener> listeners;
};
} // namespace Corvane
