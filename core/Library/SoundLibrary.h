#pragma once

#include "Database/SQLiteSession.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibraryBase.h"
#include "Library/FileRemovalQueue.h"
#include "Library/LibraryRoot.h"
#include "Library/SpaceReserve.h"
#include "Library/StoredFileLedger.h"
#include "Object/StorableObjectBase.h"
#include "Storage/TypedStorableObjectBase.h"
#include "Thread/DeletedAtShutdown.h"
#include "Thread/ParallelLoop.h"

#include "Database/SoundLibraryPreferences.pb.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
class LibraryRoot;
class SoundDatabase;

/** The instrument side's store of sounds: the sound database plus a folder tree holding the
    stored file of every sound, named by its UUID, below the data root:

    Internal/Database/corvane.db              the database
    Internal/Database/Data/00 .. FF/<uuid>    every sound's stored file (placed by its bytes' sum)
    Internal/Collections/Sample/OO-IIII/      the sample collections and their files
    Internal/SoundLibrary.preferences         which collections are preloaded

    One per process, reached through `getInstance`; the system root opens it once at start. Its
    preferences (the preload flags of the collections) are a storable object of their own.

    The whole-instrument operations (the program update in stored performances, the product's
    conversion tasks and its report) take the current performance out of use while they run. */
