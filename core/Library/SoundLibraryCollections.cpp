// The sample collections of the library: registering and deleting them, and pointing the
// multisample references of stored sounds at the multisamples of other collections.

#include "Library/SoundLibrary.h"

#include "Database/SoundDatabase.h"
#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SampleReferenceRemapper.h"
#include "Library/SoundImporter.h"
#include "Library/StoredFileReadAhead.h"
#include "File/FileSyncing.h"
#include "Storage/MessageFile.h"
#include "Utility/ReservedUuid.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "Storage/ObjectInfo.pb.h"
#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace M = ZubiProtocolMessage;
using DataType = ZubiProtocolMessage::SoundDatabase::DataType;

template <typename Message>
std::string typeNameOf()
{
    return Message::descriptor()->name();
}

/** Reads one content file for the remap pass; a missing or unreadable one is logged. */
template <typename Message>
bool readStoredSoundFile (const std::string& path, Message& message, M::ObjectInfo& info, std::int32_t version,
                          std::int32_t oldestVersion, std::string& log)
{
    std::error_code error;
    if (! fs::exists (path, error))
    {
        log += "ERROR: Unable to find file for " + typeNameOf<Message>() + " at " + path + "\n";
        return false;
    }
    bool read = false;
    for (auto readable = version; ! read && readable >= oldestVersion; --readable)
    {
        message.Clear();
        info.Clear();
        read = readMessageFromFile (path, message, typeNameOf<Message>(), readable, &info);
    }
    if (! read)
    {
        log += "ERROR: Unable to read file for " + typeNameOf<Message>() + " at " + path + "\n";
        return false;
    }
    return true;
}

/** The log line of a changed content file, rewritten or not. */
template <typename Message>
std::string rewriteLine (bool written, const std::string& path, const M::ObjectInfo& info, int count)
{
    if (written)
        return "Success: Rewrote " + typeNameOf<Message>() + " '" + info.name() + "' with " + std::to_string (count) + " remappings at "
             + path + "\n";
    return "ERROR: Error rewriting modified file for " + typeNameOf<Message>() + "'" + info.name() + "' at " + path + "\n";
}

/** A changed content file written beside its place, whose log lines wait for the commit. */
struct Rewrite
{
    std::size_t logPosition;
    std::string written, failed;
    int count;
};

/** Writes a changed content file's new content beside it; null when that fails. */
template <typename Message>
std::unique_ptr<ReplacingFile> stageStoredSoundFile (const std::string& path, const Message& message, const M::ObjectInfo& info,
                                                     std::int32_t version)
{
    std::string bytes;
    auto file = std::make_unique<ReplacingFile> (path);
    if (writeMessageToBuffer (bytes, message, typeNameOf<Message>(), version, &info) && file->write (bytes))
        return file;
    return nullptr;
}
} // namespace

//==============================================================================
std::optional<SoundLibrary::SampleCollectionInfo> SoundLibrary::findSampleCollection (const Uuid& collection) const
{
    const std::lock_guard lock (collectionMutex);
    const auto found = sampleCollections.find (collection);
    return found != sampleCollections.end() ? std::optional (found->second) : std::nullopt;
}

void SoundLibrary::addSampleCollectionAndNotify (const Uuid& collection, bool preload)
{
    addSampleCollection (collection, preload);
    const std::map<Uuid, std::string> added { { collection, findSampleCollection (collection).value_or (SampleCollectionInfo()).name } };
    callListeners ([this, &added] (Listener& listener) { listener.sampleCollectionAdded (*this, added); });
}

