#pragma once

#include "Library/SoundLibraryBase.h"
#include "Utility/Uuid.h"

#include "Storage/ObjectInfo.pb.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;
class ExchangePrompts;

/** Brings exchange files (single items, bundles, set-list files) into a sound library: reads
    every file, asks once whether factory sounds are skipped, settles conflicts through a dry run
    per item, then imports, repointing set lists at performances imported under new UUIDs, and
    can undo that import. The reading and checking run on the message thread (they ask the user);
    the import and its undo run on a worker thread. */
class ItemImporter
{
public:
    /** One item to import. */
    struct Entry
    {
        std::string image;                    ///< the stored-object image from the file
        std::string previousImage;            ///< the replaced item's image (with its rating) when overwriting
        std::string typeName;                 ///< the image's storage type name
        ZubiProtocolMessage::ObjectInfo info; ///< the image's object information
        Uuid importedUuid;                    ///< the UUID the library stored it under
        bool noChange = false;                ///< the dry run found nothing to change
        bool makeUnique = false;              ///< import as a new copy
        bool overwrite = false;               ///< replace the existing item
        bool alone = false;                   ///< the library answers it without a record: sent on its own
        std::string importedState;            ///< the row as the import left it (`readRowState`), empty when unread
    };

    /** The entries of each file, in file order. */
    using Entries = std::vector<std::vector<Entry>>;

    /** Answers whether the instrument has room for bytes more; false after telling the user. */
    using StorageCheck = std::function<bool (std::uint64_t bytes)>;

    /** An importer into library; files are checked against the context's product name. */
    ItemImporter (ApplicationContext& context, SoundLibraryBase& library, ExchangePrompts& prompts);

    /** Reads and checks the files; true with entries filled when there is something to import.
        Every refusal, cancel or failure has been reported when it answers false. */
    bool prepare (const juce::StringArray& paths, Entries& entries);

    /** Imports the entries (marks them with their new UUIDs) and builds the report text; false
        after reporting a failure. Entries imported before a failure stay imported. */
    bool runImport (Entries& entries, juce::String& report, const StorageCheck& hasSpace);

    /** Puts back the overwritten items and deletes what the import added; closeSetList hears
        every deleted row id before the deletion. False after a failure. */
    bool runUndoImport (Entries& entries, const std::function<void (std::int64_t)>& closeSetList);

    /** The name of the first row the import wrote that has changed since (a restore, a save, a
        rename or a delete, here or in another editor), or empty when every row it wrote is as it
        left it: an undo then deletes or puts back nothing but the import's own work. */
    juce::String findRowChangedSinceImport (const Entries& entries);

    /** The undo step's name: "Import File", "Import Files" for more than one file. */
    static juce::String getActionName (int numFiles);

    /** The import chooser's pattern: "*.ext;" for every document extension of the context, or "*". */
    static juce::String getImportPattern (ApplicationContext& context);

private:
    std::string readRowState (const Uuid& uuid);
    bool readFile (const juce::String& path, std::vector<Entry>& entries, int& skipFactory);
    bool checkEntries (Entries& entries);
    bool dryRun (const std::vector<Entry*>& group, std::vector<SoundLibraryBase::ImportResult>& answers);
    bool settleConflict (Entry& entry, const SoundLibraryBase::ImportResult& answer, std::int32_t& standingAnswer,
                         bool& anythingToDo);
    bool importGroup (std::vector<Entry*>& group, bool makeUnique, std::map<std::string, std::string>& renamed,
                      juce::StringArray& imported, juce::StringArray& updated);

    ApplicationContext& context;
    SoundLibraryBase& library;
    ExchangePrompts& prompts;
};
} // namespace Corvane::Common
