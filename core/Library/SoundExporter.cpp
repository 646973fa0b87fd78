/*
 * Copies sounds of the library into files below a destination folder, or one sound into a string.
 * A run goes from the row ids to a query per id range, then for each record to its collection's
 * folder, a file name not yet used in the run, and the write; the written files are synced at the
 * end. The claimed paths and the open folders belong to the object and last as long as it does, so
 * a second run on the same object would still number its names after the first. The export into a
 * string uses none of that state.
 */
#include "Library/SoundExporter.h"

#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseRecordTypeHandler.h"
#include "File/FileSyncing.h"
#include "File/FileUtilities.h"
#include "Library/FileSyncQueue.h"
#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundTypes.h"
#include "Library/StoredSoundCheck.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectDescription.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Data/Extraction.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Null when the context has no library root, so callers test the item before they advance it.
std::unique_ptr<LibraryRoot::Progress> progressItem (ProductContext* systemRoot, const char* name, std::int64_t total)
{
    auto* root = LibraryRoot::of (systemRoot);
    return root != nullptr ? root->createLibraryProgress (name, total) : nullptr;
}
} // namespace

// The types that exportAll asks the database for. A type not listed here is left out there, while
// exportFromLibrary takes rows of whatever type it is given.
const std::vector<std::int32_t>& SoundExporter::exportAllDataTypes()
{
    static const std::vector<std::int32_t> types {
        SD::DATA_TYPE_MULTISAMPLE_SET,
        SD::DATA_TYPE_PROGRAM,
        SD::DATA_TYPE_PERFORMANCE,
        SD::DATA_TYPE_ARPEGGIO_PATTERN,
        SD::DATA_TYPE_PIANO_TYPE,
        SD::DATA_TYPE_SCALE,
        SD::DATA_TYPE_WAVE_SEQUENCER,
        SD::DATA_TYPE_STEP_SEQUENCER,
        SD::DATA_TYPE_MULTI_LANE_STEP_SEQUENCER,
        SD::DATA_TYPE_CLASSIC_VECTOR_EG,
        SD::DATA_TYPE_EFFECT,
        SD::DATA_TYPE_SOUND_LIST,
        SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL,
        SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE,
        SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE,
        SD::DATA_TYPE_ORRERY_PHYSICS,
        SD::DATA_TYPE_WAVE_TABLE,
    };
    return types;
}

SoundExporter::SoundExporter (SoundLibrary& lib) : library (lib) {}

// Sets these four fields and leaves the rest of the target alone. An identity-only export starts
// from an empty description, so its rating and other fields stay at their defaults.
void SoundExporter::copyIdentityInfo (const ObjectInfo& from, ObjectInfo& to)
{
    to.set_uuid (from.uuid());
    to.set_name (from.name());
    to.set_collection_name (from.collection_name());
    to.set_index_in_collection (from.index_in_collection());
}

// Index 7, the name "Strings" and the additional type "Pad" give "007_Strings_Pad"; index 1234
// simply grows to "1234_". With maxBytes 20 the number and the type take 4 bytes each, which
// leaves 12 for the name.
std::string SoundExporter::exportFileName (const ObjectInfo& info, std::int64_t index, std::size_t maxBytes)
{
    // The longest 64-bit number has 20 characters with its sign; "_" and the closing NUL make 22.
    char number[24];
    std::snprintf (number, sizeof (number), "%03lld_", static_cast<long long> (index));
    const std::string prefix (number);
    std::string type;
    if (info.additional_type_size() > 0 && ! info.additional_type (0).empty())
        type = "_" + makeLegalFileName (info.additional_type (0), true);
    // The name gives way first: the number and the type tell the files apart.
    const auto room = maxBytes > prefix.size() + type.size() ? maxBytes - prefix.size() - type.size() : 0;
    // The outer cut keeps the limit even when the number and the type alone are longer than
    // maxBytes and the room is 0.
    return cutToBytes (prefix + makeLegalFileName (info.name(), false, room) + type, maxBytes);
}