SoundLibrary::CollectionRemoval SoundLibrary::removeSampleCollectionFiles (ProductContext* systemRoot, const Uuid& collection,
                                                                          WhenNotDurable whenNotDurable)
{
    if (! isSampleBankUuid (collection) || database == nullptr)
        return CollectionRemoval::unchanged;
    const bool undo = whenNotDurable == WhenNotDurable::keepTheBank;

    RowIdSet removedRows;
    const auto removeRowsAndFiles = [&]
    {
        // Held until the files are gone, so that no import of the same bank comes between rows and files.
        const auto writing = database->getSession()->lockForWriting();
        makeRoomForDeletion();
        // The folder leaves its place first, so that one that cannot be removed changes nothing.
        // It waits aside until the rows' commit is on the disk: a commit that a power cut takes
        // back brings the rows back, and the next start puts the folder back beside them.
        const fs::path folder = getReservedUuidFolder (collectionsFolder, collection);
        std::error_code error;
        std::string aside;
        if (fs::exists (folder, error))
        {
            aside = setCollectionFolderAside (collection, undo);
            if (aside.empty())
                return CollectionRemoval::unchanged;
        }
        const auto putBack = [&]
        {
            std::error_code ignored;
            if (! aside.empty())
                fs::rename (aside, folder, ignored);
        };

        ImportOptions options;
        options.systemRoot = systemRoot;
        ImportResult result;
        SoundImporter importer (*this, options, result);
        try
        {
            SQLiteDatabase::ScopedTransaction transaction (*database);
            // A removal that takes back a bank nobody saved stays whatever becomes of its sync.
            if (! undo)
                database->getSession()->neverUndo();
            importer.removeSampleCollectionRows (collection);
            transaction.commit = true;
            if (! transaction.finish())
            {
                putBack();
                return CollectionRemoval::unchanged;
            }
        }
        catch (...)
        {
            putBack();
            throw;
        }
        removedRows = importer.removedRows;

        const bool durable = waitForDurableCommits();
        // A commit that cannot be made durable was taken back in the wait: the rows came back,
        // and the folder follows them.
        if (! durable && undo)
        {
            if (! hasCollectionRows (collection))
                return CollectionRemoval::notDurable; // the folder waits aside: the next start keeps it or lets it go as the disk kept the rows
            removedRows = RowIdSet();
            putBack();
            return CollectionRemoval::unchanged;
        }
        // What a removal that fails leaves aside is no bank any more; the next start removes it.
        if (const auto numbered = fs::path (aside).parent_path().parent_path(); ! aside.empty() && fs::remove_all (numbered, error) > 0 && ! error)
            syncRemovalOf (numbered.string());
        return durable ? CollectionRemoval::removed : CollectionRemoval::notDurable;
    };
    const auto removal = removeRowsAndFiles();
    // The committed rows are gone whatever became of the files; the listeners hear of it with the
    // write lock free, since they take the tree lock.
    notifySoundsRemoved (removedRows);
    return removal;
}

std::string SoundLibrary::setCollectionFolderAside (const Uuid& collection, bool synced)
{
    const auto removing = fs::path (collectionsFolder) / ".Removing";
    std::error_code error;
    long highest = 0;
    for (fs::directory_iterator entry (removing, error), end; ! error && entry != end; entry.increment (error))
        highest = std::max (highest, std::strtol (entry->path().filename().c_str(), nullptr, 10));
    const auto numbered = removing / std::to_string (highest + 1);
    const fs::path folder = getReservedUuidFolder (collectionsFolder, collection);
    const fs::path aside = getReservedUuidFolder (numbered.string(), collection);
    if (! createFoldersSynced (aside.parent_path().string()))
    {
        std::error_code made;
        if (synced || (fs::create_directories (aside.parent_path(), made), ! fs::is_directory (aside.parent_path(), made)))
            return {};
    }
    fs::rename (folder, aside, error);
    // Both entries reach the disk before the commit does, or a power cut could find the folder in
    // its place with its rows gone.
    if (! error && ((syncFolder (folder.parent_path().string()) && syncFolder (aside.parent_path().string())) || ! synced))
        return aside.string();
    if (! error)
        fs::rename (aside, folder, error);
    fs::remove_all (numbered, error);
    return {};
}

bool SoundLibrary::deleteSampleCollection (ProductContext* systemRoot, const Uuid& collection, WhenNotDurable whenNotDurable)
{
    const auto removal = removeSampleCollectionFiles (systemRoot, collection, whenNotDurable);
    if (removal == CollectionRemoval::unchanged)
        return false;

    if (auto* libraryRoot = LibraryRoot::of (systemRoot))
        libraryRoot->removeRegisteredSampleBank (ReservedUuid::bankKey (collection));
    waitForDurableCommits();

    // The entry stays registered; only its files, rows and bank go.
    const std::map<Uuid, std::string> removed { { collection, findSampleCollection (collection).value_or (SampleCollectionInfo()).name } };
    callListeners ([this, &removed] (Listener& listener) { listener.sampleCollectionRemoved (*this, removed); });
    return removal == CollectionRemoval::removed;
}

//==============================================================================
bool SoundLibrary::getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>& multiSamples, const std::set<std::string>& bankNames)
{
    if (database != nullptr)
        database->getCollectionMultiSamples (bankNames, multiSamples);
    return true;
}

bool SoundLibrary::getMultiSampleRemapTable (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                             std::map<Uuid, Uuid>& table, std::string& log)
{
    if (database == nullptr)
        return true;

    for (const auto& [source, name] : sources)
    {
        Uuid found;
        bool unique = true;
        database->findUuidByNameInCollections (found, name, targetBankNames, unique);
        if (found.isNull())
        {
            log += "No match found for '" + name + "'\n";
            continue;
        }
        log += "Matched '" + source.toString() + "' ('" + name + "') at " + found.toString() + (unique ? " uniquely\n" : " WITH DUPLICATE\n");
        table[source] = found;
    }
    return true;
}

int SoundLibrary::remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                              std::string& log)
{
    bool rewritten = true;
    return remapMultiSampleReferences (sources, targetBankNames, log, rewritten);
}

int SoundLibrary::remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                              std::string& log, bool& rewritten)
{
    std::map<Uuid, Uuid> table;
    getMultiSampleRemapTable (sources, targetBankNames, table, log);
    const auto count = remapStoredSampleReferences (table, log, &rewritten);
    finalizeLibrary (nullptr);
    return count;
}