class SoundLibrary : public SoundLibraryBase,
                     public TypedStorableObjectBase<ZubiProtocolMessage::SoundLibraryPreferences, StorableObjectBase>,
                     public DeletedAtShutdown
{
public:
    /** Where a copy of a file goes: left where it is, copied or moved. */
    enum class Placement
    {
        leave = 0,
        copy = 1,
        move = 2
    };

    /** Data moves in blocks of this many bytes. */
    static constexpr std::int64_t blockSize = 131072;
    /** Files and buffers of this many bytes or more get a progress item of their own. */
    static constexpr std::int64_t progressThreshold = 100001;

    /** The process's library, created (with nothing opened) on the first call. */
    static SoundLibrary* getInstance();
    /** The library when it was created already, else null (nothing is created). */
    static SoundLibrary* getInstanceIfCreated();

    /** Clears the process-wide pointer. */
    ~SoundLibrary() override;

    //==============================================================================
    /** Opens the library below a data root: creates the 256 data folders, opens (creating or
        bringing up to date) "corvane.db", registers the sample collections of the collections
        folder, applies the preferences file and repairs colours stored as negative numbers. The
        root (may be null) reports the collections' sizes. False, with the reason in `error` and
        no database, when the root is empty or the database cannot be opened. */
    bool open (const std::string& rootPath, LibraryRoot* root = nullptr, std::string* error = nullptr);
    /** Closes the database and forgets the collections; look-ups find nothing afterwards. */
    void close();
    /** Opens the database file again, dropping and creating its table empty with `recreate`;
        throws what the database throws. */
    void openDatabase (bool recreate);
    /** Registers (or refreshes) a collection: its name from its first multisample's row, its
        owner's name, its files' size, and, when its monolithic PCM file names a sample memory
        size, that size and the preload flag. Nobody is told. */
    void addSampleCollection (const Uuid& collection, bool preload);
    /** Registers every folder "OO-IIII" below the collections folder's "Sample" (preloaded when
        it has a monolithic PCM file); other folders are logged and skipped. */
    void registerSampleCollectionFolders();
    /** Takes each collection's sample memory size from the banks the root has loaded. */
    void attachSampleBanks (LibraryRoot& root);
    /** Forgets the root it was opened with when it is this one (the root is going). */
    void forgetRoot (LibraryRoot* root) noexcept;
    /** Rewrites colours stored as negative numbers as their unsigned 32-bit value, in the rows
        and in the stored files. */
    void repairNegativeColours();

    /** The sound database, or null when the library is not open. */
    SoundDatabase* getDatabase() const noexcept { return database.get(); }
    /** The folder of the database file ("Internal/Database"); empty when not open. */
    const std::string& getDatabaseFolder() const noexcept { return databaseFolder; }
    /** The folder of the 256 data folders; empty when not open. */
    const std::string& getDataFolder() const noexcept { return dataFolder; }
    /** The collections folder ("Internal/Collections"); empty when not open. */
    const std::string& getCollectionsFolder() const noexcept { return collectionsFolder; }
    /** The preferences file; empty when not open. */
    const std::string& getPreferencesFile() const noexcept { return preferencesFile; }

    /** Where the stored file of a UUID lives: sample-bank collections and monolithic PCM files
        in "Internal/Collections/Sample/OO-IIII", everything else in "Internal/Database/Data/XX";
        empty when the library is not open. */
    std::string getFilePathForUuid (const Uuid& uuid) const;
    /** The two upper-case hex digits of the sum of a UUID's bytes, modulo 256. */
    static std::string getDataFolderName (const Uuid& uuid);
    /** Whether a UUID names a file of a sample bank's collection folder (a bank's value, or a PCM
        file): such files belong to their bank, so no stored sound may take the UUID. */
    static bool isCollectionFileUuid (const Uuid& uuid) noexcept;

    /** Whether a path, made absolute and normal with its links resolved, lies in the library's
        "Internal" folder (whole components compared). */
    bool isInsideInternalFolder (const std::string& path) const;
    /** Whether a path, made the same way, lies in the data folder the library was opened on. */
    bool isInsideDataFolder (const std::string& path) const;
    /** Whether a client may name a path (or reach it through a link): made the same way, it lies
        in the data folder and outside its "Internal" folder. */
    bool isClientPath (const std::string& path) const;
    /** The data folder the library was opened on; empty when not open. */
    const std::string& getRootFolder() const noexcept { return rootFolder; }

    /** Ends the long operations running now, as a stopping program must: each stops at its next
        row or file, takes back what it can and answers false. Operations that start afterwards
        run as usual, but until the library closes no deletion waits for the removal thread to
        make room. */
    void abandonRunningWork() noexcept;
    /** Taken when a long operation starts, for `wasAbandonedSince`. */
    std::uint64_t getWorkGeneration() const noexcept { return workGeneration.load(); }
    /** Whether `abandonRunningWork` was called since the generation was taken. */
    bool wasAbandonedSince (std::uint64_t generation) const noexcept { return workGeneration.load (std::memory_order_relaxed) != generation; }

    /** Tells the listeners `soundsAdded` with the added rows and then `soundsChanged` with the
        changed ones, each when not empty. */
    void notifySounds (const RowIdSet& added, const RowIdSet& changed);
    /** Tells the listeners `soundsRemoved` with these rows, when not empty. */
    void notifySoundsRemoved (const RowIdSet& removed);
    /** Tells the listeners that the stored file of a row was replaced (or only its information). */
    void notifyStoredObjectChanged (std::int64_t rowId, bool metadataOnly);
    /** Sends `storedObjectChanged` for each row (once a row, content before metadata), with the
        object-tree lock taken first: call with no write of the library open. */
    void notifyStoredObjectsChanged (const std::vector<std::pair<std::int64_t, bool>>& changes);
    /** A progress item of the root (null without one): inside the library's write, or its line,
        one that the root makes without the object-tree lock. */
    std::unique_ptr<LibraryRoot::Progress> makeProgress (ProductContext* systemRoot, const std::string& name, std::int64_t total);
    /** Whether this thread holds the library's write lock or a place in its line. */
    bool isInWrite();
    /** Tells the listeners `soundsAdded` with this one row id. */
    void notifySoundAdded (std::int64_t rowId);
    /** Tells the listeners `soundsChanged` with this one row id. */
    void notifySoundChanged (std::int64_t rowId);

    //==============================================================================
    // Sample collections

    /** Registers a collection and tells the listeners `sampleCollectionAdded` with its name. */
    void addSampleCollectionAndNotify (const Uuid& collection, bool preload);
    /** What a sample bank's deletion whose commit cannot be made durable leaves behind. */
    enum class WhenNotDurable
    {
        keepTheBank,  ///< the bank as it was: a saved bank, which clients may rely on
        removeTheBank ///< the bank gone all the same: one never saved, of which nothing was confirmed
    };
    /** How a sample bank's deletion ended. */
    enum class CollectionRemoval
    {
        removed,    ///< rows and folder gone, on the disk
        notDurable, ///< gone from the live library, but the commit could not be made durable
        unchanged   ///< nothing changed
    };
    /** Deletes a sample bank's folder and, in one transaction, its multisamples' rows (telling
        `soundsRemoved`). Unchanged for a UUID that names no sample bank or a folder that cannot be
        deleted, and (keepTheBank) for a commit that cannot be made durable. */
    CollectionRemoval removeSampleCollectionFiles (ProductContext* systemRoot, const Uuid& collection,
                                                   WhenNotDurable whenNotDurable = WhenNotDurable::keepTheBank);
    /** `removeSampleCollectionFiles`, then, once the bank's rows are gone, the root's sample bank
        manager lets the bank go and the listeners hear `sampleCollectionRemoved`. The collection
        stays registered. True only when the deletion is on the disk. */
    bool deleteSampleCollection (ProductContext* systemRoot, const Uuid& collection,
                                 WhenNotDurable whenNotDurable = WhenNotDurable::keepTheBank);
    /** The stored-file pass of a remapping: every stored performance, program, multisample set
        and piano type, in that order and by UUID, is read, remapped through the table and
        written back whole when a reference changed, with a log line per step. Answers the
        references changed in the files that were written; `rewritten`, when given, tells whether
        every changed file was written (none is when one cannot be). */
    int remapStoredSampleReferences (const std::map<Uuid, Uuid>& table, std::string& log, bool* rewritten = nullptr);

    //==============================================================================
    // Whole-instrument operations. Each sets the performance selector's "Select" to 0, waits
    // 100 ms, works, and puts the previous row back.

    /** Reloads the programs inside the stored performances of the set (ascending) from the
        library under a progress item "Update program in performance", with a "_bak" copy of each
        when `makeBackup`; one result entry per performance written. Then finalizes the library
        and tells `soundsChanged` with the stored performances of the set. False, after those
        written before it, when a performance could not be written, and when the program stops. */
    bool updateProgramInPerformance (ProductContext* systemRoot, const RowIdSet& performanceIds, bool makeBackup,
                                     UpdateProgramInPerformanceResult& result);
    /** Runs the product's conversion task of a type (0 general, 1 create derived objects, 2 update
        them; any other does nothing); `rowIds` gets the rows it changed, which the listeners hear
        of. True. */
    bool performSoundConversionTasks (ProductContext* systemRoot, std::vector<std::int64_t>& rowIds, std::int32_t type);
    /** The product's report of a type. True. */
    bool generateReport (ProductContext* systemRoot, std::string& report, std::int32_t reportType);

    //==============================================================================
    // Preferences

    /** Writes the preferences file, synced; false (said in the log) when that fails. */
    bool savePreferences();
    /** Sets a known collection's flag and writes the preferences file (unless the file itself is
        being applied), telling the listeners when the flag changed; false, with the flag as it
        was and nobody told, when the file cannot be written. */
    bool setSampleCollectionPreload (const Uuid& collection, bool preload) override;
    /** One entry per collection, in UUID order. */
    void writeToMessage (ZubiProtocolMessage::SoundLibraryPreferences& message) override;
    /** Applies each entry's flag to its collection without writing the file again. */
    void readFromMessage (const ZubiProtocolMessage::SoundLibraryPreferences& message) override;

    //==============================================================================
    // Stored files. Every file written replaces its target only once it is complete, so a write
    // that fails leaves the old file byte for byte. Sizes are 64-bit.

    /** Places a file by `placement`: copies it (advancing the import's outer progress item), moves
        it or leaves it (true). */
    bool placeLibraryFile (const ImportOptions& options, Placement placement, const std::string& destination,
                           const std::string& source);
    /** Copies a file in blocks (a "Copying file" item for large ones); the copy takes over the
        source's writable and executable permissions. False, with the destination as it was, when
        anything fails or the source is the destination itself, and when `abandonRunningWork` is
        called before its last block. */
    bool copyLibraryFile (ProductContext* systemRoot, const std::string& destination, const std::string& source,
                          GlobalProgressItem* outerProgress);
    /** `copyLibraryFile` into the temporary file of a target, which is left uncommitted. It also
        stops for an `abandonRunningWork` since `generation` (`getWorkGeneration` when the long
        operation it is part of began; by default when the copy begins). */
    bool copyIntoFile (ProductContext* systemRoot, ReplacingFile& target, const std::string& source, GlobalProgressItem* outerProgress,
                       std::optional<std::uint64_t> generation = std::nullopt);
    /** `writeLibraryFile` into the temporary file of a target, which is left uncommitted; it stops
        like `copyIntoFile`. */
    bool writeIntoFile (ProductContext* systemRoot, ReplacingFile& target, const std::string& bytes,
                        std::optional<std::uint64_t> generation = std::nullopt);
    /** What puts the stored files of the library's transactions in place once they commit. */
    StoredFileLedger& getStoredFileLedger() noexcept { return storedFileLedger; }
    /** Adds a file written in full (not committed) to a batch and has its data synced meanwhile. */
    void stageStoredFile (std::unique_ptr<ReplacingFile> file, StoredFileLedger::Batch& staged);
    /** Runs `write` in one transaction (it answers whether to keep its rows, and may stage more
        files) and commits it with the batch's files: the ledger records them before the commit and
        puts them in place once it is on the disk, under the database's write lock throughout. False when `write`
        answers false, a sync fails or the commit is refused: the rows are rolled back and every
        target is as it was (the batch's temporary files go with it); also when the commit's own
        sync failed, which took it back with its files. A batch of new files alone waits for no
        sync here: the caller's wait takes such a commit back. What `write` throws goes on after
        the rollback. */
    bool writeWithStoredFiles (const std::function<bool()>& write, StoredFileLedger::Batch& staged);
    /** Waits until the commits the calling thread made are on the disk (without a progress
        item); false when their sync failed, which took them back (`SQLiteSession`): the caller
        then tells nobody of them. Call it with no lock held, so that the writes that commit
        meanwhile share the next sync. */
    static bool waitForDurableCommits();
    /** A steady reading of the process's library (`SQLiteSession::Reading`) for work that reads
        it under the object tree, begun before the tree is taken: it waits here for the syncs of
        what it shows, so that the reads under the tree wait for none. Null without a library, or
        when that wait failed (the reads then wait, and fail, as any read does). */
    struct ReadingBeforeTheTree
    {
        explicit ReadingBeforeTheTree (std::shared_ptr<SQLiteSession> readSession) : session (std::move (readSession)), reading (*session, true) {}
        std::shared_ptr<SQLiteSession> session;
        SQLiteSession::Reading reading;
    };
    static std::unique_ptr<ReadingBeforeTheTree> readBeforeTheTree() noexcept;
    /** Runs a write that takes room on the library's disk outside the library (a client's file
        in the data folder) in the library's write turn, once the space reserve is made again
        where a deletion gave it up, as the library's own writes do: false, and nothing written,
        while the disk has no room for the reserve. Takes the write lock: never call it holding
        the object tree, whose holder must not wait for the syncs a write turn waits for. */
    bool writeBesideTheLibrary (const std::function<bool()>& write);
    /** Removes the temporary files from the 256 data folders and the collections folder (those
        the sweep has no time left for go to the removal thread) and deals with the stored files
        whose UUID no row holds (one query per folder): when rows were lost (a damaged log or
        database) or wait for a rebuild, the whole ones are imported where they lie; every other
        one is moved into a folder below "Internal/Set Aside". No stored file is removed. Each
        step says in one line what it did. Answers how many files went, were handed over or were
        set aside. Run at start, before anyone writes. */
    std::size_t sweepUnownedFiles (bool rowsWereLost = false);
    /** Says in one line how many rows of sounds with a stored file of their own find it missing
        or not whole, and answers that number. */
    std::size_t countRowsWithoutWholeFile();
    /** Where the start moves what it cannot place: "Internal/Set Aside"; empty when not open. */
    std::string getSetAsideFolder() const;
    /** Whether the rows wait for a rebuild to name the stored files there (the database was made
        anew while stored files were present); the sweep removes no stored file meanwhile. */
    bool isAwaitingRebuild();
    /** Moves a sample collection's folder aside before its rows go, to a numbered folder (one
        above any there) of the collections folder's hidden ".Removing", with both moves' folder
        entries synced: the folder's path there, or empty when it could not be moved (it stays
        where it was, nothing changed). Without `synced` a folder moved whose entries cannot be
        synced stays aside too. */
    std::string setCollectionFolderAside (const Uuid& collection, bool synced = true);
    /** Whether the database holds rows of the collection's multisamples. */
    bool hasCollectionRows (const Uuid& collection);
    /** Finishes the deletions of sample collections that a stop cut short: a folder set aside
        whose bank still has its rows and whose place is free goes back (its deletion was not
        committed), newest first; any other goes; so do the folders of collections recorded as
        deleted (by earlier versions) that no row names any more. Answers how many folders went.
        Run at start, before the folders are listed. */
    std::size_t finishCollectionRemovals();
    /** Moves a file to the destination (replacing one there); across file systems it is copied
        and the source removed. */
    bool moveLibraryFile (const std::string& destination, const std::string& source);
    /** Writes a buffer as a library file in blocks (a "Copying file" item for large ones); it stops
        like `copyLibraryFile`. */
    bool writeLibraryFile (ProductContext* systemRoot, const std::string& destination, const std::string& bytes);
    /** Ends every change of the library: waits until the calling thread's commits are on the
        disk (under a "Finalizing" item when a root is given); false when their sync failed. */
    bool finalizeLibrary (ProductContext* systemRoot);
    /** The MD5 digest of a file (a "Checking files" item for large ones); false, with the digest
        as it was, when the file cannot be read whole or the reading stops like `copyIntoFile`'s. */
    bool computeFileDigest (ProductContext* systemRoot, const std::string& path, std::array<std::uint8_t, 16>& digest,
                            std::optional<std::uint64_t> generation = std::nullopt);
    /** The MD5 digest of a text. */
    static void computeTextDigest (const std::string& text, std::array<std::uint8_t, 16>& digest);
    /** Puts a new name into the stored message of a file of this data type; data types without
        a name in their message leave the file alone. */
    static void renameStoredObjectByType (std::int32_t dataType, const std::string& path, const std::string& name);
    /** Copies the chosen columns of the example into the object information of a stored file,
        with the new content written beside the file only: it takes the file's place when the
        result is committed. The content is read from `contentPath` when one is given,
        and `alsoRename` (when given) puts the example's name into the stored message of a file of
        that data type. Null when the file cannot be read or the content written; `writeFailed`
        (when given) then tells which: true when the new content could not be written. */
    static std::unique_ptr<ReplacingFile> stageStoredObjectInfo (const std::string& path, const Record& example,
                                                                 const std::set<std::int32_t>& columns,
                                                                 const std::string& contentPath = {},
                                                                 std::optional<std::int32_t> alsoRename = std::nullopt,
                                                                 bool* writeFailed = nullptr);
    /** Replaces the object information of a stored file whole (the file as it was on failure). */
    static bool replaceStoredObjectInfo (const std::string& path, const ObjectInfo& info);
    /** The same on the file's bytes read already. */
    static bool replaceStoredObjectInfo (const std::string& path, const std::string& bytes, const ObjectInfo& info);
    /** Whether rows of a data type have a stored file of their own (samples and multisamples
        live inside their bank's files). */
    static bool hasOwnStoredFile (std::int32_t dataType);
    /** Reads a whole file; false when it cannot be read. */
    static bool readWholeFile (const std::string& path, std::string& bytes);
    /** A new time-based UUID for a stored sound. */
    static Uuid makeTimeBasedUuid();
    /** Renames the information to a free name of its data type: its base, "_" and the first
        number above its own that no row of the type (and of its first additional type) uses. */
    void makeNameUnique (std::int32_t dataType, ObjectInfo& info);

    //==============================================================================
    /** The record of a row; false when not open or there is no such row. */
    bool readRecord (std::int64_t rowId, Record& record) override;
    /** The record of the first row holding this UUID; false when not open or there is none. */
    bool readRecord (const Uuid& uuid, Record& record) override;
    /** Whether a client may write a stored sound of a data type as a row (0: a new row, or the
        row that holds `uuid`) under a UUID (null: none given). Never under a UUID of a
        collection's files, and never into a row that does not exist, holds another data type or
        is write protected, nor with a UUID that another row holds. */
    bool mayClientWriteSound (std::int32_t dataType, std::int64_t rowId, const Uuid& uuid);

    using SoundLibraryBase::duplicateSound;
    using SoundLibraryBase::readMultipleRecords;
    using SoundLibraryBase::updateMetadata;
    /** A view of the rows matching search in the order of sort, reading readColumns; null when not open. */
    std::unique_ptr<SoundDatabaseViewBase> createView (const std::vector<std::int32_t>& readColumns,
                                                       const ZubiProtocolMessage::SoundDatabase::SortCondition& sort,
                                                       const ZubiProtocolMessage::SoundDatabase::SearchCondition& search) override;
    /** A view with no search or sort yet; null when not open. */
    std::unique_ptr<SoundDatabaseViewBase> createView() override;
    /** Imports every file below a folder (copied, or moved with `moveFiles`) in one transaction,
        committed when the walk succeeded; then applies the preload flags of the sample banks met.
        False for a folder inside the internal folder unless `allowInternalSource` is set. */
    bool importFolder (const ImportOptions& options, ImportResult& result) override;
    /** Enters the files below a folder of the internal folder into the database where they lie. */
    bool indexFolder (const std::string& path, ImportResult& result);
    /** Takes in the files dropped into the internal "AutoImport" folder (moved) and, with
        `includeExternal`, those of "External/AutoImport" (copied, the folder kept); the internal
        folder is removed once empty, so files not taken stay there. True when a folder imported. */
    bool runAutoImport (ProductContext* systemRoot, bool includeExternal);
    /** Where the start lost rows (a damaged log or database, or one made anew), imports the
        sample collections' files where they lie, as a rebuild does, once the root can load banks;
        says in one line how many rows came back. Nothing otherwise, or when done already. */
    bool takeBackLostCollections (ProductContext* systemRoot);
    /** "Internal/AutoImport" below the data folder; empty when not open. */
    std::string getAutoImportFolder() const;
    /** Whether the internal auto-import folder exists as a folder. */
    bool hasAutoImportFolder() const;
    /** Imports one file (copied, or moved with `moveFiles`) in one transaction; false for a file
        inside the internal folder, whatever the options allow, and for a file not taken. */
    bool importFile (const ImportOptions& options, ImportResult& result) override;
    /** `importFile` for a file that may lie inside the internal folder (the engine's own). */
    bool importInternalFile (const ImportOptions& options, ImportResult& result);
    /** Imports one stored sound held in memory. */
    bool importFromBuffer (const std::string& buffer, const ImportOptions& options, ImportResult& result) override;
    /** Exports every sound of the exportable data types below the folder's "Library"; true when
        a file was written and none failed (`count` counts up). */
    bool exportAll (const ExportOptions& options, std::int32_t& count);
    /** Exports the rows of the set (sounds of a collection into a subfolder of its name); true
        when a file was written and none failed. */
    bool exportLibrary (const RowIdSet& rowIds, const ExportOptions& options, std::int32_t& count, bool finalize);
    /** Replaces the object information of the row of its UUID and of its stored file; a row whose
        file cannot take it keeps its old values. `firstUpdatedRowId` names the row (0 for none). */
    bool updateObjectInfo (const ObjectInfo& info, std::int64_t& firstUpdatedRowId) override;
    /** Imports stored sounds held in memory, stopping at the first that is not taken; the
        listeners hear of those taken before it. */
    bool importFromBuffer (const std::vector<std::string>& buffers, const ImportOptions& options, ImportResult& result) override;
    /** One buffer per row (the list made as long as the ids), stopping with false at the first row
        whose stored file cannot be read. */
    bool exportToBuffer (const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers, bool excludeRating) override;
    /** `updateObjectInfo` for each in order into `updated`, stopping at the first failure; the
        listeners hear of the rows that did change also then. */
    bool updateObjectInfo (const std::vector<ObjectInfo>& infos, RowIdSet& updated) override;
    /** Copies each source row and its stored file under a new time-based UUID, in one
        transaction; id 0 gives 0 and a null UUID, a source without row or file is listed as
        failed. Tells `soundsAdded` with the new rows. True. */
    bool duplicateSound (const std::vector<std::int64_t>& sourceIds, const DuplicateOptions& options, DuplicateResult& result) override;
    /** The set form on the listed ids. */
    bool deleteSound (const std::vector<std::int64_t>& rowIds) override;
    /** Deletes the rows, then their stored files (renamed aside, the renames synced), and tells
        `soundsRemoved` with the rows there were. False, with the rows and files put back and
        nobody told, when the commit or the renames cannot be made durable or a file cannot be
        moved. */
    bool deleteSound (const RowIdSet& rowIds) override;
    /** Deletes every row of these data types with its stored file. */
    bool deleteAllSoundsForType (const std::vector<std::int32_t>& dataTypes) override;
    /** Sets the chosen columns (numbers outside the table are ignored) of the rows and of their
        stored files' object information to the example's values. A row whose file cannot be
        rewritten keeps its old values; `soundsChanged` names the rows that did change. */
    bool updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record& example) override;
    /** Appends each tag a row does not hold yet (exact text), in the row and its stored file. */
    bool addTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) override;
    /** Removes every entry equal to one of the tags, in the row and its stored file. */
    bool removeTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) override;
    /** Empties the table and enters the library's own database and collection files again where
        they lie; false (and no notification) when the walk failed, and also, with the old table
        put back, when its commit could not be made durable. */
    bool rebuildDatabase (const ImportOptions& options, ImportResult& result) override;
    /** Appends the records of the rows that exist, in the order the database reads them; false
        for an empty set. */
    bool readMultipleRecords (const RowIdSet& rowIds, google::protobuf::RepeatedPtrField<Record>& records) override;
    /** The record of the set's first row; with more rows, `columns` keeps only the columns with
        at most one value among them. False, with no columns, for an empty set or a missing first row. */
    bool getExampleRecord (const RowIdSet& rowIds, std::set<std::int32_t>& columns, Record& example) override;
    /** The rows of these data types (all rows for none). */
    bool getIdsMatchingDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds) override;
    /** One row id per UUID in order, 0 for a UUID no row holds. */
    bool getRowIdsForUuids (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& rowIds) override;
    /** The UUID and name of every multisample row of the named banks; true. */
    bool getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>& multiSamples, const std::set<std::string>& bankNames) override;
    /** Builds the remap table, then rewrites the stored performances, programs, multisample sets
        and piano types through it; answers how many references changed in files written. */
    int remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                    std::string& log) override;
    /** The same, telling in `rewritten` whether every file that changed was written. */
    int remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                    std::string& log, bool& rewritten);
    /** Maps each source multisample (in UUID order) to the first multisample of its name in the
        target banks, logging "Matched ..." with " uniquely" or " WITH DUPLICATE", or "No match
        found for '...'"; the log is appended to. True. */
    bool getMultiSampleRemapTable (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                   std::map<Uuid, Uuid>& table, std::string& log) override;
    /** The distinct collection names of the rows of these data types, ascending. */
    bool getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names) override;
    /** The distinct texts of a column among the rows of a data type (all for 0); false for a
        number that names no column. */
    bool getUniqueStringValues (std::int32_t column, std::set<std::string>& values, std::int32_t dataType) override;
    /** 0: the local library holds no wave-motion data. */
    std::uint64_t getTotalWaveMotionDataSize() override;
    /** The stored file of a row in memory, with rating 0 when `excludeRating` is set (the stored
        file keeps its rating). */
    bool exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating) override;
    /** The bytes the stored files of the existing rows take; false when a row's file is missing. */
    bool getStorageSize (const RowIdSet& rowIds, std::uint64_t& totalBytes) override;
    /** How many rows of the set there are (of these data types only, when given). */
    std::int64_t countRows (const RowIdSet& rowIds, const std::vector<std::int32_t>& dataTypes = {});

