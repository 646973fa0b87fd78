#include "common/Exchange/ItemImporter.h"

#include "common/Application/ApplicationContext.h"
#include "common/Exchange/ExchangeFile.h"
#include "common/Exchange/ExchangePrompts.h"

#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

#include <limits>
#include <map>

namespace Corvane::Common
{
namespace
{
constexpr std::size_t undoChunkSize = 10;

void warn (ExchangePrompts& prompts, const juce::String& title, const juce::String& message)
{
    prompts.showAlert (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::String joined (const juce::StringArray& names)
{
    return names.joinIntoString (", ");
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

    for (const auto& extension : context.getDocumentExtensions())
        pattern << "*." << extension << ";";

    return pattern.isEmpty() ? juce::String ("*") : pattern;
}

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

                if (answer == 0)
                    return false;

                skipFactory = answer == 1 ? 1 : 0;
            }

            if (skipFactory == 1)
                continue;
        }

        entry.image = std::move (image);
        entries.push_back (std::move (entry));
    }

    return true;
}

bool ItemImporter::checkEntries (Entries& entries)
{
    bool anythingToDo = false;
    std::int32_t standingAnswer = -1;

    for (auto& file : entries)
    {
        for (auto& entry : file)
        {
            SoundLibraryBase::ImportOptions options;
            options.dryRun = true;
            options.ignoreRating = true;
            SoundLibraryBase::ImportResult result;

            if (! library.importFromBuffer (entry.image, options, result))
            {
                warn (prompts, "Import Error", "Import failed");
                return false;
            }

            if (result.numRecordsUpdated == 0 && result.numRecordsImported == 0)
            {
                entry.noChange = true;
                continue;
            }

            anythingToDo = true;

            if (result.numRecordsUpdated != 1)
                continue;

            auto answer = standingAnswer;

            if (answer < 0)
            {
                bool applyToAll = false;
                answer = prompts.askOverwriteOrMakeUnique (
                    "Import File",
                    "A different or changed item already exists in the database for '" +
                        juce::String::fromUTF8 (entry.info.name().c_str()) + "'",
                    applyToAll, ! entry.info.write_protected());
                if (answer == ExchangePrompts::cancel)
                    return false;

                if (applyToAll)
                    standingAnswer = answer;
            }

            if (answer == ExchangePrompts::makeUnique && ! entry.info.write_protected())
            {
                entry.makeUnique = true;
                continue;
            }

            entry.overwrite = true;
            const auto rowId = result.importedRecords.empty() ? 0 : result.importedRecords.front().rowId;

            // The undo puts this copy back as it was, rating included; without it the import
            // could not be undone, so it does not start.
            if (rowId == 0 || ! library.exportToBuffer (rowId, entry.previousImage, false))
            {
                warn (prompts, "Export Error", "Unable to export selected row");
                return false;
            }
        }
    }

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

    for (const auto& file : entries)
        for (const auto& entry : file)
            if (entry.image.size() > entry.previousImage.size())
                needed += entry.image.size() - entry.previousImage.size();

    if (hasSpace && ! hasSpace (needed))
        return false;

    std::map<std::string, std::string> renamed;
    juce::StringArray imported, updated, unchanged;

    for (auto& file : entries)
    {
        for (auto& entry : file)
        {
            bool revised = false;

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

            const auto name = juce::String::fromUTF8 (entry.info.name().c_str());

            if (entry.noChange && ! revised)
            {
                unchanged.add (name);
                continue;
            }

            SoundLibraryBase::ImportOptions options;
            options.makeUnique = entry.makeUnique;
            options.ignoreRating = true;
            SoundLibraryBase::ImportResult result;

            if (! library.importFromBuffer (entry.image, options, result) || result.importedRecords.empty())
            {
                warn (prompts, "Import Error", "Import failed");
                return false;
            }

            const auto& record = result.importedRecords.front();
            (record.isUpdated ? updated : imported).add (juce::String::fromUTF8 (record.name.c_str()));

            if (entry.typeName == "Performance" && (record.isUpdated || entry.makeUnique))
                renamed[entry.info.uuid()] = uuidToBinaryString (record.uuid);

            entry.importedUuid = record.uuid;
        }
    }

    if (! imported.isEmpty())
        report << "Imported: " << joined (imported) << "\n\n";
    if (! updated.isEmpty())
        report << "Updated: " << joined (updated) << "\n\n";
    if (! unchanged.isEmpty())
        report << "No update required: " << joined (unchanged) << "\n\n";

    return true;
}

bool ItemImporter::runUndoImport (Entries& entries, const std::function<void (std::int64_t)>& closeSetList)
{
    std::vector<std::string> previous;
    std::vector<Uuid> added;

    for (const auto& file : entries)
    {
        for (const auto& entry : file)
        {
            if (entry.overwrite)
                previous.push_back (entry.previousImage);
            else if (! entry.noChange && ! entry.importedUuid.isNull())
                added.push_back (entry.importedUuid);
        }
    }

    for (std::size_t start = 0; start < previous.size(); start += undoChunkSize)
    {
        const std::vector<std::string> chunk (
            previous.begin() + static_cast<std::ptrdiff_t> (start),
            previous.begin() + static_cast<std::ptrdiff_t> (std::min (start + undoChunkSize, previous.size())));
        SoundLibraryBase::ImportResult result;

        if (! library.importFromBuffer (chunk, SoundLibraryBase::ImportOptions(), result))
        {
            warn (prompts, "Import Error", "Failed to undo Import");
            return false;
        }
    }

    if (added.empty())
        return true;

    std::vector<std::int64_t> rowIds;

    if (! library.getRowIdsForUuids (added, rowIds))
        return false;

    SoundLibraryBase::RowIdSet toDelete;

    for (const auto id : rowIds)
    {
        if (id == 0 || id == std::numeric_limits<std::int64_t>::max())
            continue;

        toDelete.addValue (id);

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