int SoundLibrary::remapStoredSampleReferences (const std::map<Uuid, Uuid>& table, std::string& log, bool* rewritten)
{
    if (rewritten != nullptr)
        *rewritten = true;
    if (database == nullptr)
        return 0;

    // The files are read before the write's turn, where a save may replace one meanwhile: a
    // rewrite of what it held then would put the saved sound's old content back. Such a remap
    // places nothing and is made again from what the files hold now.
    constexpr int attempts = 8;
    for (int attempt = 1;; ++attempt)
    {
        std::string attemptLog;
        bool replacedMeanwhile = false;
        const auto count = remapStoredSampleReferencesOnce (table, attemptLog, rewritten, replacedMeanwhile);
        if (! replacedMeanwhile || attempt == attempts)
        {
            log += attemptLog;
            if (replacedMeanwhile)
                log += "Stored sounds kept being replaced while their references were remapped: nothing was rewritten.\n";
            return count;
        }
    }
}

int SoundLibrary::remapStoredSampleReferencesOnce (const std::map<Uuid, Uuid>& table, std::string& log, bool* rewritten, bool& replacedMeanwhile)
{
    if (rewritten != nullptr)
        *rewritten = true;
    const SampleReferenceRemapper remapper (root);
    StoredFileLedger::Batch staged;
    std::vector<Rewrite> rewrites;
    std::vector<std::pair<std::string, StoredFileReadAhead::Identity>> readFiles;
    bool stagedAll = true;

    // A file stamped with an older version of the same form is read and, when changed, written current.
    const auto visit = [&] (DataType dataType, std::int32_t version, std::int32_t oldestVersion, auto message, auto&& rule)
    {
        std::set<Uuid> uuids;
        database->getUuidsForDataType (dataType, uuids);
        for (const auto& uuid : uuids)
        {
            const auto path = getFilePathForUuid (uuid);
            message.Clear();
            M::ObjectInfo info;
            // Taken before the read: a file replaced after it no longer matches in the turn.
            StoredFileReadAhead::Identity identity;
            StoredFileReadAhead::identityOf (path, identity);
            if (! readStoredSoundFile (path, message, info, version, oldestVersion, log))
                continue;
            const int count = rule (message);
            if (count <= 0)
                continue;
            readFiles.emplace_back (path, identity);
            using Type = decltype (message);
            auto file = stageStoredSoundFile (path, message, info, version);
            if (file == nullptr)
            {
                log += rewriteLine<Type> (false, path, info, count); // its references did not change
                stagedAll = false;
                continue;
            }
            stageStoredFile (std::move (file), staged);
            rewrites.push_back ({ log.size(), rewriteLine<Type> (true, path, info, count), rewriteLine<Type> (false, path, info, count), count });
        }
    };

    visit (DataType::DATA_TYPE_PERFORMANCE, M::Performance::CURRENT_VERSION, M::Performance::CURRENT_VERSION, M::Performance(),
           [&] (M::Performance& performance) { return remapper.remapPerformanceReferences (performance, table, log); });
    visit (DataType::DATA_TYPE_PROGRAM, M::Program::CURRENT_VERSION, M::Program::CURRENT_VERSION, M::Program(),
           [&] (M::Program& program) { return remapper.remapProgramReferences (program, table, log); });
    visit (DataType::DATA_TYPE_MULTISAMPLE_SET, M::MultiSampleSet::CURRENT_VERSION, M::MultiSampleSet::INITIAL_VERSION, M::MultiSampleSet(),
           [&] (M::MultiSampleSet& set) { return SampleReferenceRemapper::remapMultiSampleSetReferences (set, table, log); });
    visit (DataType::DATA_TYPE_PIANO_TYPE, M::RvxPianoType::CURRENT_VERSION, M::RvxPianoType::CURRENT_VERSION, M::RvxPianoType(),
           [&] (M::RvxPianoType& piano) { return SampleReferenceRemapper::remapPianoTypeReferences (piano, table, log); });

    // Every file's new content or none: they take their places together once the ledger holds
    // them and its commit is on the disk, and none when one cannot be written or that commit's
    // sync fails (the temporary files go with the batch).
    if (! stagedAll)
        staged.files.clear();
    const auto unchanged = [&] {
        for (const auto& [path, identity] : readFiles)
            if (StoredFileReadAhead::Identity now; ! StoredFileReadAhead::identityOf (path, now) || now != identity)
            {
                replacedMeanwhile = true;
                return false;
            }
        return true;
    };
    const bool committed = stagedAll && (staged.files.empty() || (writeWithStoredFiles (unchanged, staged) && waitForDurableCommits()));
    if (rewritten != nullptr)
        *rewritten = committed;
    int total = 0;
    for (auto rewrite = rewrites.rbegin(); rewrite != rewrites.rend(); ++rewrite)
    {
        log.insert (rewrite->logPosition, committed ? rewrite->written : rewrite->failed);
        if (committed)
            total += rewrite->count;
    }
    return total;
}
} // namespace Corvane