std::string SoundExporter::claimDefaultExportFolder (const std::string& rootFolder)
{
    const auto now = std::time (nullptr);
    std::tm local {};
    localtime_r (&now, &local);
    char name[80];
    std::snprintf (name, sizeof (name), "%04d%02d%02d_%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour, local.tm_min, local.tm_sec);
    const auto parent = FolderDescriptor::open (rootFolder).makeFolders ("External/Export");
    if (! parent.isOpen())
        return {};
    // Made here rather than found: two exports in one second never share a folder.
    for (int n = 1; n < 1000; ++n)
    {
        const auto folder = n == 1 ? std::string (name) : std::string (name) + "_" + std::to_string (n);
        // mkdirat fails on a name that exists, so making the folder and claiming it are one step,
        // also against another process.
        if (::mkdirat (parent.get(), folder.c_str(), 0777) == 0)
        {
            // The new entry must be on the disk before the folder is handed out; if the sync
            // fails, the still empty folder is removed again.
            if (syncOpenFolder (parent.get(), parent.getName()))
                return (fs::path (rootFolder) / "External" / "Export" / folder).string();
            ::unlinkat (parent.get(), folder.c_str(), AT_REMOVEDIR);
            return {};
        }
        // Only a taken name is worth another try; a full or read-only disk would refuse the next
        // number too.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool SoundExporter::hasFolderBeforeLastName (const std::string& path)
{
    // "/Export" and "Export/" are bare names as much as "Export" is.
    auto relative = fs::path (path).relative_path().string();
    // Without this, "Export/" would count as having a parent, because std::filesystem sees an
    // empty last name after the slash.
    while (! relative.empty() && relative.back() == '/')
        relative.pop_back();
    return fs::path (relative).has_parent_path();
}

// Looks at the paths of this run only, not at the disk. The second "007_Strings" with ".x" in one
// folder becomes "007_Strings_2.x". The name is cut to make room for the suffix, so the suffix and
// extension stay whole, and each round tries a different path.
std::string SoundExporter::claimPath (const std::string& folder, const std::string& name, const std::string& extension)
{
    for (int n = 1;; ++n)
    {
        const auto suffix = n == 1 ? std::string() : "_" + std::to_string (n);
        const auto room = maxFileNameBytes > suffix.size() + extension.size() ? maxFileNameBytes - suffix.size() - extension.size() : 0;
        auto path = (fs::path (folder) / (cutToBytes (name, room) + suffix + extension)).string();
        // A path stays claimed even if its file is not written afterwards.
        if (writtenPaths.insert (path).second)
            return path;
    }
}

// Works out the destination relative to the data folder with links resolved, and makes folders
// only after every check has passed, so a refusal leaves nothing behind.
bool SoundExporter::openDestination (const std::string& destination)
{
    std::error_code error;
    const auto root = fs::weakly_canonical (library.getRootFolder(), error);
    // The second call would clear the first one's error, so it is made only when the root was
    // resolved; the test below then covers both.
    auto relative = error ? fs::path() : fs::weakly_canonical (destination, error).lexically_relative (root);
    // A trailing slash leaves an empty last name, which would count as one folder too many in the
    // depth check.
    if (! relative.has_filename() && relative.has_parent_path())
        relative = relative.parent_path();
    if (error || relative.empty() || *relative.begin() == "..")
        return false;

    // Its collections' folders and their files go two names further down.
    const auto names = relative == "." ? 0 : std::distance (relative.begin(), relative.end());
    // "External/Export/Mine" has 3 names, so its deepest files lie 5 names below the data folder.
    if (names + 2 > maxFolderDepth)
        return false;

    destinationFolder = FolderDescriptor::open (root.string()).makeFolders (relative == "." ? std::string() : relative.generic_string());
    return destinationFolder.isOpen();
}

// The reference stays valid while more folders are added, as std::map does not move its entries. A
// folder that could not be made is remembered unopened, and exportRecordFile then refuses its
// records. Collection names with the same legal form share one folder.
const FolderDescriptor& SoundExporter::collectionFolder (const std::string& collectionName)
{
    const auto name = makeLegalFileName (collectionName, false);
    if (name.empty())
        return destinationFolder;
    auto found = collectionFolders.find (name);
    if (found == collectionFolders.end())
        found = collectionFolders.emplace (name, destinationFolder.makeFolders (name)).first;
    return found->second;
}

//==============================================================================
bool SoundExporter::exportAll (const Options& options, std::int32_t& count)
{
    auto* database = library.getDatabase();
    if (database == nullptr)
        return false;

    // Two steps: the export itself and the finalizing of the library.
    auto progress = progressItem (options.systemRoot, "Export All", 2);
    RowIdSet rowIds;
    database->getIdsForDataTypes (exportAllDataTypes(), rowIds);

    auto libraryOptions = options;
    // An empty folderPath becomes the bare name "Library", for which exportFromLibrary picks the
    // dated default folder instead.
    libraryOptions.folderPath = (fs::path (options.folderPath) / "Library").string();
    // Told not to finalize, because that is done below as a step of its own, whether or not the
    // export succeeded.
    const bool exported = exportFromLibrary (rowIds, libraryOptions, count, false);

    if (progress != nullptr)
        progress->advance (1);
    library.finalizeLibrary (options.systemRoot);
    if (progress != nullptr)
        progress->advance (1);
    return exported;
}

// count is only added to, so the closing test speaks for this run alone when the caller passes it
// in as 0. An empty set of rows therefore gives false.
bool SoundExporter::exportFromLibrary (const RowIdSet& rowIds, const Options& options, std::int32_t& count, bool finalize)
{
    auto* database = library.getDatabase();
    if (database == nullptr)
        return false;

    auto progress = progressItem (options.systemRoot, "Export from Library", static_cast<std::int64_t> (rowIds.size()));
    // Taken before the first row, so that work abandoned at any later moment is noticed in the
    // loop.
    const auto generation = library.getWorkGeneration();
    bool failed = false;
    try
    {
        // A bare name or nothing at all gives the dated default folder.
        auto destination = options.folderPath;
        if (! hasFolderBeforeLastName (destination))
            destination = claimDefaultExportFolder (library.getRootFolder());
        // The throw lands in this method's own catch: a refused folder is logged and ends the run
        // without the sync and the finalizing.
        if (destination.empty() || ! openDestination (destination))
            throw fs::filesystem_error ("cannot make the folder", destination, std::make_error_code (std::errc::io_error));

        // One query per range, so the records of one range at a time are held in memory.
        for (std::size_t range = 0; range < rowIds.getNumRanges() && ! failed; ++range)
        {
            std::vector<Record> records;
            database->getSession()->executeForRowRange ("SELECT * FROM " + database->getSqlTableName(),
                                                        new Poco::Data::Extraction<std::vector<Record>> (records),
                                                        rowIds.getRangeStart (range), rowIds.getRangeEnd (range));
            for (const auto& record : records)
            {
                // Setting failed also ends the outer loop, which break alone would not do.
                if (library.wasAbandonedSince (generation))
                {
                    failed = true;
                    break;
                }
                if (progress != nullptr)
                    progress->advance (1);
                const auto& folder = collectionFolder (record.info().collection_name());
                // A false answer has two meanings, told apart below: a row whose stored file is
                // missing is passed over, anything else ends the export. An object-information
                // file needs no stored file, so a failure there always ends it.
                if (exportRecordFile (options, folder, record, -1))
                    ++count;
                else if (options.objectInfoOnly || hasStoredFile (record))
                {
                    // A file that could not be written (a full disk): the export is not whole.
                    std::cerr << "Sound library: an export stopped at \"" << record.info().name() << "\"\n";
                    failed = true;
                    break;
                }
            }
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "Sound library: an export stopped: " << error.what() << "\n";
        return false;
    }

    // An export answered whole is on its disk: a memory stick pulled after the answer keeps it.
    if (! failed && ! syncWrittenFiles())
    {
        std::cerr << "Sound library: an export could not be synced to its disk\n";
        failed = true;
    }

    // Reached after a failed write or sync as well, since the files written before it stay.
    if (finalize)
        library.finalizeLibrary (options.systemRoot);
    return ! failed && count > 0;
}

bool SoundExporter::syncWrittenFiles()
{
    // Side by side, so that one journal commit serves most of them.
    FileSyncQueue queue (8);
    std::vector<std::shared_ptr<FileSyncQueue::Ticket>> syncs;
    std::set<std::string> folders;
    std::error_code error;
    for (const auto& path : writtenPaths)
        if (fs::exists (path, error))
        {
            syncs.push_back (queue.sync (path));
            folders.insert (fs::path (path).parent_path().string());
        }
    bool synced = true;
    // wait() stands first so that each ticket is waited for, even after one has failed.
    for (auto& sync : syncs)
        synced = sync->wait() && synced;
    // The folders come after the files, so that a synced entry leads to data already on the disk.
    for (const auto& folder : folders)
        synced = syncFolder (folder) && synced;
    return synced;
}

bool SoundExporter::hasStoredFile (const Record& record) const
{
    Uuid uuid;
    uuidFromBinaryString (record.info().uuid(), uuid);
    const auto stored = library.getFilePathForUuid (uuid);
    std::error_code error;
    return ! stored.empty() && fs::is_regular_file (stored, error);
}

// Tries three forms in order: the description alone, the stored sound with a reduced identity, or
// a copy of the stored file. objectInfoOnly wins when both options are set.
bool SoundExporter::exportRecordFile (const Options& options, const FolderDescriptor& folder, const Record& record, std::int64_t index)
{
    if (! folder.isOpen())
        return false;

    Uuid uuid;
    uuidFromBinaryString (record.info().uuid(), uuid);
    const auto stored = library.getFilePathForUuid (uuid);
    // Any negative index, not just -1, takes the index in the collection.
    const auto number = index >= 0 ? index : static_cast<std::int64_t> (record.info().index_in_collection());
    // Names are looked up in the folder held open: the copy, its temporary file and the rename stay there.
    const auto inFolder = folder.viaDescriptor();

    if (options.objectInfoOnly)
    {
        const std::string extension = ".ObjectInfo";
        const auto target = claimPath (inFolder, exportFileName (record.info(), number, maxFileNameBytes - extension.size()), extension);
        std::string bytes;
        return writeMessageToBuffer (bytes, record.info(), "ObjectInfo", 0, nullptr) && ReplacingFile (target).writeAndCommit (bytes);
    }

    std::error_code error;
    // Checked before a name is claimed, so a missing sound does not push a later one of the same
    // name to "_2".
    if (stored.empty() || ! fs::is_regular_file (stored, error))
        return false;
    const std::string extension (getFileExtensionForDataType (record.data_type()));
    const auto target = claimPath (inFolder, exportFileName (record.info(), number, maxFileNameBytes - extension.size()), extension);
    if (options.identityInfoOnly)
    {
        // Rewritten from the stored file, never from what now lies under the exported name.
        ObjectInfo identity;
        copyIdentityInfo (record.info(), identity);
        std::string bytes;
        return SoundLibrary::readWholeFile (stored, bytes) && SoundLibrary::replaceStoredObjectInfo (target, bytes, identity);
    }
    return library.copyLibraryFile (options.systemRoot, target, stored, nullptr);
}

//==============================================================================
bool SoundExporter::exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating)
{
    auto* database = library.getDatabase();
    if (database == nullptr)
        return false;
    try
    {
        const auto uuid = database->getUuidForRowId (rowId);
        const auto path = library.getFilePathForUuid (uuid);
        std::error_code error;
        if (path.empty() || ! fs::is_regular_file (path, error))
            return false;
        std::ifstream input (path, std::ios::binary);
        if (! input)
            return false;

        // The size is taken once: a file that shrinks meanwhile fails the read below. file_size
        // throws on an error, which the catch turns into false.
        std::string bytes (static_cast<std::size_t> (fs::file_size (path)), '\0');
        for (std::size_t done = 0; done < bytes.size();)
        {
            // The last block is the remainder: 10 bytes in blocks of 4 are read as 4, 4 and 2.
            const auto length = std::min<std::size_t> (bytes.size() - done, static_cast<std::size_t> (SoundLibrary::blockSize));
            if (! input.read (bytes.data() + done, static_cast<std::streamsize> (length)) || static_cast<std::size_t> (input.gcount()) != length)
                return false;
            done += length;
        }
        // A cut or damaged file is no copy of the sound: a backup through it would keep it as good.
        if (! isReservedUuid (uuid) && ! isWholeStoredSound (bytes))
            return false;

        ObjectInfo info;
        std::string rewritten;
        // A rating that is 0 already needs no rewriting, and the stored bytes are returned as they
        // are.
        if (excludeRating && readObjectInfoFromBuffer (bytes, info) && info.rating() != 0)
        {
            info.set_rating (0);
            if (replaceObjectInfoInBuffer (rewritten, bytes, info))
                bytes.swap (rewritten);
        }
        // The caller's buffer is touched only here, so it keeps its old content whenever the
        // answer is false.
        buffer.swap (bytes);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace Corvane
