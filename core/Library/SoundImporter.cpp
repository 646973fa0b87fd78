#include "Library/SoundImporter.h"

#include "Database/SQLiteDatabase.h"
#include "Database/SoundDatabase.h"
#include "File/DiskSpace.h"
#include "File/FileOpening.h"
#include "File/FileUtilities.h"
#include "File/HeldFolders.h"
#include "Library/LibraryRoot.h"
#include "Library/SoundTypes.h"
#include "Library/StoredSoundCheck.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/DefaultsManager.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectDescription.h"
#include "Storage/StorageFileHeader.h"
#include "Utility/ReservedUuid.h"
#include "Utility/TextUtilities.h"

#include "Database/SoundList.pb.h"
#include "Storage/FileInfo.pb.h"

#include <Poco/Data/SQLite/SQLiteException.h>
#include <Poco/DigestStream.h>
#include <Poco/MD5Engine.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Whether the sound's name holds a NUL: the database keeps it whole, but every answer that reads
// the name back ends it there, so such a sound is not taken.
bool namesWithNul (const SoundImporter::ObjectInfo& info) { return info.name().find ('\0') != std::string::npos; }

// The type name and version of a storage file's first payload; false when it is no storage file.
bool readFirstPayload (const std::string& path, std::string& typeName, std::int32_t& version)
{
    CodedStreamInput input;
    ZubiProtocolMessage::FileInfo fileInfo;
    if (! input.openFile (path, 0) || ! readFileHeader (fileInfo, input) || fileInfo.payload_info_size() == 0)
        return false;
    typeName = fileInfo.payload_info (0).type();
    version = fileInfo.payload_info (0).version();
    return true;
}

SoundImporter::Digest digestOfText (const std::string& bytes)
{
    SoundImporter::Digest digest {};
    SoundLibrary::computeTextDigest (bytes, digest);
    return digest;
}

// The digest the file would have with `info` as its description, taken as the container is
// written record by record, never held whole.
bool digestWithObjectInfo (const std::string& source, const SoundImporter::ObjectInfo& info, SoundImporter::Digest& digest)
{
    Poco::MD5Engine engine;
    Poco::DigestOutputStream stream (engine);
    if (! copyWithObjectInfo (source, stream, info))
        return false;
    stream.flush();
    const auto& bytes = engine.digest();
    std::copy_n (bytes.begin(), std::min (bytes.size(), digest.size()), digest.begin());
    return static_cast<bool> (stream);
}

} // namespace

SoundImporter::SoundImporter (SoundLibrary& lib, const SoundLibraryBase::ImportOptions& importOptions, SoundLibraryBase::ImportResult& importResult)
    : library (lib), options (importOptions), result (importResult), generation (lib.getWorkGeneration())
{
    // The files of sounds deleted just before (a restore empties a category first) go once the writes pause.
    if (! options.dryRun)
        library.storedFileRemover.holdBack();
}

SoundImporter::~SoundImporter()
{
    closeSource();
    for (auto& pending : staged.files)
        StoredFileLedger::removePlacedEarly (pending);
}

void SoundImporter::setRootFolder (const std::string& folder) { rootFolder = folder == "/" ? std::string() : folder; }

//==============================================================================
template <typename Work>
bool SoundImporter::guarded (Work&& work)
{
    // A nested import (a collection's records) books into the outer file's checkpoint.
    if (checkpoint != nullptr)
        return work();

    Checkpoint saved;
    saved.counts.numFilesImported = result.numFilesImported;
    saved.counts.numRecordsImported = result.numRecordsImported;
    saved.counts.numRecordsUpdated = result.numRecordsUpdated;
    saved.counts.numObjectInfosUpdated = result.numObjectInfosUpdated;
    saved.counts.numPcmBankFilesImported = result.numPcmBankFilesImported;
    saved.numRecords = result.importedRecords.size();
    saved.added = addedRows;
    saved.changed = changedRows;
    saved.removed = removedRows;
    saved.numAddedCollections = addedCollections.size();
    saved.numLoadedBanks = loadedBanks.size();
    saved.numStaged = staged.files.size();
    saved.numStoredChanges = storedChanges.size();
    checkpoint = &saved;

    bool done = false;
    {
        SQLiteDatabase::ScopedTransaction savepoint (*library.getDatabase());
        try
        {
            done = work();
        }
        catch (const std::exception& error)
        {
            std::cerr << "Sound library: an import stopped: " << error.what() << "\n";
            namespace SQLite = Poco::Data::SQLite;
            if (dynamic_cast<const SQLite::DatabaseFullException*> (&error) != nullptr || dynamic_cast<const SQLite::IOErrorException*> (&error) != nullptr)
                storageFailed = true;
        }
        savepoint.commit = done;
    }
    checkpoint = nullptr;

    if (! done)
    {
        result.numFilesImported = saved.counts.numFilesImported;
        result.numRecordsImported = saved.counts.numRecordsImported;
        result.numRecordsUpdated = saved.counts.numRecordsUpdated;
        result.numObjectInfosUpdated = saved.counts.numObjectInfosUpdated;
        result.numPcmBankFilesImported = saved.counts.numPcmBankFilesImported;
        for (auto& [index, entry] : saved.touched)
            if (index < saved.numRecords)
                result.importedRecords[index] = std::move (entry);
        forgetEntriesFrom (saved.numRecords);
        result.importedRecords.resize (saved.numRecords);
        addedRows = std::move (saved.added);
        changedRows = std::move (saved.changed);
        removedRows = std::move (saved.removed);
        storedChanges.resize (saved.numStoredChanges);
        for (const auto& uuid : saved.newDigests)
            referenceDigests.erase (uuid);
        addedCollections.resize (saved.numAddedCollections);
        loadedBanks.resize (saved.numLoadedBanks);
        // The files written for it are removed with their owners, and those placed already too.
        for (auto pending = staged.files.begin() + static_cast<std::ptrdiff_t> (saved.numStaged); pending != staged.files.end(); ++pending)
            StoredFileLedger::removePlacedEarly (*pending);
        staged.files.erase (staged.files.begin() + static_cast<std::ptrdiff_t> (saved.numStaged), staged.files.end());
    }
    return done;
}

