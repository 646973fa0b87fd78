/*
 * Reads exchange files into entries, settles clashes with the library, imports the entries and can
 * undo that import. prepare comes first: it decodes the files and dry-runs the entries, marking
 * them as unchanged, to overwrite or to make unique. runImport acts on those marks and records the
 * UUID and row state of what it imported. Before an undo, findRowChangedSinceImport compares those
 * states with the library; runUndoImport then goes back by the marks, saved images and UUIDs.
 * Entries keep their file order throughout, because a set list can be revised only for
 * performances imported before it.
 */
#include "common/Exchange/ItemImporter.h"

#include "common/Application/ApplicationContext.h"
#include "common/Exchange/ExchangeFile.h"
#include "common/Exchange/ExchangePrompts.h"

#include "Library/SoundLibraryBatches.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

#include <limits>
#include <map>

namespace Corvane::Common
{
namespace
{
// Upper limit of images in one library request, shared by dry runs, imports and the restoring of
// overwritten items.
constexpr std::size_t groupSize = 10;

void warn (ExchangePrompts& prompts, const juce::String& title, const juce::String& message)
{
    // The icon matters beyond its look: ImportAction's wrapper recognises warnings by it when it
    // holds them until the run has ended.
    prompts.showAlert (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::String joined (const juce::StringArray& names)
{
    return names.joinIntoString (", ");
}

/** Whether entry may join group in one library request: the library answers a request as it
    would answer its images one by one only while no UUID comes twice in it. */
bool fitsGroup (const std::vector<ItemImporter::Entry*>& group, const ItemImporter::Entry& entry)
{
    // An entry marked alone gave other than one record in its dry run, so in a shared request
    // records could no longer be matched to images by position.
    if (group.size() >= groupSize || entry.alone)
        return false;
    for (const auto* member : group)
        if (member->alone || member->info.uuid() == entry.info.uuid())
            return false;
    return true;
}

// Copies the images in group order, which lets callers pair image i with result record i.
std::vector<std::string> imagesOf (const std::vector<ItemImporter::Entry*>& group)
{
    std::vector<std::string> images;
    images.reserve (group.size());
    for (const auto* entry : group)
        images.push_back (entry->image);
    return images;
}
} // namespace

ItemImporter::ItemImporter (ApplicationContext& applicationContext, SoundLibraryBase& soundLibrary,
                            ExchangePrompts& exchangePrompts)
    : context (applicationContext), library (soundLibrary), prompts (exchangePrompts)
{
}

juce::String ItemImporter::getActionName (int numFiles)
{
    return numFiles > 1 ? "Import Files" : "Import File";
}

juce::String ItemImporter::getImportPattern (ApplicationContext& context)
{
    juce::String pattern;

    // Extensions a and b give "*.a;*.b;", and a context without extensions gives a pattern that
    // matches every file.
    for (const auto& extension : context.getDocumentExtensions())
        pattern << "*." << extension << ";";

    return pattern.isEmpty() ? juce::String ("*") : pattern;
}

// skipFactory is shared by all files of one import: -1 means not asked yet, 1 skip and 0 keep, so
// the question comes at most once. On false, entries may already hold part of the file; prepare
// discards them.
bool ItemImporter::readFile (const juce::String& path, std::vector<Entry>& entries, int& skipFactory)
{
    const auto unreadable = "Unable to read file '" + ExchangeFile::getFileNamePart (path) + "'";
    ExchangeFile::HeaderInfo header;

    if (! ExchangeFile::readExtendedFileInfo (
            path.toStdString(), context.getProductName().toStdString(),
            { ExchangeFile::singleItemType, ExchangeFile::bundleType, ExchangeFile::setListType }, 1, 1, header))
    {
        warn (prompts, "Import Error", unreadable);
        return false;
    }

    std::vector<std::string> images;

    if (! ExchangeFile::readItemRecords (path.toStdString(), images))
    {
        // A truncated item list refuses the file instead of importing part of it.
        warn (prompts, "Import Error", unreadable);
        return false;
    }

    for (auto& image : images)
    {
        Entry entry;

        if (! ExchangeFile::decodeItemImage (image, entry.typeName, entry.info))
        {
            warn (prompts, "Import Error", unreadable);
            return false;
        }

        if (entry.info.write_protected())
        {
            if (skipFactory < 0)
            {
                const auto answer =
                    prompts.askYesNoCancel ("Skip Factory Sounds", "This import contains factory sounds. Skip them?");

                // Cancel refuses the whole import and not just this item, since prepare gives up
                // on false.
                if (answer == 0)
                    return false;

                // Yes is 1 and skips; No is 2 and becomes 0, which keeps the factory sounds.
                skipFactory = answer == 1 ? 1 : 0;
            }

            if (skipFactory == 1)
                continue;
        }

        // The image is moved out last, because decodeItemImage still reads it above.
        entry.image = std::move (image);
        entries.push_back (std::move (entry));
    }

    return true;
}

// Fills answers with one result per entry, by index. A group is first asked about in one request;
// if that fails or does not give one record per image, each image is asked about separately.
bool ItemImporter::dryRun (const std::vector<Entry*>& group, std::vector<SoundLibraryBase::ImportResult>& answers)
{
    SoundLibraryBase::ImportOptions options;
    options.dryRun = true;
    // importGroup sets the same option, so the dry run judges items by the rule that the import
    // will follow.
    options.ignoreRating = true;
    answers.assign (group.size(), {});
    const auto images = imagesOf (group);

    if (group.size() > 1)
    {
        SoundLibraryBase::ImportResult result;

        if (library.importFromBuffer (images, options, result) && result.importedRecords.size() == group.size())
        {
            // One record per image: each image's counts are those its record tells.
            for (std::size_t i = 0; i < group.size(); ++i)
            {
                const auto& record = result.importedRecords[i];
                // A new item counts as 1 imported, an existing one that would change as 1 updated,
                // and an existing one that would stay the same as 0 and 0, which settleConflict
                // takes as nothing to do.
                answers[i].numRecordsImported = record.alreadyExisted ? 0 : 1;
                answers[i].numRecordsUpdated = record.alreadyExisted && record.isUpdated ? 1 : 0;
                answers[i].importedRecords.push_back (record);
            }

            return true;
        }
    }

    // A dry run changes nothing, so a group answered otherwise is simply asked again image by image.
    for (std::size_t i = 0; i < group.size(); ++i)
    {
        if (! library.importFromBuffer (images[i], options, answers[i]))
            return false;

        // Remembered on the entry, so that runImport later gives such an image a request of its
        // own.
        group[i]->alone = answers[i].importedRecords.size() != 1;
    }

    return true;
}

bool ItemImporter::settleConflict (Entry& entry, const SoundLibraryBase::ImportResult& answer,
                                   std::int32_t& standingAnswer, bool& anythingToDo)
{
    if (answer.numRecordsUpdated == 0 && answer.numRecordsImported == 0)
    {
        entry.noChange = true;
        return true;
    }

    anythingToDo = true;

    // A new item leaves here without a question or a mark; runImport then imports it and the undo
    // deletes it.
    if (answer.numRecordsUpdated != 1)
        return true;

    auto choice = standingAnswer;

    if (choice < 0)
    {
        bool applyToAll = false;
        choice = prompts.askOverwriteOrMakeUnique (
            "Import File",
            "A different or changed item already exists in the database for '" +
                juce::String::fromUTF8 (entry.info.name().c_str()) + "'",
            applyToAll, ! entry.info.write_protected());
        if (choice == ExchangePrompts::cancel)
            return false;

        if (applyToAll)
            standingAnswer = choice;
    }

    // Write protection is tested again because a standing answer may come from an item that was
    // offered this choice. A protected item is not made unique but goes on to be overwritten.
    if (choice == ExchangePrompts::makeUnique && ! entry.info.write_protected())
    {
        entry.makeUnique = true;
        return true;
    }

    entry.overwrite = true;
    // The dry run names the row that the import would replace; 0 stands for no such row.
    const auto rowId = answer.importedRecords.empty() ? 0 : answer.importedRecords.front().rowId;

    // The undo puts this copy back as it was, rating included; without it the import
    // could not be undone, so it does not start.
    if (rowId == 0 || ! library.exportToBuffer (rowId, entry.previousImage, false))
    {
        warn (prompts, "Export Error", "Unable to export selected row");
        return false;
    }

    return true;
}

bool ItemImporter::checkEntries (Entries& entries)
{
    bool anythingToDo = false;
    std::int32_t standingAnswer = -1;
    // The group holds pointers into entries, so no entry may be added or moved while it is being
    // filled. It runs on across files, and so does the standing answer.
    std::vector<Entry*> group;
    std::vector<SoundLibraryBase::ImportResult> answers;

    // Dry runs go in groups (each one round trip); the questions still come item by item.
    const auto settleGroup = [&]
    {
        if (group.empty())
            return true;

        if (! dryRun (group, answers))
        {
            warn (prompts, "Import Error", "Import failed");
            return false;
        }

        for (std::size_t i = 0; i < group.size(); ++i)
            if (! settleConflict (*group[i], answers[i], standingAnswer, anythingToDo))
                return false;

        group.clear();
        return true;
    };

    for (auto& file : entries)
    {
        for (auto& entry : file)
        {
            // With 23 entries of different UUIDs, the 11th and the 21st find the group full and
            // settle 10 entries each, and the call after the loops settles the last 3. A repeated
            // UUID ends a group early in the same way.
            if (! fitsGroup (group, entry) && ! settleGroup())
                return false;

            group.push_back (&entry);
        }
    }

    if (! settleGroup())
        return false;

    // Also reached when every item was skipped as a factory sound, since there is then nothing to
    // settle.
    if (! anythingToDo)
    {
        warn (prompts, "Import Unnecessary", "No changes required in this import");
        return false;
    }

    return true;
}

bool ItemImporter::prepare (const juce::StringArray& paths, Entries& entries)
{
    entries.clear();
    int skipFactory = -1;

    for (const auto& path : paths)
    {
        std::vector<Entry> fileEntries;

        // One refused file refuses the others too: entries is emptied, so the caller cannot go on
        // with a part of the selection.
        if (! readFile (path, fileEntries, skipFactory))
        {
            entries.clear();
            return false;
        }

        entries.push_back (std::move (fileEntries));
    }

    if (! checkEntries (entries))
    {
        entries.clear();
        return false;
    }

    return true;
}

bool ItemImporter::runImport (Entries& entries, juce::String& report, const StorageCheck& hasSpace)
{
    report.clear();
    std::uint64_t needed = 0;

    // Adds up growth: an image of 500 bytes over a saved copy of 300 adds 200, and a smaller image
    // adds nothing. An entry without a saved copy counts in full. Comparing before subtracting
    // keeps the unsigned difference from wrapping.
    for (const auto& file : entries)
        for (const auto& entry : file)
            if (entry.image.size() > entry.previousImage.size())
                needed += entry.image.size() - entry.previousImage.size();

    // An empty hasSpace skips the check. A refusal comes before the first change to the library.
    if (hasSpace && ! hasSpace (needed))
        return false;

    // Maps the UUID that a performance had in its file, in the string form that set lists store,
    // to the UUID the library gave for it.
    std::map<std::string, std::string> renamed;
    juce::StringArray imported, updated, unchanged;
    std::vector<Entry*> group;
    // makeUnique is an option of a whole request, so entries that need it and entries that do not
    // must never share a group.
    bool groupMakeUnique = false;

    for (auto& file : entries)
    {
        for (auto& entry : file)
        {
            bool revised = false;

            // A set list is revised with the new identities of every performance before it.
            if (entry.typeName == "SoundList" && ! group.empty() &&
                ! importGroup (group, groupMakeUnique, renamed, imported, updated))
                return false;

            // With nothing renamed, the set list's image is imported as it stands.
            if (entry.typeName == "SoundList" && ! renamed.empty())
            {
                ZubiProtocolMessage::SoundList list;
                ZubiProtocolMessage::ObjectInfo info;

                if (! readMessageFromBuffer (entry.image, list, "SoundList", 0, &info))
                {
                    warn (prompts, "Read Error", "Unrecognized Set List data");
                    return false;
                }

                for (auto& item : *list.mutable_item())
                {
                    // Slots that name other performances keep their UUID, and a list without a
                    // match is not written anew.
                    if (const auto found = renamed.find (item.uuid()); found != renamed.end())
                    {
                        item.set_uuid (found->second);
                        revised = true;
                    }
                }

                if (revised)
                {
                    std::string image;

                    if (! writeMessageToBuffer (image, list, "SoundList", 0, &info))
                    {
                        warn (prompts, "Import Error", "Unable to prepare revised Set List");
                        return false;
                    }

                    entry.image = std::move (image);
                }
            }

            // A set list that matched the library in the dry run still has to be imported when its
            // slots were revised, as its content now differs.
            if (entry.noChange && ! revised)
            {
                unchanged.add (juce::String::fromUTF8 (entry.info.name().c_str()));
                continue;
            }

            // The pending group goes out first when the option changes or the entry does not fit.
            // For two entries to make unique followed by a plain one, the first two share a
            // request and the third starts a new group.
            if (! group.empty() && (entry.makeUnique != groupMakeUnique || ! fitsGroup (group, entry)) &&
                ! importGroup (group, groupMakeUnique, renamed, imported, updated))
                return false;

            groupMakeUnique = entry.makeUnique;
            group.push_back (&entry);
        }
    }

    if (! group.empty() && ! importGroup (group, groupMakeUnique, renamed, imported, updated))
        return false;

    // States are read after the last group, so they show the rows as the whole import left them.
    // An entry given an empty state is passed over by findRowChangedSinceImport.
    for (auto& file : entries)
        for (auto& entry : file)
            entry.importedState = (entry.overwrite || ! entry.noChange) && ! entry.importedUuid.isNull() ? readRowState (entry.importedUuid) : std::string();

    // The report is filled at the very end, so an import that fails on the way leaves it empty.
    if (! imported.isEmpty())
        report << "Imported: " << joined (imported) << "\n\n";
    if (! updated.isEmpty())
        report << "Updated: " << joined (updated) << "\n\n";
    if (! unchanged.isEmpty())
        report << "No update required: " << joined (unchanged) << "\n\n";

    return true;
}

bool ItemImporter::importGroup (std::vector<Entry*>& group, bool makeUnique, std::map<std::string, std::string>& renamed,
                                juce::StringArray& imported, juce::StringArray& updated)
{
    SoundLibraryBase::ImportOptions options;
    options.makeUnique = makeUnique;
    options.ignoreRating = true;
    SoundLibraryBase::ImportResult result;
    const auto& records = result.importedRecords;

    // Records are paired with entries by position, so a group of several needs exactly one record
    // each. A single entry may yield more, of which the first is used.
    if (! library.importFromBuffer (imagesOf (group), options, result) || records.empty() ||
        (group.size() > 1 && records.size() != group.size()))
    {
        warn (prompts, "Import Error", "Import failed");
        return false;
    }

    for (std::size_t i = 0; i < group.size(); ++i)
    {
        auto& entry = *group[i];
        const auto& record = records[i];
        (record.isUpdated ? updated : imported).add (juce::String::fromUTF8 (record.name.c_str()));

        // Set lists name performances by UUID, and an updated or unique copy may be stored under
        // another one than the file's. The note made here lets runImport revise the set lists that
        // follow.
        if (entry.typeName == "Performance" && (record.isUpdated || entry.makeUnique))
            renamed[entry.info.uuid()] = uuidToBinaryString (record.uuid);

        entry.importedUuid = record.uuid;
    }

    // Emptied on success, so that the caller can start the next group in the same vector.
    group.clear();
    return true;
}

// Builds a text by which two states of a row can be compared: "(none)" when the lookup gives no
// single usable row, empty when the row cannot be read, and otherwise its id, record and image.
std::string ItemImporter::readRowState (const Uuid& uuid)
{
    std::vector<std::int64_t> rowIds;
    SoundLibraryBase::Record record;
    std::string image;

    if (uuid.isNull() || ! library.getRowIdsForUuids ({ uuid }, rowIds) || rowIds.size() != 1 || rowIds[0] == 0
        || rowIds[0] == std::numeric_limits<std::int64_t>::max())
        return "(none)";

    if (! library.readRecord (rowIds[0], record) || ! library.exportToBuffer (rowIds[0], image, true))
        return {};

    // What playing a sound or rating it changes is no change of the sound.
    record.mutable_info()->clear_last_accessed_unix_time();
    record.mutable_info()->clear_total_play_second();
    record.mutable_info()->clear_rating();
    // The row id is part of the state, so a sound deleted and added again under another id counts
    // as changed.
    return std::to_string (rowIds[0]) + "\n" + record.SerializeAsString() + image;
}

juce::String ItemImporter::findRowChangedSinceImport (const Entries& entries)
{
    // A row deleted since the import now reads "(none)" and so differs from its saved state. A
    // failed read gives an empty text and counts as a change as well, which refuses the undo when
    // in doubt.
    for (const auto& file : entries)
        for (const auto& entry : file)
            if (! entry.importedState.empty() && readRowState (entry.importedUuid) != entry.importedState)
                return juce::String::fromUTF8 (entry.info.name().c_str());

    return {};
}

bool ItemImporter::runUndoImport (Entries& entries, const std::function<void (std::int64_t)>& closeSetList)
{
    std::vector<std::string> previous;
    std::vector<Uuid> added;

    for (const auto& file : entries)
    {
        for (const auto& entry : file)
        {
            // An overwritten item is put back from its saved image, while an added one, unique
            // copies included, is deleted by its UUID.
            if (entry.overwrite)
                previous.push_back (entry.previousImage);
            else if (! entry.noChange && ! entry.importedUuid.isNull())
                added.push_back (entry.importedUuid);
        }
    }

    SoundLibraryBase::ImportResult restored;

    // Restoring comes before deleting, so if it fails the added items are all still in the
    // library.
    if (! importFromBuffers (library, previous, SoundLibraryBase::ImportOptions(), restored, static_cast<std::int32_t> (groupSize)))
    {
        warn (prompts, "Import Error", "Failed to undo Import");
        return false;
    }

    if (added.empty())
        return true;

    std::vector<std::int64_t> rowIds;

    if (! library.getRowIdsForUuids (added, rowIds))
        return false;

    SoundLibraryBase::RowIdSet toDelete;

    for (const auto id : rowIds)
    {
        // Both values are passed over as no usable row, as in readRowState, and the other rows are
        // still deleted.
        if (id == 0 || id == std::numeric_limits<std::int64_t>::max())
            continue;

        toDelete.addValue (id);

        // The callback gets each row to be deleted, set list or not, while the row still exists;
        // the deletion follows in one request for all of them.
        if (closeSetList)
            closeSetList (id);
    }

    if (! toDelete.isEmpty() && ! library.deleteSound (toDelete))
    {
        warn (prompts, "Import Error", "Undo import failed");
        return false;
    }

    return true;
}
} // namespace Corvane::Common
