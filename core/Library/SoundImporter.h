#pragma once

#include "Database/SQLiteDatabase.h"
#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibrary.h"
#include "Library/StoredFileLedger.h"
#include "Library/StoredFileReadAhead.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
/** One import call of the sound library: recognises files and buffers, chooses their UUIDs,
    writes their rows, places their stored files and books what happened in the caller's result.
    Each file or buffer is imported inside a savepoint of its own, so one that fails leaves no
    row, no booking and no notification behind. The caller opens the outer transaction,
    finalises the library and sends the notifications (`notifyImportChanges`). */
class SoundImporter
{
public:
    using Record = SoundLibraryBase::Record;
    using ObjectInfo = SoundLibraryBase::ObjectInfo;
    using RowIdSet = SoundLibraryBase::RowIdSet;
    using Placement = SoundLibrary::Placement;
    using Digest = std::array<std::uint8_t, 16>;

    /** An import into an open library with the caller's options and result (both outlive it). */
    SoundImporter (SoundLibrary& library, const SoundLibraryBase::ImportOptions& options, SoundLibraryBase::ImportResult& result);
    /** Takes back the files placed for rows that `commit` never committed. */
    ~SoundImporter();

    SoundImporter (const SoundImporter&) = delete;
    SoundImporter& operator= (const SoundImporter&) = delete;

    /** Imports one file of any kind: sample banks and collection files by their reserved UUID
        names, defaults files, set lists (always copied), object-information files and stored
        sounds (only those a load could read). False when the file was not taken. */
    bool importSingleFile (const std::string& path, Placement placement);
    /** Checks a large stored sound before the import takes its turn among the library's writes,
        reads its digest and copies it beside its place, so that none of that holds the other
        writers up; `importSingleFile` of the same path then takes what was found. False, with
        nothing written, when a load could not read it or a stop came; true, with nothing done,
        for a small file and for the kinds whose import needs the library itself. A sound that
        will take a new identity gets its UUID and name here, and its copy carries them. */
    bool prepareSingleFile (const std::string& path, Placement placement);
    /** `prepareSingleFile` for each of the large files a folder import will meet; a file a load
        could not read is remembered, so that the walk leaves it out at once. False when a stop came. */
    bool prepareFiles (const std::vector<std::string>& paths, Placement placement);
    /** Imports the files of a folder and, after them, of its folders (entries starting with "."
        left out), under a progress item per level; files not taken are listed relative to the
        root folder. False when an error ended this level's walk, also when the library could not
        store a file (a full disk): that file is no file not taken, and the import fails whole. Linked folders are not entered;
        a linked file whose target lies where the import's own path could not (outside the data
        folder, or inside "Internal" unless the options allow it) is listed as not taken, and so
        is a folder more than `maxFolderDepth` levels down, which is not entered. */
    bool importFolderContents (const std::string& folder, Placement placement);
    /** The ids rows had before the table was made anew: a row written for one of these UUIDs
        where no row holds it takes its old id again. */
    void keepRowIds (std::map<Uuid, std::int64_t> ids) { keptRowIds = std::move (ids); }
    /** Files of `readAhead` (which outlives the import) are taken as read there while unchanged. */
    void useReadAhead (StoredFileReadAhead* readAhead) noexcept { this->readAhead = readAhead; }
    /** Imports one stored sound held in memory; false when it was not taken, also when a load
        could not read it (a broken container or first record). */
    bool importBuffer (const std::string& bytes);
    /** Imports stored sounds held in memory in their order, as `importBuffer` would one after
        another, up to the first that is not taken (false then). Sounds that keep their UUID and
        rating are first decoded, digested and written beside their stored files, side by side,
        and a new sound's file takes its place at once (taken back when its row turns out not to
        be new or does not go in). No preparation waits for the write lock, so a caller may take its
        turn among the writes before. beforeFirstRow, when set, runs on the caller's thread once
        every buffer is prepared, before the first row (the caller begins its transaction there);
        betweenRows, when set, runs between two rows (where the caller may commit and begin anew),
        and its false ends the import. */
    bool importBuffers (const std::vector<std::string>& buffers, const std::function<void()>& beforeFirstRow = {},
                        const std::function<bool()>& betweenRows = {});
    /** Writes one row and books it (used by the bank and collection imports too); false when it
        was refused (no UUID, a UUID of a bank's own files, an unknown type, a newer
        write-protected row). The digest is the incoming content's, null for records without
        content of their own. `isNew`, when given, tells whether the row was written where no row
        was before this import's transaction. */
    bool importRecord (const std::string& typeName, const std::string& sourcePath, Record& record, const Digest* digest,
                       bool* isNew = nullptr);