void SoundImporter::touchEntry (std::size_t index)
{
    if (checkpoint == nullptr || index >= checkpoint->numRecords)
        return;
    for (const auto& touched : checkpoint->touched)
        if (touched.first == index)
            return;
    checkpoint->touched.emplace_back (index, result.importedRecords[index]);
}

//==============================================================================
bool SoundImporter::importSingleFile (const std::string& path, Placement placement)
{
    if (! openSource (path))
        return false;
    return guarded ([&] { return importFileContent (path, placement); });
}

bool SoundImporter::importFolderContents (const std::string& folder, Placement placement)
{
    // Each level's item shows while that level is walked.
    std::unique_ptr<LibraryRoot::Progress> progress;
    const auto advance = [&progress] {
        if (progress != nullptr)
            progress->advance (1);
    };
    try
    {
        auto* held = options.heldFolders;
        if (LibraryRoot::of (options.systemRoot) != nullptr)
            progress = library.makeProgress (options.systemRoot, levelProgressName (held != nullptr ? held->displayPath (folder) : folder),
                                             countFilesInFolder (folder, true));

        std::vector<fs::path> files, folders;
        // Plain files of a held folder, looked at again before they are read: one that became a
        // link meanwhile is not followed.
        std::set<fs::path> plain;
        for (fs::directory_iterator entry (folder), end; entry != end; ++entry)
        {
            const auto name = entry->path().filename().string();
            if (name.empty() || name.front() == '.')
                continue;
            // The library's own folders may hold what a killed write left beside a stored file.
            if (placement == Placement::leave && isTemporaryFileName (name))
                continue;
            // "Internal" is the library's own: a walk that began outside never enters it.
            if (entry->is_directory() && ! entry->is_symlink() && library.isInsideInternalFolder (entry->path().string())
                && ! library.isInsideInternalFolder (folder))
                continue;
            if (entry->is_directory() && ! entry->is_symlink())
                folders.push_back (entry->path());
            else if (entry->is_regular_file() && entry->is_symlink() && ! mayFollowLink (entry->path().string()))
                result.skippedFiles.push_back (relativePath (entry->path().string()));
            else if (entry->is_regular_file())
            {
                files.push_back (entry->path());
                if (held != nullptr && ! entry->is_symlink())
                    plain.insert (entry->path());
            }
        }

        if (readAhead != nullptr)
        {
            std::vector<std::string> paths;
            paths.reserve (files.size());
            for (const auto& file : files)
                paths.push_back (file.string());
            readAhead->readAgain (paths);
        }
        for (const auto& file : files)
        {
            if (library.wasAbandonedSince (generation))
                return false;
            // A file an import placed before its rows' turn is that import's to keep or take back.
            if (placement == Placement::leave && library.getStoredFileLedger().isPlacedAhead (file.string()))
                continue;
            if (plain.count (file) != 0 && ! held->isPlainFile (file.string()))
                result.skippedFiles.push_back (relativePath (file.string()));
            else if (importSingleFile (file.string(), placement))
                ++result.numFilesImported;
            else if (storageFailed)
                return false;
            else
                result.skippedFiles.push_back (relativePath (file.string()));
            advance();
        }
        for (const auto& inner : folders)
        {
            // Deeper than anyone may make a folder: a walk of it would cost what a chain's depth does.
            if (folderLevel >= maxFolderDepth)
            {
                result.skippedFiles.push_back (relativePath (inner.string()));
                advance();
                continue;
            }
            // A held folder's folders are opened beneath it: one swapped for a link is not entered.
            const auto path = held != nullptr ? held->enter (folder, inner.filename().string()) : inner.string();
            if (path.empty())
            {
                result.skippedFiles.push_back (relativePath (inner.string()));
                advance();
                continue;
            }
            ++folderLevel;
            const bool walked = importFolderContents (path, placement);
            --folderLevel;
            if (held != nullptr)
                held->release (path);
            if (! walked && (storageFailed || library.wasAbandonedSince (generation)))
                return false;
            advance();
        }
        return true;
    }
    catch (const std::exception& error)
    {
        std::cerr << "Sound library: the import of " << folder << " stopped: " << error.what() << "\n";
        return false;
    }
}

std::string SoundImporter::levelProgressName (const std::string& folder)
{
    return "Importing Files In \"" + fs::path (folder).filename().string() + "\"";
}

bool SoundImporter::mayFollowLink (const std::string& link) const
{
    // A link leads only where the import's own path could: ImportFile refuses the same link.
    return options.allowInternalSource ? library.isInsideDataFolder (link) : library.isClientPath (link);
}

bool SoundImporter::openSource (const std::string& path)
{
    if (options.heldFolders == nullptr || (source.descriptor >= 0 && source.path == path))
        return true;
    closeSource();
    // Opened once, and read through this descriptor only: a name swapped for a link after the
    // walk looked at it leads no read elsewhere.
    int descriptor = options.heldFolders->openPlainFile (path);
    if (descriptor < 0 && errno == ELOOP)
    {
        descriptor = openFileForReading (path);
        if (descriptor >= 0 && ! mayFollowLink (currentPathOf (descriptor)))
        {
            ::close (descriptor);
            descriptor = -1;
        }
    }
    if (descriptor < 0)
        return false;
    source = { path, pathThroughDescriptor (descriptor), descriptor };
    return true;
}