private:
    /** One attempt of `remapStoredSampleReferences`: nothing placed, and `replacedMeanwhile`
        set, when a file it rewrites was replaced between its read and the write's turn. */
    int remapStoredSampleReferencesOnce (const std::map<Uuid, Uuid>& table, std::string& log, bool* rewritten, bool& replacedMeanwhile);
    SoundLibrary() = default;

    /** Sets the chosen columns of the rows to the example's values, in the rows and in the
        stored files' object information, and tells `soundsChanged` (the colour repair's part of
        the metadata update). */
    void rewriteMetadata (const RowIdSet& rowIds, const std::set<std::int32_t>& columns, const Record& example);

    static RowIdSet singleRow (std::int64_t rowId);

    /** Copies one row, and its stored file beside its place into `staged`; 0 and a null UUID
        when that fails. */
    std::pair<std::int64_t, Uuid> duplicateOne (std::int64_t sourceId, const DuplicateOptions& options, StoredFileLedger::Batch& staged);
    /** Changes the tags of the rows and of their stored files, in one transaction. */
    bool editTags (const RowIdSet& rowIds, const std::function<void (ObjectInfo&)>& edit);

    /** Tells the listeners with the object tree of the root the library was opened on locked for
        writing: edits of many rows run without that lock, and some listeners change the tree.
        The caller holds none of the library's locks. */
    void callListenersWithTreeLocked (const std::function<void (Listener&)>& call);

    /** The records of the rows of the set that exist, in ascending row order. */
    std::vector<Record> readExistingRecords (const RowIdSet& rowIds);
    /** `deleteSound` of the rows that rowsToDelete names once the delete's turn of the write
        lock has come, so that every write asked for before it is in. */
    bool deleteRows (const std::function<RowIdSet()>& rowsToDelete);
    /** Every column number but the row id. */
    static const std::set<std::int32_t>& allColumns();
    /** Marks the database as waiting for a rebuild (in the caller's transaction, when one is open). */
    void setAwaitingRebuild (bool awaiting);
    /** Whether a data folder holds a file named as a stored file. */
    bool hasStoredFiles() const;
    /** Opens the database; one that SQLite finds damaged, at its open or in its quick check, is
        moved with its log into the set-aside folder and a new one is made. Answers whether that
        happened. Throws what the database throws otherwise. */
    bool openDatabaseOrSetItAside();
    /** A path in the set-aside folder made from the pattern, its "*" the time of day, that no
        file (nor its log) takes yet. */
    std::string makeSetAsideName (const std::string& pattern) const;
    /** Imports the whole stored files where they lie, in one transaction; answers the files it
        did not take (all of them stay, and the rows wait for a rebuild, when that fails). */
    std::vector<std::filesystem::path> takeBackStoredFiles (const std::vector<std::filesystem::path>& files);
    /** Gives rows that share a UUID with another row (written by earlier versions) UUIDs of
        their own, in one transaction, and then makes the index that keeps one row per UUID; says
        in one line what it did. Answers how many rows changed. Run at start, before the sweep. */
    std::size_t separateRowsSharingUuids();
    /** Moves the files into a new folder below the set-aside folder and says how many went, and
        how many stay where they are and why. */
    void setAside (const std::vector<std::filesystem::path>& files, const std::string& what);
    /** Brings the removal of the folder's entry from its parent folder to the disk. */
    static bool syncRemovalOf (const std::string& folder);
    /** Brings the entries of these folders of the data folder to the disk: one folder's sync, or
        one sync of the file system for many. */
    bool syncFolders (std::vector<std::string> folders);
    /** Takes back a committed change whose files could not follow it: writes the records back
        under their ids, in one transaction that stays whatever becomes of its sync. False when
        that is refused. */
    bool putRowsBack (const std::vector<Record>& records);
    /** Before a deletion's commit, with the write lock held: gives up the space reserve when the
        disk has no room left for the commit's log frames, and makes it again once the disk has room. */
    void makeRoomForDeletion();
    /** Before a write takes room, with the write lock held: makes the space reserve again where
        a deletion gave it up; false (the write is refused) while the disk has no room for it. */
    bool makeRoomForWrite();

    friend class SoundImporter;

    /** A rebuild others may share until it begins its walk under the write lock. */
    struct SharedRebuild
    {
        ImportOptions options;
        bool done = false;
        bool rebuilt = false;
        ImportResult result;
        /** Whether a rebuild with `other` would do exactly what this one does. */
        bool sharesWith (const ImportOptions& other) const;
    };
    /** The rebuild itself; `shared` stops taking others in once the walk under the write lock begins. */
    bool rebuildDatabaseNow (const ImportOptions& options, ImportResult& result, const std::shared_ptr<SharedRebuild>& shared);
    /** Inside a rebuild's transaction: every row found again takes the write protection and
        the times its row had before (a bank's files hold neither). */
    void keepProtectionAndTimes (const std::vector<Record>& before);
    /** Others asking now no longer share `shared`. */
    void closeRebuild (const std::shared_ptr<SharedRebuild>& shared);
    /** Closes `shared` and hands its outcome (no result when it failed with an exception) to those who share it. */
    void finishRebuild (const std::shared_ptr<SharedRebuild>& shared, bool rebuilt, const ImportResult* result);

    /** Replaces the object information of one row in the caller's transaction and stages its
        stored file's new content; the row joins `updated`, and `rewritten` when it has a file. */
    bool updateStoredObjectInfo (const ObjectInfo& info, RowIdSet& updated, std::vector<std::int64_t>& rewritten,
                                 StoredFileLedger::Batch& staged);
    /** What the library knows of a collection, when it knows it. */
    std::optional<SampleCollectionInfo> findSampleCollection (const Uuid& collection) const;

    bool loadingPreferences = false;
    /** Set by a start that lost rows, until `takeBackLostCollections`. */
    bool collectionRowsLost = false;
    std::string rootFolder;
    std::string databaseFolder;
    std::string dataFolder;
    std::string collectionsFolder;
    std::string databaseFile;
    std::string preferencesFile;
    std::unique_ptr<SoundDatabase> database;
    StoredFileLedger storedFileLedger;
    LibraryRoot* root = nullptr;

    /** Prepares the stored files of an import request before its rows' turn. Its loops never
        wait for the write lock: an import's turn is taken before it prepares. */
    ParallelLoop storedFileWork { ParallelLoop::helpersForFileWork() };
    /** Reads and checks the stored files of a folder import or a rebuild side by side. */
    ParallelLoop storedSoundChecks { ParallelLoop::helpersForChecks() };
    /** Moves the stored files of deleted rows aside, many folders side by side. */
    ParallelLoop storedFileRemovals { 15 };
    /** Removes the files moved aside, while the next requests run. */
    FileRemovalQueue storedFileRemover;
    /** "Internal/Database/Space Reserve": room for deletions on a full disk. Used with the write lock held. */
    SpaceReserve spaceReserve;
    std::mutex preferencesMutex;
    std::mutex rebuildMutex;
    std::condition_variable rebuildFinished;
    /** The rebuild whose walk has not begun yet, if any. */
    std::shared_ptr<SharedRebuild> openRebuild;
    std::atomic<std::uint64_t> workGeneration { 0 };
};
} // namespace Corvane