    /** Ends the caller's outermost transaction: when `commit` is set, records the stored files
        written beside their targets and commits; once committed, puts them in place. A refused
        commit removes them, so the library's folders stay as they were. Answers whether the
        transaction committed and was not taken back for a failed sync. */
    bool commit (SQLiteDatabase::ScopedTransaction& transaction);

    /** Hands the sample banks this import loaded to the bank manager and registers their
        collections (telling `sampleCollectionAdded` of those the library did not list), then sends
        `storedObjectChanged` for the stored sounds this import replaced (with the object tree
        locked first), then `soundsAdded` and `soundsChanged` for the rows it added and changed,
        and forgets what it told, so that an import committed in several turns tells each row once.
        Call once the import has committed and its write is over: the bank manager's listeners and
        the library's take the tree lock. */
    void notifyImportChanges();

    /** The folder whose files are imported: entries name files relative to it. */
    void setRootFolder (const std::string& folder);

    /** Deletes the rows of a bank's multisamples from an earlier import and tells the listeners. */
    void removeSampleCollectionRows (const Uuid& collection);

    /** Rows this import created. */
    RowIdSet addedRows;
    /** Rows whose content this import changed. */
    RowIdSet changedRows;
    /** Rows of an earlier import of a bank that this import removed. */
    RowIdSet removedRows;

    /** A sample bank brought in by this import, with its preload flag. */
    struct AddedCollection
    {
        /** The collection's UUID. */
        Uuid uuid;
        /** Whether it is preloaded. */
        bool preload = false;
    };
    /** The sample banks this import brought in, for the folder import to apply their flags. */
    std::vector<AddedCollection> addedCollections;

private:
    /** The banks loaded for the rows of this import, handed to the bank manager once they are
        committed; a bank whose rows are taken back goes with them. */
    std::vector<std::unique_ptr<LibraryRoot::LoadedSampleBank>> loadedBanks;
    /** The contents of the bank under key that this import loaded last, else of the registered one. */
    bool findSampleBank (std::int32_t key, LibraryRoot::SampleBankContents& contents);

    /** What a failed file takes back of the bookings. */
    struct Checkpoint
    {
        SoundLibraryBase::ImportResult counts;
        std::size_t numRecords = 0;
        std::vector<std::pair<std::size_t, SoundLibraryBase::ImportedRecordEntry>> touched;
        std::vector<Uuid> newDigests;
        RowIdSet added;
        RowIdSet changed;
        RowIdSet removed;
        std::size_t numAddedCollections = 0;
        std::size_t numLoadedBanks = 0;
        std::size_t numStaged = 0;
        std::size_t numStoredChanges = 0;
    };

    /** A buffer made ready off the import's thread: decoded, digested and, unless on a dry run,
        written beside its stored file. */
    struct PreparedBuffer
    {
        Record record;
        std::string typeName;
        Uuid uuid;
        Digest digest {};
        /** The file written beside the stored one, its sync under way. */
        StoredFileLedger::Pending pending;
        bool written = false;
    };

    /** Reads and checks the buffer, ready for `placeBuffer` when nothing of it depends on the
        database (its UUID and rating stay); false when it must go the whole way through
        `importBuffer`. Touches no state of the import, so buffers are checked side by side. */
    bool checkBuffer (const std::string& buffer, PreparedBuffer& prepared) const;
    /** Writes a checked buffer's file beside the stored one, side by side with the others; false
        when the buffer must go the whole way through `importBuffer` after all. */
    bool placeBuffer (const std::string& buffer, PreparedBuffer& prepared) const;
    /** `importBuffer` for a prepared buffer. */
    bool importPrepared (PreparedBuffer& prepared, const std::string& buffer);
    /** Takes back the files placed ahead for buffers whose rows did not go in. */
    void forgetPlacedAhead (std::vector<PreparedBuffer>& prepared);