const std::string& SoundImporter::sourceOf (const std::string& path) const noexcept
{
    return source.descriptor >= 0 && source.path == path ? source.via : path;
}

bool SoundImporter::fitsOnDisk (const std::string& from) const
{
    std::error_code error;
    const auto size = fs::file_size (from, error);
    const auto room = DiskSpace::freeBytes (library.getDatabaseFolder());
    // A disk whose room cannot be told is left to the copy.
    return error || room == 0 || size + DiskSpace::fullBelow <= room;
}

void SoundImporter::closeSource() noexcept
{
    if (source.descriptor >= 0)
        ::close (source.descriptor);
    source = {};
}

bool SoundImporter::importFileContent (const std::string& path, Placement placement)
{
    // `path` names the file (its UUID, its type, the answer's texts); `from` is what is read.
    const auto& from = sourceOf (path);
    std::error_code error;
    if (! fs::is_regular_file (from, error))
        return false;

    const auto nameUuid = uuidFromText (path);
    if (! nameUuid.isNull() && isReservedUuid (nameUuid))
    {
        const auto& bytes = nameUuid.getBytes();
        const bool bankValue = bytes[12] == 0xFF && bytes[13] == 0xFF && bytes[14] == 0xFF && bytes[15] == 0xFF;
        const bool isSampleBank = ReservedUuid::getKind (nameUuid) == ReservedUuid::sampleBank;
        if (isSampleBank || bankValue)
        {
            ++result.numPcmBankFilesImported;
            return options.dryRun || importCollection (path, nameUuid, isSampleBank, placement);
        }
    }

    if (fs::path (path).extension() == ".defaults")
    {
        if (options.dryRun)
            return true;
        // Its bytes are held in memory and copied whole: a file whose copy has no room is refused
        // before it is read.
        if (! fitsOnDisk (from))
            return failedToStore();
        auto* defaults = DefaultsManager::getInstance();
        return defaults != nullptr && defaults->importDefaultsFile (path, from, true);
    }

    // A small file is read once (or was read before the write began): its type, description, check
    // and digest all come from those bytes. A large one is read as it goes, with its progress.
    StoredFileReadAhead::Contents read;
    const auto* contents = readAhead != nullptr ? readAhead->find (path, from) : nullptr;
    if (std::string bytes; contents == nullptr && StoredFileReadAhead::readSmallFile (from, bytes))
    {
        StoredFileReadAhead::describe (bytes, read);
        contents = &read;
    }

    std::string typeName;
    std::int32_t version = 0;
    if (contents != nullptr)
    {
        if (! contents->isStorageFile)
            return false;
        typeName = contents->typeName;
        version = contents->version;
    }
    else if (! readFirstPayload (from, typeName, version))
        return false;

    // Set lists are always copied, unless the file is the library's own already; the check of
    // stored sounds reads them as set lists.
    if (typeName == "SoundList")
        return importStoredFile (path, contents, typeName, placement == Placement::leave ? Placement::leave : Placement::copy);
    if (typeName == "ObjectInfo")
        return importObjectInfoFile (path);
    if (typeName == "PCM")
        ++result.numPcmBankFilesImported;
    return importStoredFile (path, contents, typeName, placement);
}

bool SoundImporter::prepareSingleFile (const std::string& path, Placement placement)
{
    // Small files are read whole in the turn, at little cost; banks, collections, defaults and
    // object-information files need the library for their checks.
    if (! openSource (path))
        return false;
    const auto& from = sourceOf (path);
    std::error_code error;
    const auto nameUuid = uuidFromText (path);
    const auto size = fs::file_size (from, error);
    std::string typeName;
    std::int32_t version = 0;
    if (error || size < StoredFileReadAhead::sizeLimit || (! nameUuid.isNull() && isReservedUuid (nameUuid))
        || fs::path (path).extension() == ".defaults" || ! readFirstPayload (from, typeName, version) || typeName == "ObjectInfo")
        return true;
    if ((placement == Placement::copy || (placement == Placement::move && typeName == "SoundList")) && ! options.dryRun && ! fitsOnDisk (from))
        return false;

    PreparedFile file;
    if (! StoredFileReadAhead::identityOf (from, file.identity))
        return true;
    file.readable = readObjectInfoFromFile (from, file.info) && isReadableStoredSoundFile (from, [this] { return isStopping(); })
                 && library.computeFileDigest (options.systemRoot, from, file.digest, generation);
    if (isStopping())
        return false;
    if (! file.readable)
    {
        preparedFiles.insert_or_assign (path, std::move (file));
        return false;
    }
    if (! prepareComparison (from, file))
        return false;
    // Set lists are always copied, and a sound that takes a new identity is written with it. The
    // copy's data is synced here too. A copy that fails here is made again in the turn, where a
    // failure is the import's; so is one whose name another sound took meanwhile.
    Uuid uuid;
    auto placed = file.info;
    const bool renamed = chooseImportUuid (getDataTypeForTypeName (typeName), placed, uuid);
    if (renamed)
    {
        // As the row will name it.
        placed.set_original_file_path (makeValidUtf8 (fs::path (path).filename().string()));
        file.newUuid = uuid;
        file.placedInfo = placed;
    }
    const auto placing = typeName == "SoundList" && placement != Placement::leave ? Placement::copy : placement;
    if ((renamed || placing == Placement::copy) && placing != Placement::leave && ! options.dryRun && ! uuid.isNull()
        && ! isRefusedPlacement (typeName, uuid))
    {
        auto& copy = file.copy;
        copy.file = std::make_unique<ReplacingFile> (library.getFilePathForUuid (uuid));
        auto& ledger = library.getStoredFileLedger();
        const bool failedBefore = storageFailed;
        if (copy.file->isReady()
            && (renamed ? writeRewritten (from, placed, *copy.file, placing)
                        : library.copyIntoFile (options.systemRoot, *copy.file, from, options.progress, generation)))
        {
            ledger.startSync (copy);
            ledger.beginSyncs (copy);
        }
        storageFailed = failedBefore;
        if (copy.synced == nullptr || ! copy.synced->wait())
            copy = {};
    }
    if (isStopping())
        return false;
    preparedFiles.insert_or_assign (path, std::move (file));
    return true;
}

