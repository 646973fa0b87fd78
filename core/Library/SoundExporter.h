#pragma once

#include "File/FileUtilities.h"
#include "File/FolderDescriptor.h"
#include "Library/SoundLibrary.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Corvane
{
class ProductContext;

/** Writes the library's stored sounds out as ordinary files (one export run per object) or into
    memory. Names that meet within one run get "_2", "_3" ...; files that were there before the
    run are replaced. The run's folders are opened beneath the data folder once, with no link
    followed, and every file goes into the folder held open, whatever becomes of the names that
    led to it. */
class SoundExporter
{
public:
    using Record = SoundLibraryBase::Record;
    using ObjectInfo = SoundLibraryBase::ObjectInfo;
    using RowIdSet = SoundLibraryBase::RowIdSet;

    /** What an export takes. */
    using Options = SoundLibrary::ExportOptions;

    /** The data types "Export All" writes, in order. */
    static const std::vector<std::int32_t>& exportAllDataTypes();

    /** An export run of an open library. */
    explicit SoundExporter (SoundLibrary& library);

    /** Exports every sound of the exportable data types below the folder's "Library" (under an
        "Export All" item); true when at least one file was written and none failed. */
    bool exportAll (const Options& options, std::int32_t& count);
    /** Exports the rows of the set (under an "Export from Library" item), sounds of a collection
        into a subfolder of its name; true when the count is above 0 and every row whose stored
        file exists was written. A row whose file cannot be written, and any error of the file
        system, end the export with false (the files written so far stay). A folder that does not
        lie in the data folder, or so deep that its collections' files would lie more than
        `maxFolderDepth` names below it, is refused before anything is made. */
    bool exportFromLibrary (const RowIdSet& rowIds, const Options& options, std::int32_t& count, bool finalize);
    /** Writes one record's file into the folder under its export name; index -1 takes the
        record's index in its collection. */
    bool exportRecordFile (const Options& options, const FolderDescriptor& folder, const Record& record, std::int64_t index);

    /** The stored file of a row in memory, with rating 0 when `excludeRating` is set (the stored
        file is not changed). */
    bool exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating);

    /** Copies the identity fields (UUID, name, collection name, index in collection). */
    static void copyIdentityInfo (const ObjectInfo& from, ObjectInfo& to);
    /** The export name without extension: the index (3 digits at least), "_", the legal name and,
        with an additional type, "_" and its legal form without blanks; at most maxBytes bytes, the
        name cut first. */
    static std::string exportFileName (const ObjectInfo& info, std::int64_t index, std::size_t maxBytes = maxFileNameBytes);
    /** Makes the dated default folder "External/Export/YYYYMMDD_hhmmss" (local time now) beneath
        the data folder, or, when another export made that one already, the first of
        "YYYYMMDD_hhmmss_2", "_3" ... that none did; its entry is synced. Empty when no folder
        could be made and synced. */
    static std::string claimDefaultExportFolder (const std::string& rootFolder);
    /** Whether a folder path names a folder before its last name; one that does not (an empty
        path, "/", a bare name, "/" and one name) exports into the dated default folder. */
    static bool hasFolderBeforeLastName (const std::string& path);

private:
    /** Brings the files this run wrote, and their folders' entries, to the disk; false when a
        sync failed. */
    bool syncWrittenFiles();
    /** Whether the record's stored file is there to be copied. */
    bool hasStoredFile (const Record& record) const;
    /** A path of this run not taken yet: the name, or the name with "_2", "_3" ..., cut so that
        the file name fits what the file system takes. */
    std::string claimPath (const std::string& folder, const std::string& name, const std::string& extension);
    /** Opens the run's folder beneath the data folder, making what is missing; false when it does
        not lie there, lies too deep or cannot be made. */
    bool openDestination (const std::string& destination);
    /** The folder of a collection's sounds in the run's folder (the run's folder itself for a
        name without a legal character), made when first asked for. */
    const FolderDescriptor& collectionFolder (const std::string& collectionName);

    SoundLibrary& library;
    std::set<std::string> writtenPaths;
    FolderDescriptor destinationFolder;
    std::map<std::string, FolderDescriptor> collectionFolders;
};
} // namespace Corvane