    template <typename Work>
    bool guarded (Work&& work);
    void touchEntry (std::size_t index);

    static std::string levelProgressName (const std::string& folder);
    /** Whether the import may read the target of a linked file. */
    bool mayFollowLink (const std::string& link) const;
    /** Opens the file at path for its reads when the import holds its folders: a plain file
        beneath its held folder, no link at the end followed, or a link that leads where
        `mayFollowLink` allows, checked on the file opened. False when there is no such file to
        read (gone, a link leading elsewhere, no regular file). */
    bool openSource (const std::string& path);
    /** The path the file at path is read by: through the descriptor `openSource` holds for it,
        else path itself. */
    const std::string& sourceOf (const std::string& path) const noexcept;
    void closeSource() noexcept;
    /** Whether a copy of the file has room on the library's disk: one that has none is refused
        before it is read, rather than after it filled the disk (a sparse file takes far more room
        copied than it does). */
    bool fitsOnDisk (const std::string& from) const;
    bool importFileContent (const std::string& path, Placement placement);
    /** `contents`: what the file's bytes say, when read already, or null to read them from `path`. */
    bool importStoredFile (const std::string& path, const StoredFileReadAhead::Contents* contents, const std::string& typeName,
                           Placement placement);
    bool importObjectInfoFile (const std::string& path);

    // Sample banks and collection files (SoundImporterCollections.cpp).
    /** Loads the bank through the root's sample bank manager, writes a row per multisample and
        hands the bank over; false (nothing handed over) when the file holds no valid bank or one
        other than the collection its name gives. */
    bool importSampleBankFile (const std::string& path, const Uuid& collection);
    /** Replaces the bank's rows by a row per multisample; false when a multisample's UUID is
        another's (another bank's reserved one, another kind's, a row's that is not the bank's,
        or twice in the bank), or a row is refused. */
    bool addSampleBankMultiSamples (const LibraryRoot::SampleBankContents& bank, const std::string& sourcePath);
    /** One row per object-information record of the file's (type, records) payload pairs. */
    bool importCollectionFile (const std::string& path, const Uuid& collection);
    /** The file of a bank or collection placed at its UUID's library path, after its import. */
    bool importCollection (const std::string& path, const Uuid& collection, bool isSampleBank, Placement placement);
    /** `chosen`, when not null, is the new UUID to give (one chosen before the write's turn). */
    bool chooseImportUuid (std::int32_t dataType, ObjectInfo& info, Uuid& uuid, const Uuid& chosen = {});
    /** Writes the source's bytes with `info` in place of their own into `file`, showing the progress of a copy. */
    bool writeRewritten (const std::string& source, const ObjectInfo& info, ReplacingFile& file, Placement placement);
    /** Whether a stored file of this type may not be placed at the UUID's path: a UUID of a bank's
        collection folder taken by any type but a PCM file, or a PCM file (which has no row) under
        any UUID but a PCM file's, where it would take the place of a sound's file or be nobody's.
        Such a file or record is refused. */
    static bool isRefusedPlacement (const std::string& typeName, const Uuid& uuid);
    /** Whether a PCM file of this digest would take the place of other PCM data at the UUID's
        path (not the source itself): an installed bank's samples, which no import replaces. */
    bool replacesOtherPcmData (const Uuid& uuid, const std::string& source, const Digest& digest);
    /** With `ignoreRating`, the rating of the UUID's row replaces the incoming one; true when it did. */
    bool takeStoredRating (const Uuid& uuid, ObjectInfo& info);
    /** Writes the stored file of an imported file beside its target, for `commit` to put in place;
        `isNew` for the file of a row new to the library. */
    bool stageStoredFile (const Uuid& uuid, const std::string& source, Placement placement, const ObjectInfo* rewrittenInfo,
                          bool isNew);
    /** Notes that the library could not write a file of its own; answers false. */
    bool failedToStore();
    /** Where the content a stored file will have is now: its file staged last, or the file itself. */
    std::string stagedContentOf (const std::string& target) const;
    std::string relativePath (const std::string& sourcePath) const;
    void appendEntry (const Uuid& uuid, std::int64_t rowId, const std::string& file, const std::string& name, bool differs, bool existed);
    /** The first entry of the answer for the UUID, or the number of entries. */
    std::size_t findEntry (const Uuid& uuid);
    /** Forgets the entries from `size` on, before the answer is cut back to it. */
    void forgetEntriesFrom (std::size_t size);