bool SoundImporter::prepareComparison (const std::string& from, PreparedFile& file)
{
    // What the turn compares a sound that keeps its UUID with: the digest of the file its row
    // has now and, without the file's own rating, the digest of the content under the row's.
    Uuid uuid;
    uuidFromBinaryString (file.info.uuid(), uuid);
    Record stored;
    if (uuid.isNull() || (options.makeUnique && ! file.info.write_protected()) || ! library.getDatabase()->readRecordByUuid (uuid, stored))
        return true;
    const auto target = library.getFilePathForUuid (uuid);
    StoredFileReadAhead::Identity before, after;
    if (Digest digest {}; StoredFileReadAhead::identityOf (target, before)
                          && library.computeFileDigest (options.systemRoot, target, digest, generation)
                          && StoredFileReadAhead::identityOf (target, after) && after == before)
        storedDigests.insert_or_assign (uuid, std::make_pair (before, digest));
    if (options.ignoreRating && stored.info().rating() != file.info.rating())
    {
        auto rated = file.info;
        rated.set_rating (stored.info().rating());
        if (digestWithObjectInfo (from, rated, file.ratedDigest))
            file.ratedInfo = std::move (rated);
    }
    return ! isStopping();
}

bool SoundImporter::prepareFiles (const std::vector<std::string>& paths, Placement placement)
{
    // Each file is checked and copied under the items of the levels the walk shows it in: the
    // walk's own item, and one for each folder down to the file's, as the walk would hold them.
    const auto folderOf = [this] (const std::string& path) { return fs::path (relativePath (path)).parent_path(); };
    std::map<fs::path, std::int64_t> filesIn;
    for (const auto& path : paths)
        ++filesIn[folderOf (path)];
    const bool shows = LibraryRoot::of (options.systemRoot) != nullptr && ! paths.empty();
    std::vector<std::pair<fs::path, std::unique_ptr<LibraryRoot::Progress>>> levels;
    if (shows)
        levels.emplace_back (fs::path(), library.makeProgress (options.systemRoot, levelProgressName (rootFolder), filesIn[fs::path()]));

    for (const auto& path : paths)
    {
        // What the walk will not take is not read: the library's own folder, a file that became a link.
        if (library.isInsideInternalFolder (path) && ! library.isInsideInternalFolder (rootFolder))
            continue;
        // A link is read only where it may lead, as the walk's own check and opening allow.
        const bool linked = readAhead != nullptr && readAhead->isLink (path);
        if (linked ? ! mayFollowLink (path) : options.heldFolders != nullptr && ! options.heldFolders->isPlainFile (path))
            continue;
        const auto folder = folderOf (path);
        if (shows)
        {
            std::vector<fs::path> chain;
            for (auto inner = folder; ! inner.empty(); inner = inner.parent_path())
                chain.insert (chain.begin(), inner);
            std::size_t kept = 1;
            while (kept < levels.size() && kept <= chain.size() && levels[kept].first == chain[kept - 1])
                ++kept;
            levels.resize (kept);
            for (auto next = kept - 1; next < chain.size(); ++next)
                levels.emplace_back (chain[next], library.makeProgress (options.systemRoot, levelProgressName (chain[next].string()), filesIn[chain[next]]));
        }
        if (! prepareSingleFile (path, placement) && isStopping())
            return false;
        if (shows && levels.back().second != nullptr)
            levels.back().second->advance (1);
    }
    return ! isStopping();
}

SoundImporter::PreparedFile* SoundImporter::findPrepared (const std::string& path)
{
    const auto found = preparedFiles.find (path);
    StoredFileReadAhead::Identity identity;
    // The file opened now, which a name swapped since the preparation does not lead elsewhere.
    if (found == preparedFiles.end() || ! StoredFileReadAhead::identityOf (sourceOf (path), identity) || identity != found->second.identity)
        return nullptr;
    return &found->second;
}

bool SoundImporter::findStoredDigest (const Uuid& uuid, Digest& digest) const
{
    const auto found = storedDigests.find (uuid);
    StoredFileReadAhead::Identity now;
    if (found == storedDigests.end() || ! StoredFileReadAhead::identityOf (library.getFilePathForUuid (uuid), now) || now != found->second.first)
        return false;
    digest = found->second.second;
    return true;
}

bool SoundImporter::writeRewritten (const std::string& source, const ObjectInfo& info, ReplacingFile& file, Placement placement)
{
    // The new identity goes into a file of its own: a copy keeps a read-only source's mode. It is
    // written record by record, as a file of any size would be, never held whole.
    if (! file.isReady() || library.wasAbandonedSince (generation))
        return failedToStore();
    if (! copyWithObjectInfo (source, file.getTemporaryPath(), info))
    {
        // A source that no longer reads is this file's fault, as before; otherwise the write failed.
        ObjectInfo readable;
        return readObjectInfoFromFile (source, readable) ? failedToStore() : false;
    }
    if (placement == Placement::copy && options.progress != nullptr)
        if (auto* root = LibraryRoot::of (options.systemRoot))
        {
            std::error_code error;
            const auto size = fs::file_size (source, error);
            root->advanceLibraryProgress (*options.progress, error ? 0 : static_cast<std::int64_t> ((size + 1023) / 1024));
        }
    return true;
}