    SoundLibrary& library;
    const SoundLibraryBase::ImportOptions& options;
    SoundLibraryBase::ImportResult& result;
    std::string rootFolder;
    std::map<Uuid, Digest> referenceDigests;
    std::map<Uuid, std::int64_t> keptRowIds;
    /** The answer's first entry of each UUID, for its first `numIndexedEntries` entries: a rebuild
        meets thousands of files, and each looks for its entry. */
    std::map<Uuid, std::size_t> entryIndex;
    std::size_t numIndexedEntries = 0;
    Checkpoint* checkpoint = nullptr;
    /** The stored files written so far, put in place when the transaction commits. */
    StoredFileLedger::Batch staged;
    // When the import started, to see whether a stopping program abandoned it.
    std::uint64_t generation = 0;
    /** Set when writing the library's own files or rows failed (a full disk, an I/O error). */
    bool storageFailed = false;
    /** How many names below the imported folder the entries of the folder being walked lie. */
    int folderLevel = 1;
    /** Set once this import removed rows: a row written after it may have had one before. */
    bool rowsRemoved = false;
    /** The stored sounds replaced (row id, whether only their information changed), told after the write. */
    std::vector<std::pair<std::int64_t, bool>> storedChanges;
    StoredFileReadAhead* readAhead = nullptr;
    /** What `prepareSingleFile` found of a file, and the copy it made and synced (no file when it
        made none). */
    struct PreparedFile
    {
        /** Device, inode, size, modification and change times: what is found holds while they do. */
        StoredFileReadAhead::Identity identity;
        /** Whether a load could read it; nothing else is kept of one that it could not. */
        bool readable = false;
        ObjectInfo info;
        Digest digest {};
        /** For a sound that takes a new identity: its UUID, and the information its copy carries. */
        Uuid newUuid;
        std::optional<ObjectInfo> placedInfo;
        StoredFileLedger::Pending copy;
        /** With `ignoreRating`, the information under the rating of the sound's row, and the
            digest of the content with it. */
        std::optional<ObjectInfo> ratedInfo;
        Digest ratedDigest {};
    };
    /** The file `openSource` opened: its path as the walk names it, the path through its
        descriptor, and the descriptor. */
    struct OpenedSource
    {
        std::string path, via;
        int descriptor = -1;
    };
    OpenedSource source;
    std::map<std::string, PreparedFile> preparedFiles;
    /** The preparation of `path`, while the file is still the one prepared; else null. */
    PreparedFile* findPrepared (const std::string& path);
    /** Reads, for a prepared sound that keeps its UUID, what the turn compares it with: the
        digest of its row's stored file, and under `ignoreRating` the digest of its content with
        the row's rating. False when a stop came. */
    bool prepareComparison (const std::string& from, PreparedFile& file);
    /** The digests of rows' stored files read before the turn, each with the identity the file had. */
    std::map<Uuid, std::pair<StoredFileReadAhead::Identity, Digest>> storedDigests;
    /** The digest read before the turn of the UUID's stored file, while it is still that file. */
    bool findStoredDigest (const Uuid& uuid, Digest& digest) const;

    /** Whether the program is stopping since the import began. */
    bool isStopping() const noexcept { return library.wasAbandonedSince (generation); }
};
} // namespace Corvane