bool SoundImporter::importStoredFile (const std::string& path, const StoredFileReadAhead::Contents* contents,
                                     const std::string& typeName, Placement placement)
{
    Record record;
    auto& info = *record.mutable_info();
    // A sound that a load could not read gets no row.
    const auto* prepared = contents == nullptr ? findPrepared (path) : nullptr;
    if (contents != nullptr)
    {
        if (! contents->described || ! contents->readable)
            return false;
        info = contents->info;
    }
    else if (prepared != nullptr)
    {
        if (! prepared->readable)
            return false;
        info = prepared->info;
    }
    else if (! readObjectInfoFromFile (sourceOf (path), info) || ! isReadableStoredSoundFile (sourceOf (path), [this] { return isStopping(); }))
        return false;
    if (namesWithNul (info))
        return false;
    const auto fileRating = info.rating();

    const auto dataType = getDataTypeForTypeName (typeName);
    Uuid uuid;
    const bool uuidChanged = chooseImportUuid (dataType, info, uuid, prepared != nullptr ? prepared->newUuid : Uuid());
    if (isRefusedPlacement (typeName, uuid))
        return false;

    // As a copy that filled the disk would: the import is refused whole.
    if (placement == Placement::copy && contents == nullptr && prepared == nullptr && ! options.dryRun && ! fitsOnDisk (sourceOf (path)))
        return failedToStore();

    Digest digest {};
    if (takeStoredRating (uuid, info))
    {
        // Read before the turn, while the row's rating is still the one it was read under.
        if (prepared != nullptr && prepared->ratedInfo.has_value() && prepared->ratedInfo->SerializeAsString() == info.SerializeAsString())
            digest = prepared->ratedDigest;
        else if (! digestWithObjectInfo (sourceOf (path), info, digest))
            return false;
    }
    else if (contents != nullptr)
        digest = contents->digest;
    else if (prepared != nullptr)
        digest = prepared->digest;
    else if (! library.computeFileDigest (options.systemRoot, sourceOf (path), digest, generation))
        return false;

    bool isNew = false;
    if (! importRecord (typeName, path, record, &digest, &isNew) || placement == Placement::leave)
        return true;
    // As a buffer's: the same bytes find their file in place, other bytes are refused.
    if (typeName == "PCM" && replacesOtherPcmData (uuid, path, digest))
        return false;
    if (options.dryRun)
        return true;

    auto placed = info;
    placed.set_rating (fileRating);
    if (! stageStoredFile (uuid, path, placement, uuidChanged ? &placed : nullptr, isNew))
        return false;
    if (record.id() != 0)
        storedChanges.emplace_back (record.id(), false);
    return true;
}

bool SoundImporter::stageStoredFile (const Uuid& uuid, const std::string& source, Placement placement, const ObjectInfo* rewrittenInfo,
                                     bool isNew)
{
    const auto destination = library.getFilePathForUuid (uuid);
    // The library's own file needs no placing (a set list met by a rebuild).
    std::error_code error;
    const auto& from = sourceOf (source);
    if (fs::exists (destination, error) && fs::equivalent (destination, from, error))
        return true;

    // The copy made before the write's turn, when it is the one wanted here: the same identity,
    // or the new one it was written with (unless its name was taken meanwhile).
    auto* prepared = findPrepared (source);
    const bool copiedAhead = prepared != nullptr && prepared->copy.file != nullptr && prepared->copy.file->getTargetPath() == destination
                          && (rewrittenInfo == nullptr ? placement == Placement::copy && ! prepared->placedInfo.has_value()
                                                       : prepared->placedInfo.has_value()
                                                             && prepared->placedInfo->SerializeAsString() == rewrittenInfo->SerializeAsString());
    StoredFileLedger::Pending pending;
    if (copiedAhead)
        pending = std::move (prepared->copy);
    else
        pending.file = std::make_unique<ReplacingFile> (destination);
    if (! pending.file->isReady())
        return failedToStore();
    if (rewrittenInfo != nullptr)
    {
        if (! copiedAhead && ! writeRewritten (from, *rewrittenInfo, *pending.file, placement))
            return false;
    }
    else if (placement == Placement::move)
    {
        // A moved file is linked beside its target; its old name goes once the row is committed.
        // A file opened for the import is copied: its name may lead elsewhere by now.
        if (from != source)
            error = std::make_error_code (std::errc::cross_device_link);
        else
            fs::create_hard_link (source, pending.file->getTemporaryPath(), error);
        if (error && ! library.copyIntoFile (nullptr, *pending.file, from, nullptr, generation))
            return failedToStore();
    }
    else if (! copiedAhead && ! library.copyIntoFile (options.systemRoot, *pending.file, from, options.progress, generation))
        return failedToStore();

    if (placement == Placement::move)
        pending.movedFrom = source;
    pending.isNew = isNew;
    library.getStoredFileLedger().startSync (pending);
    library.getStoredFileLedger().placeNew (pending);
    staged.files.push_back (std::move (pending));
    return true;
}

bool SoundImporter::failedToStore()
{
    storageFailed = true;
    return false;
}

std::string SoundImporter::stagedContentOf (const std::string& target) const
{
    for (auto pending = staged.files.rbegin(); pending != staged.files.rend(); ++pending)
        if (pending->file->getTargetPath() == target)
            return pending->file->getTemporaryPath();
    return target;
}

bool SoundImporter::commit (SQLiteDatabase::ScopedTransaction& transaction)
{
    // Held until the files are in place: another request's files for the same sounds wait.
    const auto writing = library.getDatabase()->getSession()->lockForWriting();
    auto& ledger = library.getStoredFileLedger();
    if (transaction.commit && ! library.makeRoomForWrite())
        transaction.commit = false;
    if (transaction.commit)
    {
        try
        {
            ledger.record (staged);
        }
        catch (const std::exception& error)
        {
            std::cerr << "Sound library: an import is not committed: " << error.what() << "\n";
            transaction.commit = false;
        }
    }
    if (! transaction.finish())
    {
        ledger.withdraw (staged);
        return false;
    }
    // False once a commit whose sync failed was taken back.
    return ledger.place (staged);
}

bool SoundImporter::importObjectInfoFile (const std::string& path)
{
    ObjectInfo info;
    Uuid uuid;
    if (! readObjectInfoFromFile (sourceOf (path), info) || ! uuidFromBinaryString (info.uuid(), uuid) || uuid.isNull())
        return false;

    ++result.numObjectInfosUpdated;
    if (options.dryRun)
        return true;

    Record record;
    auto& database = *library.getDatabase();
    if (! database.readRecordByUuid (uuid, record))
        return false;
    *record.mutable_info() = info;
    database.writeRecord (record);
    changedRows.addValue (record.id());

    if (! SoundLibrary::hasOwnStoredFile (record.data_type()))
        return true;
    const auto target = library.getFilePathForUuid (uuid);
    std::string bytes, rewritten;
    StoredFileLedger::Pending pending { std::make_unique<ReplacingFile> (target), {}, {} };
    if (! SoundLibrary::readWholeFile (stagedContentOf (target), bytes) || ! replaceObjectInfoInBuffer (rewritten, bytes, info))
        return false;
    if (! pending.file->write (rewritten))
        return failedToStore();
    library.getStoredFileLedger().startSync (pending);
    staged.files.push_back (std::move (pending));
    storedChanges.emplace_back (record.id(), true);
    return true;
}

bool SoundImporter::importBuffer (const std::string& buffer)
{
    return guarded ([&] {
        Record record;
        auto& info = *record.mutable_info();
        std::string typeName;
        if (! readObjectInfoFromBuffer (buffer, info, &typeName) || ! isReadableStoredSound (buffer) || namesWithNul (info))
            return false;

        Uuid uuid;
        const bool uuidChanged = chooseImportUuid (getDataTypeForTypeName (typeName), info, uuid);
        // A buffer holds a sound or a bank's PCM file, never a bank's metadata file.
        if (isRefusedPlacement (typeName, uuid))
            return false;
        // A PCM file has no row, and a bank's PCM data in place is not replaced by an import.
        std::error_code error;
        if (const auto target = library.getFilePathForUuid (uuid); typeName == "PCM" && fs::exists (target, error))
        {
            std::string present;
            return SoundLibrary::readWholeFile (target, present) && present == buffer;
        }
        const bool ratingTaken = takeStoredRating (uuid, info);

        std::string rebuilt;
        if ((uuidChanged || ratingTaken) && ! replaceObjectInfoInBuffer (rebuilt, buffer, info))
            return false;
        const auto& bytes = uuidChanged || ratingTaken ? rebuilt : buffer;

        const auto digest = digestOfText (bytes);
        bool isNew = false;
        if (! importRecord (typeName, info.original_file_path(), record, &digest, &isNew) || options.dryRun)
            return true;
        StoredFileLedger::Pending pending { std::make_unique<ReplacingFile> (library.getFilePathForUuid (uuid)), {}, {} };
        if (! library.writeIntoFile (options.systemRoot, *pending.file, bytes))
            return failedToStore();
        pending.isNew = isNew;
        library.getStoredFileLedger().startSync (pending);
        library.getStoredFileLedger().placeNew (pending);
        staged.files.push_back (std::move (pending));
        if (record.id() != 0)
            storedChanges.emplace_back (record.id(), false);
        return true;
    });
}

bool SoundImporter::importBuffers (const std::vector<std::string>& buffers, const std::function<void()>& beforeFirstRow,
                                   const std::function<bool()>& betweenRows)
{
    std::vector<PreparedBuffer> prepared (buffers.size());
    std::vector<char> ready (buffers.size(), 0);
    bool imported = true;
    try
    {
        // Prepared before the rows' turn, which may not have come yet: a turn taken early is
        // waited for by the first row, and no preparation may wait for the write lock.
        // Checking is computing and runs wide; writing small files contends in the file system.
        library.storedSoundChecks.run (buffers.size(), [&] (std::size_t i) { ready[i] = checkBuffer (buffers[i], prepared[i]) ? 1 : 0; });
        library.storedFileWork.run (buffers.size(), [&] (std::size_t i) {
            if (ready[i] != 0)
                ready[i] = placeBuffer (buffers[i], prepared[i]) ? 1 : 0;
        });
        // Once every file placed ahead is in, their syncs run beside the rows and share a journal commit.
        for (auto& buffer : prepared)
            if (buffer.pending.file != nullptr)
                library.getStoredFileLedger().beginSyncs (buffer.pending);
        if (beforeFirstRow)
            beforeFirstRow();
        for (std::size_t i = 0; i < buffers.size() && imported; ++i)
            imported = (i == 0 || ! betweenRows || betweenRows()) && ! library.wasAbandonedSince (generation)
                    && (ready[i] != 0 ? importPrepared (prepared[i], buffers[i]) : importBuffer (buffers[i]));
    }
    catch (...)
    {
        forgetPlacedAhead (prepared);
        throw;
    }
    forgetPlacedAhead (prepared);
    return imported;
}

void SoundImporter::forgetPlacedAhead (std::vector<PreparedBuffer>& prepared)
{
    // Files placed for rows that never went in (a buffer refused, the loop ended early).
    for (auto& buffer : prepared)
        if (buffer.pending.file != nullptr)
        {
            StoredFileLedger::removePlacedEarly (buffer.pending);
            library.getStoredFileLedger().endPlacedAhead (buffer.pending);
        }
}

bool SoundImporter::checkBuffer (const std::string& buffer, PreparedBuffer& prepared) const
{
    try
    {
        auto& info = *prepared.record.mutable_info();
        if (options.ignoreRating || ! readObjectInfoFromBuffer (buffer, info, &prepared.typeName) || ! isReadableStoredSound (buffer)
            || namesWithNul (info))
            return false;
        uuidFromBinaryString (info.uuid(), prepared.uuid);
        // A new identity needs the database (its name is made unique there); a refused one is
        // refused on the import's thread.
        if (prepared.uuid.isNull() || (options.makeUnique && ! info.write_protected()) || SoundLibrary::isCollectionFileUuid (prepared.uuid)
            || isRefusedPlacement (prepared.typeName, prepared.uuid))
            return false;
        // Large files show their progress, which belongs to the import's thread.
        if (options.systemRoot != nullptr &&
            static_cast<std::int64_t> (buffer.size()) >= SoundLibrary::progressThreshold)
            return false;

        prepared.digest = digestOfText (buffer);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool SoundImporter::placeBuffer (const std::string& buffer, PreparedBuffer& prepared) const
{
    if (options.dryRun)
        return true;
    try
    {
        prepared.pending.file = std::make_unique<ReplacingFile> (library.getFilePathForUuid (prepared.uuid));
        prepared.written = prepared.pending.file->write (buffer);
        // Most imported sounds are new: their files take their places before the rows' turn.
        // Never beside a row that lost its file: a stop before the commit would leave that
        // row with another sound's content. A row that comes meanwhile is found in the turn.
        if (prepared.written && ! library.getDatabase()->hasRowForUuid (prepared.uuid))
            library.getStoredFileLedger().placeAhead (prepared.pending);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool SoundImporter::importPrepared (PreparedBuffer& prepared, const std::string& buffer)
{
    return guarded (
        [&]
        {
            auto& record = prepared.record;
            auto& pending = prepared.pending;
            // The rows' turn holds the write lock: no rebuild walks the folders until the commit.
            library.getStoredFileLedger().endPlacedAhead (pending);
            if (! importRecord (prepared.typeName, record.info().original_file_path(), record, &prepared.digest, &pending.isNew) ||
                options.dryRun)
                return true;
            if (! prepared.written)
                return failedToStore();
            auto& ledger = library.getStoredFileLedger();
            // A file placed ahead stays only for a new row and while nobody took its place (an
            // import of the same sound committed meanwhile); else the content goes in as a replacement.
            if (pending.placedEarly && ! (pending.isNew && StoredFileLedger::keepsPlace (pending)))
            {
                StoredFileLedger::removePlacedEarly (pending);
                const bool isNew = pending.isNew;
                pending = StoredFileLedger::Pending { std::make_unique<ReplacingFile> (library.getFilePathForUuid (prepared.uuid)), {}, {} };
                pending.isNew = isNew;
                if (! library.writeIntoFile (options.systemRoot, *pending.file, buffer))
                    return failedToStore();
                ledger.startSync (pending);
            }
            ledger.placeNew (pending);
            staged.files.push_back (std::move (pending));
            if (record.id() != 0)
                storedChanges.emplace_back (record.id(), false);
            return true;
        });
}

//==============================================================================
bool SoundImporter::chooseImportUuid (std::int32_t dataType, ObjectInfo& info, Uuid& uuid, const Uuid& chosen)
{
    uuidFromBinaryString (info.uuid(), uuid);
    if (! uuid.isNull() && ! (options.makeUnique && ! info.write_protected()))
        return false;

    if (! uuid.isNull() && library.getDatabase()->getIdForTypeAndName (dataType, info.name()) != 0)
        library.makeNameUnique (dataType, info);
    uuid = chosen.isNull() ? SoundLibrary::makeTimeBasedUuid() : chosen;
    info.set_uuid (uuidToBinaryString (uuid));
    return true;
}

bool SoundImporter::isRefusedPlacement (const std::string& typeName, const Uuid& uuid)
{
    // Only a PCM file may be a bank's PCM file, and a PCM file is nothing else.
    const bool pcmFileUuid = SoundLibrary::isCollectionFileUuid (uuid) && ReservedUuid::getKind (uuid) == ReservedUuid::pcmFile;
    return typeName == "PCM" ? ! pcmFileUuid : SoundLibrary::isCollectionFileUuid (uuid);
}

bool SoundImporter::replacesOtherPcmData (const Uuid& uuid, const std::string& source, const Digest& digest)
{
    const auto placed = library.getFilePathForUuid (uuid);
    std::error_code error;
    if (! fs::exists (placed, error) || fs::equivalent (placed, sourceOf (source), error))
        return false;
    Digest present {};
    return ! library.computeFileDigest (options.systemRoot, placed, present) || present != digest;
}

bool SoundImporter::takeStoredRating (const Uuid& uuid, ObjectInfo& info)
{
    if (! options.ignoreRating)
        return false;
    Record stored;
    if (! library.getDatabase()->readRecordByUuid (uuid, stored) || stored.info().rating() == info.rating())
        return false;
    info.set_rating (stored.info().rating());
    return true;
}

std::string SoundImporter::relativePath (const std::string& path) const
{
    const auto sourcePath = options.heldFolders != nullptr ? options.heldFolders->displayPath (path) : path;
    // It goes into the answer, whose texts must be UTF-8.
    if (rootFolder.empty() || sourcePath.compare (0, rootFolder.size(), rootFolder) != 0)
        return makeValidUtf8 (sourcePath);
    auto start = rootFolder.size();
    if (rootFolder.back() != '/' && start < sourcePath.size() && sourcePath[start] == '/')
        ++start;
    return makeValidUtf8 (std::string_view (sourcePath).substr (start));
}

void SoundImporter::appendEntry (const Uuid& uuid, std::int64_t rowId, const std::string& file, const std::string& name, bool differs,
                                 bool existed)
{
    SoundLibraryBase::ImportedRecordEntry entry;
    entry.uuid = uuid;
    entry.rowId = rowId;
    entry.files = { file };
    entry.fileDifferences = { differs };
    entry.name = name;
    entry.hasVariation = differs;
    entry.isUpdated = differs;
    entry.alreadyExisted = existed;
    result.importedRecords.push_back (std::move (entry));
}

std::size_t SoundImporter::findEntry (const Uuid& uuid)
{
    auto& entries = result.importedRecords;
    for (; numIndexedEntries < entries.size(); ++numIndexedEntries)
        entryIndex.emplace (entries[numIndexedEntries].uuid, numIndexedEntries);
    const auto found = entryIndex.find (uuid);
    return found != entryIndex.end() ? found->second : entries.size();
}

void SoundImporter::forgetEntriesFrom (std::size_t size)
{
    auto& entries = result.importedRecords;
    for (auto i = size; i < std::min (numIndexedEntries, entries.size()); ++i)
        if (const auto found = entryIndex.find (entries[i].uuid); found != entryIndex.end() && found->second >= size)
            entryIndex.erase (found);
    numIndexedEntries = std::min (numIndexedEntries, size);
}

bool SoundImporter::importRecord (const std::string& typeName, const std::string& sourcePath, Record& record, const Digest* digest,
                                  bool* isNew)
{
    if (isNew != nullptr)
        *isNew = false;
    Uuid uuid;
    uuidFromBinaryString (record.info().uuid(), uuid);
    if (uuid.isNull() || isRefusedPlacement (typeName, uuid))
        return false;

    const auto dataType = getDataTypeForTypeName (typeName);
    if (dataType == SD::DATA_TYPE_UNKNOWN)
        return typeName == "PCM";

    record.set_data_type (static_cast<SD::DataType> (dataType));
    // A file name the disk holds in another encoding would make every answer with the row unreadable.
    record.mutable_info()->set_original_file_path (makeValidUtf8 (fs::path (sourcePath).filename().string()));
    const auto relative = relativePath (sourcePath);

    auto& database = *library.getDatabase();
    Record existing;
    const bool existed = database.readRecordByUuid (uuid, existing);
    const auto existingId = existed ? existing.id() : 0;
    if (isNew != nullptr)
        *isNew = ! existed && ! rowsRemoved && ! options.dryRun;

    if (existed && existing.info().write_protected()
        && existing.info().last_modified_unix_time() > record.info().last_modified_unix_time())
    {
        appendEntry (uuid, existingId, relative, record.info().name(), false, true);
        return false;
    }

    record.set_id (existingId);
    if (const auto kept = keptRowIds.find (uuid); ! existed && kept != keptRowIds.end())
        record.set_id (kept->second);
    if (! options.dryRun)
    {
        database.writeRecord (record);
        if (record.id() == 0)
            record.set_id (database.getLastInsertRowId());
    }
    const auto rowId = record.id();

    if (! SoundLibrary::hasOwnStoredFile (dataType))
    {
        if (existed)
        {
            ++result.numRecordsUpdated;
            changedRows.addValue (rowId);
        }
        else
        {
            ++result.numRecordsImported;
            addedRows.addValue (rowId);
        }
        return true;
    }

    bool differs = existed;
    if (digest != nullptr)
    {
        auto reference = referenceDigests.find (uuid);
        if (reference == referenceDigests.end())
        {
            Digest stored = *digest;
            if (existed && ! findStoredDigest (uuid, stored))
            {
                stored = {};
                library.computeFileDigest (options.systemRoot, library.getFilePathForUuid (uuid), stored, generation);
            }
            reference = referenceDigests.emplace (uuid, stored).first;
            if (checkpoint != nullptr)
                checkpoint->newDigests.push_back (uuid);
        }
        differs = reference->second != *digest;
    }

    bool previous = false;
    const auto index = findEntry (uuid);
    if (index < result.importedRecords.size())
    {
        touchEntry (index);
        auto& entry = result.importedRecords[index];
        entry.files.push_back (relative);
        entry.fileDifferences.push_back (differs);
        previous = entry.isUpdated;
        entry.isUpdated = differs;
        entry.hasVariation = entry.hasVariation || differs;
    }
    else
    {
        appendEntry (uuid, rowId, relative, record.info().name(), differs, existed);
    }

    if (! existed)
    {
        ++result.numRecordsImported;
        addedRows.addValue (rowId);
    }
    else if (! previous && differs)
    {
        ++result.numRecordsUpdated;
        changedRows.addValue (rowId);
    }
    else if (previous && ! differs)
    {
        --result.numRecordsUpdated;
        changedRows.removeRange (rowId, rowId + 1);
    }
    return true;
}

void SoundImporter::notifyImportChanges()
{
    // Outside the library's write: the manager's listeners take the tree lock. A bank's files
    // are committed to the library's folder of that bank; that is where it plays them from.
    for (auto& bank : loadedBanks)
        bank->registerWithManager (
            fs::path (library.getFilePathForUuid (ReservedUuid::forSampleBank (bank->contents.owner, bank->contents.index).toUuid())).parent_path().string());
    loadedBanks.clear();
    // A bank whose rows are committed is listed from now on, as a start would list its folder;
    // one listed already (by its folder, before its rows were there) takes its name from them.
    for (const auto& collection : addedCollections)
        if (const auto listed = library.findSampleCollection (collection.uuid))
            library.addSampleCollection (collection.uuid, listed->preload);
        else
            library.addSampleCollectionAndNotify (collection.uuid, true);
    library.notifySoundsRemoved (removedRows);
    library.notifyStoredObjectsChanged (storedChanges);
    library.notifySounds (addedRows, changedRows);
    removedRows = {};
    storedChanges.clear();
    addedRows = {};
    changedRows = {};
}
} // namespace Corvane
